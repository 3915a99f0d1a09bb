// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/title.h"

#include <chrono>

#include "console/keys.h"
#include "kavel/box.h"
#include "kavel/colours.h"

namespace kavel {

namespace {

using console::Ending;

constexpr int kMiddleColumn = 40;
constexpr BoxPlace kTitleBox{5, 12, 54, 19};
// Long enough to watch the lines open, short enough not to keep anyone waiting.
constexpr std::chrono::milliseconds kRevealStep{15};

struct Banner {
  int row;
  std::string_view text;
};

constexpr Banner kBanners[] = {
    {11, kTitleLine},        {13, kVersionLine},  {16, kFirstCreditLine},
    {18, kSecondCreditLine}, {22, kContinueLine},
};

}  // namespace

void banner_line(console::TextConsole& console, std::string_view text, int row) {
  const std::size_t half = text.size() / 2;  // an odd middle character is never shown
  // Step i prints the first i characters, ending at column 39, and the last i right after them
  // from column 40. A text of 12 characters grows from columns 39-40 to 34-45. The text must stay
  // under 80 characters, or the starting column drops below 1.
  for (std::size_t i = 1; i <= half; ++i) {
    console.move_cursor(row, kMiddleColumn - static_cast<int>(i));
    console.print_text(text.substr(0, i), Ending::Stay);
    console.print_text(text.substr(text.size() - i), Ending::NewLine);
    console.pause(kRevealStep);
  }
}

void show_title(console::TextConsole& console) {
  console.set_color(kYellow, kRed, kRed);
  console.clear_screen();
  draw_box(console, kTitleBox);
  for (const Banner& banner : kBanners) banner_line(console, banner.text, banner.row);
  console.wait_key({console::keys::kSpace});
}

}  // namespace kavel
