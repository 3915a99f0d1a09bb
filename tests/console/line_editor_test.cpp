// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "console/keys.h"

namespace console {
namespace {

// A line written with "|" where the cursor stands: "ab|c" is "abc" at position 2.
LineEdit at(std::string_view marked, InsertMode mode = InsertMode::Off) {
  // The text must hold a bar. Without one find gives npos, npos + 1 wraps to 0, and the text would
  // be taken twice with a position far outside it. Only the first bar marks the cursor; a second
  // one would stay in the text.
  const std::size_t bar = marked.find('|');
  std::string text(marked.substr(0, bar));
  text += marked.substr(bar + 1);
  return LineEdit{text, bar, mode};
}

// The reverse of at(), so that one string comparison covers text, position and mode, and a failure
// prints in the notation of the tables. The position may equal the length, which puts the bar
// last; a larger one makes insert throw std::out_of_range.
std::string marked(const LineEdit& edit) {
  std::string text = edit.text;
  text.insert(edit.position, "|");
  return text + (edit.insert_mode == InsertMode::On ? " (insert)" : "");
}

// Gives failures a readable word instead of a number. The switch has no default, so "?" is reached
// only by a value outside the four listed.
const char* name_of(EditAction action) {
  switch (action) {
    case EditAction::None: return "none";
    case EditAction::Bell: return "bell";
    case EditAction::End: return "end";
    case EditAction::Break: return "break";
  }
  return "?";
}

struct KeyCase {
  std::string key_name;
  LineEdit before;
  std::string key;
  LineEdit after;
  // A row that leaves the action out still checks it: the key must then neither ring, end the
  // entry nor break it.
  EditAction action = EditAction::None;
};

// Each row starts from its own state, so rows can be added or reordered freely. The checks are
// EXPECT, not ASSERT, so one failing row does not hide those after it.
void expect_cases(std::span<const KeyCase> cases) {
  for (const KeyCase& c : cases) {
    const EditStep step = apply_key(c.before, c.key);
    EXPECT_EQ(marked(step.edit), marked(c.after)) << c.key_name << " on " << marked(c.before);
    EXPECT_STREQ(name_of(step.action), name_of(c.action))
        << c.key_name << " on " << marked(c.before);
  }
}

TEST(LineEditor, EveryKeyOfTheEntryDoesWhatItsNameSays) {
  using namespace keys;
  constexpr InsertMode kOn = InsertMode::On;
  // Tab stops lie at multiples of 8, counted from the start of the text: at position 3 a Tab adds
  // five spaces, at 7 one, and at 8 a full eight. Backspace at position 0 removes the character
  // under the cursor instead of doing nothing.
  const KeyCase cases[] = {
      {"a letter", at("|"), "a", at("a|")},
      {"a letter", at("ab|"), "c", at("abc|")},
      {"a letter overwriting", at("a|bc"), "x", at("ax|c")},
      {"a letter inserting", at("a|bc", kOn), "x", at("ax|bc", kOn)},
      {"a code page 437 letter", at("|"), "\x82", at("\x82|")},
      {"Enter", at("ab|c"), kEnter, at("ab|c"), EditAction::End},
      {"Enter on nothing", at("|"), kEnter, at("|"), EditAction::End},
      {"Backspace", at("abc|"), kBackspace, at("ab|")},
      {"Backspace inside", at("ab|c"), kBackspace, at("a|c")},
      {"Backspace at the start", at("|abc"), kBackspace, at("|bc")},
      {"Backspace on nothing", at("|"), kBackspace, at("|")},
      {"Del", at("a|bc"), kDelete, at("a|c")},
      {"Del at the end", at("abc|"), kDelete, at("abc|")},
      {"Left", at("ab|c"), kLeft, at("a|bc")},
      {"Left at the start", at("|abc"), kLeft, at("|abc")},
      {"Right", at("a|bc"), kRight, at("ab|c")},
      {"Right at the end", at("abc|"), kRight, at("abc|")},
      {"Home", at("ab|c"), kHome, at("|abc")},
      {"End", at("a|bc"), kEnd, at("abc|")},
      {"Ctrl+Left inside a word", at("one tw|o"), kCtrlLeft, at("one |two")},
      {"Ctrl+Left at a word's start", at("one |two"), kCtrlLeft, at("|one two")},
      {"Ctrl+Left over signs", at("one, ..|"), kCtrlLeft, at("|one, ..")},
      {"Ctrl+Left at the start", at("|one"), kCtrlLeft, at("|one")},
      {"Ctrl+Right", at("|one two"), kCtrlRight, at("one |two")},
      {"Ctrl+Right from a gap", at("one| , two"), kCtrlRight, at("one , |two")},
      {"Ctrl+Right in the last word", at("one t|wo"), kCtrlRight, at("one two|")},
      {"Ctrl+End", at("ab|cd"), kCtrlEnd, at("ab|")},
      {"Ctrl+End at the start", at("|abcd"), kCtrlEnd, at("|")},
      {"Esc", at("ab|cd", kOn), kEscape, at("|", kOn)},
      {"Ins", at("ab|"), kInsert, at("ab|", kOn)},
      {"Ins again", at("ab|", kOn), kInsert, at("ab|")},
      {"Tab at the start", at("|"), kTab, at("        |")},
      {"Tab after three", at("abc|"), kTab, at("abc     |")},
      {"Tab after seven", at("abcdefg|"), kTab, at("abcdefg |")},
      {"Tab at a stop", at("abcdefgh|"), kTab, at("abcdefgh        |")},
      {"Tab inside inserts", at("ab|cd"), kTab, at("ab      |cd")},
      {"Ctrl+C", at("ab|"), kCtrlC, at("ab|"), EditAction::Break},
      {"Up", at("ab|"), kUp, at("ab|")},
      {"F1", at("ab|"), kF1, at("ab|")},
      {"Ctrl+A", at("ab|"), "\x01", at("ab|")},
      {"a line feed", at("ab|"), "\n", at("ab|")},
      {"nothing", at("ab|"), "", at("ab|")},
  };
  expect_cases(cases);
}

// What counts is whether the line would grow. Overwriting inside a full line keeps its length and
// is accepted silently, while appending or inserting leaves the line as it was and rings.
TEST(LineEditor, AFullLineRefusesMoreCharactersWithTheBell) {
  using namespace keys;
  const std::string full(kLongestEntry, 'x');
  // Leaves three free places. The next multiple of 8 after 252 is 256, out of reach, so the Tab
  // fills what is left and still rings.
  const std::string almost(kLongestEntry - 3, 'x');
  const KeyCase cases[] = {
      {"a letter at the end", at(full + "|"), "y", at(full + "|"), EditAction::Bell},
      {"a letter inserted", at("|" + full, InsertMode::On), "y", at("|" + full, InsertMode::On),
       EditAction::Bell},
      {"a letter overwriting", at("|" + full), "y", at("y|" + full.substr(1))},
      {"the last letter that fits", at(full.substr(1) + "|"), "y", at(full.substr(1) + "y|")},
      // 252 characters: the next stop is 8 spaces away, but only 3 fit
      {"Tab cut short", at(almost + "|"), kTab, at(almost + "   |"), EditAction::Bell},
      {"Tab on a full line", at(full + "|"), kTab, at(full + "|"), EditAction::Bell},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace console
