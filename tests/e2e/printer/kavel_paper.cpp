// SPDX-License-Identifier: GPL-2.0-or-later
// kavel_paper MONTH DAY YEAR BIRTH_MONTH BIRTH_DAY BIRTH_YEAR DAYS CYCLES: writes to standard
// output the bytes that one printed analysis sends to "LPT1", from the same program run on
// the scripted platform whose printed charts the scenario tests check line by line.
#include <cstdio>
#include <string_view>

#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"
#include "kavel/kavel.h"

int main(int argc, char** argv) {
  constexpr int kAnswers = 8;
  if (argc != kAnswers + 1) {
    std::fputs("usage: kavel_paper MONTH DAY YEAR BIRTH_MONTH BIRTH_DAY BIRTH_YEAR DAYS CYCLES\n",
               stderr);
    return 2;
  }
  console::ScriptedPlatform platform;
  platform.key(" ");
  for (int i = 1; i <= kAnswers; ++i) platform.line(argv[i]);
  platform.key("2").key(console::keys::kEnter).key("n");
  console::TextConsole console(platform, "kavel");
  if (kavel::run(console) != 0) {
    std::fputs("kavel_paper: the scripted run did not end normally\n", stderr);
    return 1;
  }
  const auto& bytes = platform.device_bytes("LPT1");
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
