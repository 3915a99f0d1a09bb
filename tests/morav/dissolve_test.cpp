// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/dissolve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "console/keys.h"
#include "console/platform/scripted/scripted.h"

namespace morav {
namespace {

using console::PixelPoint;

// A picture with every colour in it, different on each row.
void draw_stripes(console::TextConsole& console) {
  for (int y = 0; y < console::kGraphicsHeight; ++y) {
    // Bars three pixels wide that move on by one colour each row; all 16 colours fit in 48 pixels,
    // so a pixel put in the wrong place is likely to differ in colour.
    for (int x = 0; x < console::kGraphicsWidth; ++x) console.set_pixel(x, y, (x / 3 + y) % 16);
  }
}

// A console on the graphics screen; the dissolve's pacing costs only virtual time.
struct GraphicsConsole {
  // The members below are initialised before this body runs, so the console already exists when
  // its mode is set. The platform has to stay declared ahead of the console that refers to it.
  GraphicsConsole() { console.set_screen_mode(console::ScreenMode::Graphics640x350); }
  console::ScriptedPlatform platform;
  console::TextConsole console{platform, "morav"};
};

// With x + 640 y the first three pixels are 223956, 111978 and 55989, each half of the one before,
// as a register shifting right gives. 55989 is odd, and the next, 198542, is not its half; then
// 99271 is a half again.
TEST(DissolveOrder, StartsWithTheFivePixelsOfTheRegister) {
  std::vector<PixelPoint> first;
  visit_dissolve_order([&](PixelPoint pixel) {
    // The visitor cannot stop the visit, so later pixels are just passed over.
    if (first.size() < 5) first.push_back(pixel);
  });
  const std::vector<PixelPoint> expected = {
      {596, 349}, {618, 174}, {309, 87}, {142, 310}, {71, 155}};
  EXPECT_EQ(first, expected);
}

TEST(DissolveOrder, VisitsEveryPixelOfThePageExactlyOnce) {
  std::vector<int> visits(console::kGraphicsWidth * console::kGraphicsHeight, 0);
  long total = 0;
  visit_dissolve_order([&](PixelPoint pixel) {
    // A failed ASSERT leaves only this lambda, not the test. It still keeps a bad pixel from
    // indexing outside visits, and the total then falls short.
    ASSERT_GE(pixel.x, 0);
    ASSERT_LT(pixel.x, console::kGraphicsWidth);
    ASSERT_GE(pixel.y, 0);
    ASSERT_LT(pixel.y, console::kGraphicsHeight);
    ++visits[pixel.y * console::kGraphicsWidth + pixel.x];
    ++total;
  });
  // 640 times 350 pixels. The loop after it shows that the right total does not hide one pixel
  // visited twice and another missed.
  EXPECT_EQ(total, 224000);
  for (std::size_t i = 0; i < visits.size(); ++i) ASSERT_EQ(visits[i], 1) << "pixel " << i;
}

struct ValuePixel {
  std::uint32_t value;
  PixelPoint pixel;
};

TEST(DissolvePixel, EachGroupOfEightStartsOneOnWithItsMultipleOfEightAtItsHead) {
  const ValuePixel cases[] = {
      {1, {1, 0}},     {7, {7, 0}},   {8, {0, 0}},          {9, {9, 0}},          {16, {8, 0}},
      {640, {632, 0}}, {641, {1, 1}}, {224000, {632, 349}}, {223999, {639, 349}},
  };
  // A multiple of eight goes to pixel value - 8, other values to the pixel of their own number: 8
  // gives 0, 9 gives 9, 16 gives 8. So the values 1 to 224000 cover pixels 0 to 223999, though
  // value 0 never occurs.
  for (const auto& c : cases) EXPECT_EQ(dissolve_pixel(c.value), c.pixel) << c.value;
}

struct XorCase {
  int before;
  int after;
};

TEST(Dissolve, XorWithSevenTurnsEachColourIntoItsNegative) {
  // Seven flips the three low bits and leaves the bit of 8 alone: 9 becomes 14, and 15 becomes 8.
  const XorCase cases[] = {{9, 14}, {0, 7}, {15, 8}, {7, 0}};
  for (const auto& c : cases) {
    GraphicsConsole graphics;
    graphics.console.set_pixel(100, 200, c.before);
    dissolve(graphics.console, 7, DissolveFunction::Xor);
    EXPECT_EQ(graphics.console.get_pixel(100, 200), c.after) << c.before;
  }
}

TEST(Dissolve, XorTwiceGivesThePictureBack) {
  GraphicsConsole graphics;
  draw_stripes(graphics.console);
  const auto before = std::make_unique<console::GraphicsPage>(graphics.console.graphics().page(0));
  dissolve(graphics.console, 7, DissolveFunction::Xor);
  // Without this check a dissolve that changed nothing would pass the comparison at the end.
  EXPECT_NE(graphics.console.graphics().page(0), *before);
  dissolve(graphics.console, 7, DissolveFunction::Xor);
  EXPECT_EQ(graphics.console.graphics().page(0), *before);
}

TEST(Dissolve, ReplaceWithColourZeroOnTheConsoleLeavesTheShownPageBlack) {
  console::ScriptedPlatform platform;
  console::TextConsole console{platform, "morav"};
  console.set_screen_mode(console::ScreenMode::Graphics640x350);
  // The colours run from 1 to 15 and never 0, so every line drawn has to be cleared by the
  // dissolve.
  for (int y = 0; y < console::kGraphicsHeight; y += 7) console.draw_line(0, y, 639, y, 1 + y % 15);
  console.present_now();
  dissolve(console, 0, DissolveFunction::Replace);
  console.present_now();
  const auto black = std::make_unique<console::GraphicsPage>();
  EXPECT_EQ(console.graphics().page(0), *black);
  // The page in the console and the one the platform shows are checked apart, since drawing
  // reaches the platform only when it is presented.
  EXPECT_EQ(platform.shown_page(), *black);
}

TEST(Dissolve, OnTheTextScreenIsAnIllegalFunctionCall) {
  console::ScriptedPlatform platform;
  platform.key(console::keys::kEnter);  // for "Hit any key to return to system"
  // No graphics mode is set here, which is what makes the dissolve fail; the error comes back as
  // the status of run_program().
  console::TextConsole console{platform, "morav"};
  const int status =
      console::run_program(console, [&] { dissolve(console, 7, DissolveFunction::Xor); });
  EXPECT_EQ(status, 5);
}

}  // namespace
}  // namespace morav
