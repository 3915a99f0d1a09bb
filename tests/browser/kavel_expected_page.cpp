// SPDX-License-Identifier: GPL-2.0-or-later
// kavel_expected_page OUT.pgm [KEY...]: the page kavel::run shows on the scripted platform once
// it has read the keys given (each argument one key text; "Enter" for Enter; none: the title)
// and waits for the next, as a model page file (tests/support/model_page.h) of 640x350 colour
// numbers: the text screen through the 8x14 glyphs, no cursor drawn, blinking cells lit.
// OUT.txt gives the screen's 25 rows as text instead, in UTF-8, each without its trailing
// spaces.
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>

#include "console/keys.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"
#include "kavel/kavel.h"
#include "tests/support/model_page.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kavel_expected_page OUT.pgm|OUT.txt [KEY...]\n");
    return 2;
  }
  console::ScriptedPlatform platform;
  for (int at = 2; at < argc; ++at) {
    const std::string key = argv[at];
    platform.key(key == "Enter" ? std::string(console::keys::kEnter) : key);
  }
  console::TextConsole console(platform, "kavel");
  try {
    kavel::run(console);
    std::fprintf(stderr, "kavel_expected_page: kavel ended before it waited for a key\n");
    return 1;
  } catch (const console::ScriptExhausted&) {
    // waiting for the key after the last: the page wanted
  }
  if (platform.shown_mode() != console::ScreenMode::Text80x25) {
    std::fprintf(stderr, "kavel_expected_page: kavel waits on a graphics screen\n");
    return 1;
  }
  if (std::string_view(argv[1]).ends_with(".txt")) {
    std::ofstream rows(argv[1], std::ios::binary);
    for (std::string row : console::screen_rows(platform.shown())) {  // in UTF-8
      row.erase(row.find_last_not_of(' ') + 1);
      rows << row << '\n';
    }
    if (rows.close(), !rows) {
      std::fprintf(stderr, "kavel_expected_page: cannot write %s\n", argv[1]);
      return 1;
    }
    return 0;
  }
  if (!model_page::write_page(argv[1], model_page::text_page(platform.shown()))) {
    std::fprintf(stderr, "kavel_expected_page: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
