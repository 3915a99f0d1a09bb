// SPDX-License-Identifier: GPL-2.0-or-later
// A small program on the real terminal for the end-to-end tests: shows sample glyphs and
// colours, then writes every key text it receives as hex on row 12, with a running count
// on row 13. Ctrl+Q ends it with status 0, Ctrl+F opens a file channel of an empty name
// (error 64) so that the fatal report path runs, Ctrl+E waits in line entry, Ctrl+B
// keeps printing without reading keys (only Ctrl+C stops it).
#include <cstdio>
#include <string>

#include "console/line_entry.h"
#include "console/platform/terminal/run_in_terminal.h"
#include "console/text_console.h"

namespace {

std::string hex_of(const std::string& key) {
  std::string text;
  for (const char c : key) {
    char part[4];
    std::snprintf(part, sizeof part, "%02X ", static_cast<unsigned char>(c));
    text += part;
  }
  return text;
}

void show_samples(console::TextConsole& console) {
  console.set_color(14, 1, 4);
  console.clear_screen();
  console.move_cursor(1, 1);
  console.print_text("PROBE READY");
  console.move_cursor(3, 1);
  console.print_text("\xC9\xCD\xBB \xB0\xB1\xB2\xDB \xE0\xE1\xE3 \x01\x02\x18\x19");
  for (int colour = 0; colour < 16; ++colour) {
    console.set_color(colour, 7 - (colour & 7));
    console.move_cursor(5, 1 + colour * 2);
    console.print_text("#");
  }
  console.set_color(14, 1);
}

}  // namespace

int main() {
  return console::run_in_terminal("probe", [](console::TextConsole& console) {
    return console::run_program(console, [&] {
      show_samples(console);
      int count = 0;
      for (;;) {
        const std::string key = console.poll_key();
        if (key.empty()) continue;
        if (key == "\x11") console.end_program(0);
        if (key == "\x06") console.open_channel("", 1);
        if (key == "\x02") {
          for (;;) console.print_text("busy ");
        }
        ++count;
        console.move_cursor(12, 1);
        console.print_text("KEY " + hex_of(key) + "            ");
        console.move_cursor(13, 1);
        console.print_text("COUNT " + std::to_string(count) + " ");
        if (key == "\x05") {
          console.move_cursor(15, 1);
          const auto answer = console::input_line(console, "LINE? ", console::LineEnd::NewLine);
          console.move_cursor(16, 1);
          console.print_text("GOT " + answer + " ");
        }
      }
    });
  });
}
