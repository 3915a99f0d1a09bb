// SPDX-License-Identifier: GPL-2.0-or-later
// The editing of one entered line, apart from the screen: the text, the position of the
// cursor in it and the insert mode, and what one key does to them.
//
// Invariants: the text holds at most kLongestEntry characters; the position lies in
// 0..text size. A key that cannot be taken whole (the line is full) changes nothing of what
// does not fit and asks for the bell; a key without a meaning here changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

inline constexpr std::size_t kLongestEntry = 255;

enum class InsertMode { Off, On };

struct LineEdit {
  std::string text;
  std::size_t position = 0;
  InsertMode insert_mode = InsertMode::Off;  // off (overwrite) at the start of each entry
  bool operator==(const LineEdit&) const = default;
};

enum class EditAction {
  None,   // the key was taken (or meant nothing)
  Bell,   // the key was refused, in whole or in part: the line is full
  End,    // Enter: the line is complete
  Break,  // Ctrl+C: the program ends
};

struct EditStep {
  LineEdit edit;
  EditAction action = EditAction::None;
};

EditStep apply_key(LineEdit edit, std::string_view key);

}  // namespace console
