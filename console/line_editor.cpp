// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/line_editor.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "console/keys.h"

namespace console {

namespace {

// Applies one key at a time to a line being edited. apply_key takes its LineEdit by value, picks a
// handler by the form of the key and returns the changed copy with an action for the caller, so
// nothing is remembered here between keys. The handlers work in place on that copy and keep the
// position within 0..text size, which their indexing and erasing rely on.
constexpr std::size_t kTabStop = 8;

bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Skips separators first, then the word before them: in "ab, cd" position 6 goes to 4, and 4 goes
// to 0.
std::size_t previous_word(const std::string& text, std::size_t index) {
  while (index > 0 && !is_word_character(text[index - 1])) --index;
  while (index > 0 && is_word_character(text[index - 1])) --index;
  return index;
}

std::size_t next_word(const std::string& text, std::size_t index) {
  while (index < text.size() && is_word_character(text[index])) ++index;
  while (index < text.size() && !is_word_character(text[index])) ++index;
  return index;
}

EditAction type_character(LineEdit& edit, char character) {
  // Overwriting needs a character under the cursor. At the end of the text the key is inserted
  // even with insert mode off, so a full line can still be overwritten but not lengthened.
  if (edit.insert_mode == InsertMode::Off && edit.position < edit.text.size()) {
    edit.text[edit.position++] = character;
    return EditAction::None;
  }
  if (edit.text.size() >= kLongestEntry) return EditAction::Bell;
  edit.text.insert(edit.position++, 1, character);
  return EditAction::None;
}

EditAction tab(LineEdit& edit) {
  // Stops count from the start of the text: position 10 wants 6 spaces, and a position already on
  // a stop wants 8.
  const std::size_t wanted = kTabStop - edit.position % kTabStop;
  // Unsigned, so it relies on the text never exceeding kLongestEntry. With 253 characters and 6
  // wanted, 2 spaces go in and the bell is asked for.
  const std::size_t room = kLongestEntry - edit.text.size();
  const std::size_t spaces = std::min(wanted, room);
  edit.text.insert(edit.position, spaces, ' ');
  edit.position += spaces;
  return spaces < wanted ? EditAction::Bell : EditAction::None;
}

void backspace(LineEdit& edit) {
  if (edit.position > 0) {
    edit.text.erase(--edit.position, 1);
  } else if (!edit.text.empty()) {
    edit.text.erase(0, 1);  // at the start it takes the character under the cursor
  }
}

void extended_key(LineEdit& edit, char scan_code) {
  std::string& text = edit.text;
  std::size_t& position = edit.position;
  switch (scan_code) {
    case 'S':  // Del
      if (position < text.size()) text.erase(position, 1);
      break;
    case 'K':  // Left
      if (position > 0) --position;
      break;
    case 'M':  // Right
      if (position < text.size()) ++position;
      break;
    case 'G': position = 0; break;            // Home
    case 'O': position = text.size(); break;  // End
    case 's': position = previous_word(text, position); break;
    case 't': position = next_word(text, position); break;
    case 'u': text.erase(position); break;  // Ctrl+End
    case 'R':                               // Ins
      edit.insert_mode = edit.insert_mode == InsertMode::Off ? InsertMode::On : InsertMode::Off;
      break;
    default: break;
  }
}

}  // namespace

EditStep apply_key(LineEdit edit, std::string_view key) {
  EditAction action = EditAction::None;
  if (key == keys::kEnter) {
    action = EditAction::End;
  } else if (key == keys::kCtrlC) {
    action = EditAction::Break;
  } else if (key == keys::kBackspace) {
    backspace(edit);
  } else if (key == keys::kEscape) {
    edit.text.clear();
    edit.position = 0;
  } else if (key == keys::kTab) {
    action = tab(edit);
  } else if (key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32) {
    // Without the cast, characters from 128 up would be negative where char is signed, and would
    // be ignored.
    action = type_character(edit, key[0]);
  } else if (key.size() == 2 && key[0] == '\0') {
    extended_key(edit, key[1]);
  }
  return {std::move(edit), action};
}

}  // namespace console
