// SPDX-License-Identifier: GPL-2.0-or-later
// kavel_expected_chart OUT.txt KEY...: the chart kavel::run prints on the scripted platform
// for the keys given (each argument one key text; "Enter" for Enter), run to its end, as the
// browser's printer hands it to the page: Unicode text with the printer's line ends.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/platform/browser/browser_printer.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"
#include "kavel/kavel.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: kavel_expected_chart OUT.txt KEY...\n");
    return 2;
  }
  console::ScriptedPlatform platform;
  for (int at = 2; at < argc; ++at) {
    const std::string key = argv[at];
    platform.key(key == "Enter" ? std::string(console::keys::kEnter) : key);
  }
  console::TextConsole console(platform, "kavel");
  if (kavel::run(console) != 0) {
    std::fprintf(stderr, "kavel_expected_chart: kavel failed\n");
    return 1;
  }
  const std::string printed = platform.device_text("LPT1");
  const std::vector<std::uint8_t> bytes(printed.begin(), printed.end());
  std::ofstream out(argv[1], std::ios::binary);
  out << console::printed_chart_text(bytes);
  if (!out.flush()) {
    std::fprintf(stderr, "kavel_expected_chart: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
