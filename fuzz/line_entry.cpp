// SPDX-License-Identifier: GPL-2.0-or-later
// Any keys typed into a line entry, wherever on the screen it starts, keep the cursor on the
// screen (rows 1..25, columns 1..81) before every key, after the entry and after a later
// write; the standard library's assertions of the fuzz build catch a cell written outside
// the grid. Input: a row byte, a column byte, a byte choosing the entry, then the keys: a
// 0 byte and the next byte make an extended key, every other byte is an ordinary key.
#include "console/line_entry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "console/keys.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"

namespace {

using console::FieldType;

void check_cursor(const console::TextConsole& console) {
  const console::ScreenState& screen = console.screen();
  if (screen.cursor_row < 1 || screen.cursor_row > console::kRows) std::abort();
  if (screen.cursor_column < 1 || screen.cursor_column > console::kColumns + 1) std::abort();
}

// The starting place: move_cursor reaches columns 1..80; column 81 is reached by printing
// up to the end of the row.
void start_at(console::TextConsole& console, int row, int column) {
  if (column <= console::kColumns) {
    console.move_cursor(row, column);
    return;
  }
  console.move_cursor(row, console::kColumns);
  console.print_text("-");
}

constexpr FieldType kOneSingle[] = {FieldType::Single};
constexpr FieldType kOneText[] = {FieldType::Text};
constexpr FieldType kTextAndDouble[] = {FieldType::Text, FieldType::Double};
constexpr std::array<std::span<const FieldType>, 3> kFieldLists = {kOneSingle, kOneText,
                                                                   kTextAndDouble};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int row = data[0] % console::kRows + 1;
  const int column = data[1] % (console::kColumns + 1) + 1;
  const unsigned choice = data[2];
  const std::string_view prompt = (choice & 0x10) != 0 ? "Prompt: " : "";
  const console::LineEnd line_end =
      (choice & 0x20) != 0 ? console::LineEnd::StayOnLine : console::LineEnd::NewLine;

  console::ScriptedPlatform platform;
  for (std::size_t i = 3; i < size; ++i) {
    if (data[i] == 0 && i + 1 < size) {
      platform.key(console::keys::extended(data[++i]));
    } else {
      platform.key(std::string(1, static_cast<char>(data[i])));
    }
  }
  platform.key(console::keys::kEnter);
  console::TextConsole console(platform, "fuzz");
  platform.watch_keys([&console] { check_cursor(console); });

  console::run_program(console, [&] {
    start_at(console, row, column);
    try {
      const unsigned entry = choice % 4;
      if (entry == 0) {
        const std::string line = console::input_line(console, prompt, line_end);
        if (line.size() > 255) std::abort();
      } else {
        const auto values = console::input_fields(console, prompt, console::QuestionMark::No,
                                                  line_end, kFieldLists[entry - 1]);
        if (values.size() != kFieldLists[entry - 1].size()) std::abort();
      }
    } catch (const console::ScriptExhausted&) {
      // A line asked for again after the keys ran out: the screen must still be sound.
    }
    check_cursor(console);
    console.print_text("|");
    check_cursor(console);
  });
  check_cursor(console);
  return 0;
}
