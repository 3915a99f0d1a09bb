// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/picture_look.h"

#include <gtest/gtest.h>

namespace console::picture {
namespace {

// Checks the colour and layout arithmetic of the picture: colour numbers to six-bit adapter
// values, those values to RGB and packed ARGB, and window or display sizes to rectangles. Most
// checks are tables: a case struct holds inputs and the expected result, a parameterised fixture
// hands one case to its TEST_P body, and the instantiation below it lists the cases. Nothing is
// shared between cases, so a row can be added or reordered freely. The expected values were fixed
// independently of the functions, so a change of rounding shows up here.
struct ColourCase {
  int colour;
  std::uint8_t adapter_value;
  Rgb rgb;
};

class StandardColour : public testing::TestWithParam<ColourCase> {};

TEST_P(StandardColour, HasItsAdapterValueAndItsRgb) {
  const auto& colour = GetParam();
  EXPECT_EQ(standard_adapter_value(colour.colour), colour.adapter_value) << colour.colour;
  const Rgb rgb = rgb_of_adapter_value(colour.adapter_value);
  // The channels are widened to int because a std::uint8_t would be streamed as a character.
  EXPECT_EQ(rgb, colour.rgb) << colour.colour << ": " << int{rgb.red} << " " << int{rgb.green}
                             << " " << int{rgb.blue};
}

// Colours 8 to 15 are 0x38 plus the colour less 8, and 0 to 7 are their own number except 6. Brown
// is 0x14: bit 2 gives red 0xAA and bit 4 gives green 0x55, where a plain 0x06 would give green
// 0xAA.
INSTANTIATE_TEST_SUITE_P(Table, StandardColour,
                         testing::Values(ColourCase{0, 0x00, {0x00, 0x00, 0x00}},   // black
                                         ColourCase{1, 0x01, {0x00, 0x00, 0xAA}},   // blue
                                         ColourCase{2, 0x02, {0x00, 0xAA, 0x00}},   // green
                                         ColourCase{3, 0x03, {0x00, 0xAA, 0xAA}},   // cyan
                                         ColourCase{4, 0x04, {0xAA, 0x00, 0x00}},   // red
                                         ColourCase{5, 0x05, {0xAA, 0x00, 0xAA}},   // magenta
                                         ColourCase{6, 0x14, {0xAA, 0x55, 0x00}},   // brown
                                         ColourCase{7, 0x07, {0xAA, 0xAA, 0xAA}},   // white
                                         ColourCase{8, 0x38, {0x55, 0x55, 0x55}},   // dark grey
                                         ColourCase{9, 0x39, {0x55, 0x55, 0xFF}},   // light blue
                                         ColourCase{10, 0x3A, {0x55, 0xFF, 0x55}},  // light green
                                         ColourCase{11, 0x3B, {0x55, 0xFF, 0xFF}},  // light cyan
                                         ColourCase{12, 0x3C, {0xFF, 0x55, 0x55}},  // light red
                                         ColourCase{13, 0x3D, {0xFF, 0x55, 0xFF}},  // light magenta
                                         ColourCase{14, 0x3E, {0xFF, 0xFF, 0x55}},  // yellow
                                         ColourCase{
                                             15, 0x3F, {0xFF, 0xFF, 0xFF}}));  // bright white

// Bits 2, 1 and 0 add 0xAA to red, green and blue, and bits 5, 4 and 3 add 0x55 to the same
// channels. So 0x24 has both red bits set and gives 0xAA + 0x55 = 0xFF.
TEST(AdapterValue, TakesEachChannelFromItsTwoBits) {
  EXPECT_EQ(rgb_of_adapter_value(0x20), (Rgb{0x55, 0x00, 0x00}));  // low-intensity red alone
  EXPECT_EQ(rgb_of_adapter_value(0x10), (Rgb{0x00, 0x55, 0x00}));
  EXPECT_EQ(rgb_of_adapter_value(0x08), (Rgb{0x00, 0x00, 0x55}));
  EXPECT_EQ(rgb_of_adapter_value(0x24), (Rgb{0xFF, 0x00, 0x00}));
  // 0xC7 without its top two bits is 0x07, the same as white.
  EXPECT_EQ(rgb_of_adapter_value(0xC7), (Rgb{0xAA, 0xAA, 0xAA}));  // bits above 5 ignored
}

// Alpha is 0xFF in the top byte, then red, green and blue downwards.
TEST(AdapterValue, PacksAsOpaqueArgb) { EXPECT_EQ(argb_of(Rgb{0xAA, 0x55, 0x00}), 0xFFAA5500u); }

struct LayoutCase {
  int width;
  int height;
  Rect rect;
};

class Letterbox : public testing::TestWithParam<LayoutCase> {};

TEST_P(Letterbox, CentresTheLargestFourByThreePicture) {
  const auto& layout = GetParam();
  EXPECT_EQ(picture_rect(layout.width, layout.height), layout.rect)
      << layout.width << "x" << layout.height;
}

// Sizes and bars are rounded down. At 1000x480 the width is 480 * 4 / 3 = 640 and the left bar
// (1000 - 640) / 2 = 180. At 901x700 the width is the limit: 901 * 3 / 4 = 675.75 gives 675, and
// 25 spare rows put the top at 12. A side of zero or less gives the all-zero rect.
INSTANTIATE_TEST_SUITE_P(Table, Letterbox,
                         testing::Values(LayoutCase{640, 480, {0, 0, 640, 480}},
                                         LayoutCase{1280, 960, {0, 0, 1280, 960}},
                                         // too wide: bars left and right
                                         LayoutCase{1000, 480, {180, 0, 640, 480}},
                                         LayoutCase{1920, 1080, {240, 0, 1440, 1080}},
                                         // too tall: bars above and below
                                         LayoutCase{640, 600, {0, 60, 640, 480}},
                                         // no whole multiple: 701 * 4 / 3 = 934.67
                                         LayoutCase{1003, 701, {34, 0, 934, 701}},
                                         LayoutCase{901, 700, {0, 12, 901, 675}},
                                         LayoutCase{1, 1, {0, 0, 1, 1}},
                                         LayoutCase{0, 480, {0, 0, 0, 0}},
                                         LayoutCase{640, -1, {0, 0, 0, 0}}));

struct OpeningCase {
  int display_width;
  int display_height;
  Size size;
};

class OpeningWindow : public testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningWindow, IsTheLargestStepOf320x240WithinEightyFivePercent) {
  const auto& opening = GetParam();
  EXPECT_EQ(opening_size(opening.display_width, opening.display_height), opening.size)
      << opening.display_width << "x" << opening.display_height;
}

// The smaller of the two whole steps counts: 2560x1440 allows 2176 / 320 = 6 across but 1224 / 240
// = 5 down, hence 1600x1200. The last case shows the lower bound: 640x480 is the answer even on a
// 320x200 display, which it does not fit.
INSTANTIATE_TEST_SUITE_P(Table, OpeningWindow,
                         testing::Values(  // 85% of 1080 is 918: three 240s
                             OpeningCase{1920, 1080, {960, 720}},
                             OpeningCase{2560, 1440, {1600, 1200}},
                             OpeningCase{3840, 2160, {2240, 1680}},
                             OpeningCase{1280, 1024, {960, 720}},
                             OpeningCase{1600, 1200, {1280, 960}},
                             OpeningCase{800, 600, {640, 480}}, OpeningCase{320, 200, {640, 480}}));

}  // namespace
}  // namespace console::picture
