/*
 * Checks how a picture is enlarged or shrunk into a rectangle of a window by taking the nearest
 * pixel. scale_maps works out which picture column and row each window column and row shows.
 * window_rows_of uses those maps to turn a span of picture rows into window rows, and scale_rows
 * uses them to copy the window rows asked for, so the maps are built first in each test.
 */
#include "console/platform/window_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace console::window {
namespace {

struct MapCase {
  int window;
  int picture;
  std::vector<int> map;
};

class NearestPixelMap : public testing::TestWithParam<MapCase> {};

TEST_P(NearestPixelMap, NamesThePicturePixelUnderEachWindowPixelsCentre) {
  const auto& test = GetParam();
  // Window and picture are both square here, so one expected list serves for columns and rows
  // alike.
  const ScaleMaps maps =
      scale_maps(Rect{0, 0, test.window, test.window}, test.picture, test.picture);
  EXPECT_EQ(maps.picture_column, test.map);
  EXPECT_EQ(maps.picture_row, test.map);
}

// Worked by hand: window pixel centres at 0.5, 1.5, ... times picture / window, rounded down.
INSTANTIATE_TEST_SUITE_P(Table, NearestPixelMap,
                         testing::Values(MapCase{4, 2, {0, 0, 1, 1}},     // a whole multiple
                                         MapCase{5, 2, {0, 0, 1, 1, 1}},  // 0.2 0.6 1.0 1.4 1.8
                                         MapCase{3, 2, {0, 1, 1}},        // 0.33 1.0 1.67
                                         MapCase{2, 4, {1, 3}},  // smaller than the picture
                                         MapCase{7, 3, {0, 0, 1, 1, 1, 2, 2}}, MapCase{0, 3, {}}));

TEST(WindowRows, AreThoseShowingThePictureRowsBelowTheRectsTop) {
  const ScaleMaps maps = scale_maps(Rect{0, 10, 5, 5}, 2, 2);  // rows 0 0 1 1 1
  const RowSpan first = window_rows_of(maps, 0, 0);
  EXPECT_EQ(first.first, 10);
  EXPECT_EQ(first.last, 11);
  const RowSpan second = window_rows_of(maps, 1, 1);
  EXPECT_EQ(second.first, 12);
  EXPECT_EQ(second.last, 14);
  const RowSpan both = window_rows_of(maps, 0, 1);
  EXPECT_EQ(both.first, 10);
  EXPECT_EQ(both.last, 14);
}

// The centres fall at 0.5 * 4 / 2 = 1 and 1.5 * 4 / 2 = 3, so picture rows 0 and 2 are not shown;
// the span 0 to 2 still finds row 1, at window row 3.
TEST(WindowRows, AreNoneForPictureRowsTheShrunkenRectLeavesOut) {
  const ScaleMaps maps = scale_maps(Rect{0, 3, 2, 2}, 4, 4);  // rows 1 3
  EXPECT_TRUE(window_rows_of(maps, 0, 0).empty());
  EXPECT_TRUE(window_rows_of(maps, 2, 2).empty());
  const RowSpan some = window_rows_of(maps, 0, 2);
  EXPECT_EQ(some.first, 3);
  EXPECT_EQ(some.last, 3);
}

constexpr std::uint32_t kA = 0xA, kB = 0xB, kC = 0xC, kD = 0xD;

TEST(ScaleRows, BlowsThePictureUpIntoItsRectOnly) {
  const std::vector<std::uint32_t> picture{kA, kB, kC, kD};
  std::vector<std::uint32_t> target(25, 0);
  const ScaleMaps maps = scale_maps(Rect{1, 1, 3, 3}, 2, 2);
  // The target has 5 pixels a row. The span holds window rows, both ends included, counted from
  // the target's top and not the rect's.
  scale_rows(maps, picture.data(), target.data(), 5, RowSpan{1, 3});
  const std::vector<std::uint32_t> expected{
      0, 0,  0,  0,  0,  //
      0, kA, kB, kB, 0,  //
      0, kC, kD, kD, 0,  //
      0, kC, kD, kD, 0,  //
      0, 0,  0,  0,  0,
  };
  EXPECT_EQ(target, expected);
}

TEST(ScaleRows, LeavesTheRowsNotAskedForAlone) {
  const std::vector<std::uint32_t> picture{kA, kB, kC, kD};
  std::vector<std::uint32_t> target(12, 0);
  const ScaleMaps maps = scale_maps(Rect{0, 0, 3, 3}, 2, 2);  // rows 0 1 1, columns 0 1 1
  // Row 2 alone is written, and its fourth column stays 0 because the rect is 3 wide.
  scale_rows(maps, picture.data(), target.data(), 4, RowSpan{2, 2});
  const std::vector<std::uint32_t> expected{
      0,  0,  0,  0,  //
      0,  0,  0,  0,  //
      kC, kD, kD, 0,
  };
  EXPECT_EQ(target, expected);
}

}  // namespace
}  // namespace console::window
