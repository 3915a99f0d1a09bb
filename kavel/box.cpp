// SPDX-License-Identifier: GPL-2.0-or-later
#include "kavel/box.h"

#include <string>

namespace kavel {

namespace {

// Each edge character is a single byte, so the length of an edge string is also its width in
// columns. Multi-byte characters would break that count.
constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kVertical = '\xBA';
constexpr char kHorizontal = '\xCD';

using console::Ending;

// The result is inner_width + 2 characters long. The width must not be negative: the cast would
// turn it into a huge count and append would throw.
std::string edge(char left, int inner_width, char right) {
  std::string text(1, left);
  text.append(static_cast<std::size_t>(inner_width), kHorizontal);
  text.push_back(right);
  return text;
}

void draw_top(console::TextConsole& console, const BoxPlace& place) {
  console.move_cursor(place.top_row, place.left_column);
  console.print_text(edge(kTopLeft, place.inner_width, kTopRight), Ending::NewLine);
}

void draw_bottom(console::TextConsole& console, const BoxPlace& place) {
  console.move_cursor(place.bottom_row, place.left_column);
  console.print_text(edge(kBottomLeft, place.inner_width, kBottomRight), Ending::NewLine);
}

}  // namespace

void draw_box(console::TextConsole& console, const BoxPlace& place) {
  draw_top(console, place);
  // Only the rows strictly between the edges get sides: for rows 12 to 20 that is 13 to 19.
  for (int row = place.top_row + 1; row < place.bottom_row; ++row) {
    console.move_cursor(row, place.left_column);
    console.print_text(std::string(1, kVertical));
    console.tab_to(place.left_column + place.inner_width + 1);
    console.print_text(std::string(1, kVertical), Ending::NewLine);
  }
  draw_bottom(console, place);
}

void draw_framed_box(console::TextConsole& console, int top_row, int left_column,
                     std::string_view text) {
  // The byte length of the text sets the width, so a 25-character text at column 28 has its right
  // edge at 54. The middle row goes out as one string and needs no tab.
  const BoxPlace place{top_row, left_column, static_cast<int>(text.size()), top_row + 2};
  draw_top(console, place);
  console.move_cursor(top_row + 1, left_column);
  std::string middle(1, kVertical);
  middle.append(text);
  middle.push_back(kVertical);
  console.print_text(middle, Ending::NewLine);
  draw_bottom(console, place);
}

}  // namespace kavel
