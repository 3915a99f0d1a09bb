// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/picture_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace console::picture {
namespace {

// Checks how a picture is scaled into a rect of a window, by nearest pixel and by even blending.
// scale_maps works out once, per axis, which picture pixels feed each window pixel; target_rows_of
// turns changed picture rows into the window rows to redraw; scale_rows then fills just those rows
// of the target. The small tests compare maps and pixels with values worked by hand, while the
// larger ones scale a whole 640x350 picture and measure properties of the result. Row spans
// include both their ends and count from the top of the window, not of the rect.
struct MapCase {
  int window;
  int picture;
  std::vector<int> map;
};

class NearestPixelMap : public testing::TestWithParam<MapCase> {};

TEST_P(NearestPixelMap, NamesThePicturePixelUnderEachWindowPixelsCentre) {
  const auto& test = GetParam();
  // The rect and the picture are both square, so one expected map serves for columns and rows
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
  // Picture row 0 fills the first two rows of the rect and row 1 the other three. With the rect's
  // top at 10 these are window rows 10 to 11 and 12 to 14.
  const ScaleMaps maps = scale_maps(Rect{0, 10, 5, 5}, 2, 2);  // rows 0 0 1 1 1
  const RowSpan first = target_rows_of(maps, 0, 0);
  EXPECT_EQ(first.first, 10);
  EXPECT_EQ(first.last, 11);
  const RowSpan second = target_rows_of(maps, 1, 1);
  EXPECT_EQ(second.first, 12);
  EXPECT_EQ(second.last, 14);
  const RowSpan both = target_rows_of(maps, 0, 1);
  EXPECT_EQ(both.first, 10);
  EXPECT_EQ(both.last, 14);
}

TEST(WindowRows, AreNoneForPictureRowsTheShrunkenRectLeavesOut) {
  // The two window centres fall at 0.5 * 4 / 2 = 1 and 1.5 * 4 / 2 = 3, so picture rows 0 and 2
  // are never shown.
  const ScaleMaps maps = scale_maps(Rect{0, 3, 2, 2}, 4, 4);  // rows 1 3
  EXPECT_TRUE(target_rows_of(maps, 0, 0).empty());
  EXPECT_TRUE(target_rows_of(maps, 2, 2).empty());
  // A range may begin and end on rows that are left out. Of rows 0 to 2 only row 1 is shown, in
  // the rect's first row, which is window row 3.
  const RowSpan some = target_rows_of(maps, 0, 2);
  EXPECT_EQ(some.first, 3);
  EXPECT_EQ(some.last, 3);
}

constexpr std::uint32_t kA = 0xA, kB = 0xB, kC = 0xC, kD = 0xD;

TEST(ScaleRows, BlowsThePictureUpIntoItsRectOnly) {
  const std::vector<std::uint32_t> picture{kA, kB, kC, kD};
  std::vector<std::uint32_t> target(25, 0);
  const ScaleMaps maps = scale_maps(Rect{1, 1, 3, 3}, 2, 2);
  // The 5 is the length of a target row in pixels, and the span names window rows, so 1 to 3 is
  // the full height of a rect whose top is 1. The zeros around the rect prove that nothing is
  // written outside it.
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
  // Only the last row is asked for. The target is one pixel wider than the rect, so its fourth
  // column must stay 0 as well.
  scale_rows(maps, picture.data(), target.data(), 4, RowSpan{2, 2});
  const std::vector<std::uint32_t> expected{
      0,  0,  0,  0,  //
      0,  0,  0,  0,  //
      kC, kD, kD, 0,
  };
  EXPECT_EQ(target, expected);
}

// ---- even scaling ----

constexpr int kWidth = 640;
// 350 rows do not go a whole number of times into the window heights used below: 480 / 350 is
// about 1.37. Rows are therefore the harder axis for even scaling.
constexpr int kHeight = 350;
constexpr std::uint32_t kBlackPixel = 0xFF000000u;
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

struct WindowSize {
  int width;
  int height;
};

// GoogleTest takes only letters, digits and underscores in a test name, so the size is joined with
// an "x", as in 640x480.
std::string named(const testing::TestParamInfo<WindowSize>& size) {
  return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
}

// The whole window scaled from `picture`, the rect filling it.
std::vector<std::uint32_t> scaled(const std::vector<std::uint32_t>& picture, WindowSize size,
                                  Scaling scaling) {
  // The picture must hold kWidth * kHeight pixels, row after row, since only its data pointer is
  // passed on.
  const ScaleMaps maps = scale_maps(Rect{0, 0, size.width, size.height}, kWidth, kHeight, scaling);
  std::vector<std::uint32_t> window(static_cast<std::size_t>(size.width) * size.height, 0);
  // The span includes its last row, hence the height less one.
  scale_rows(maps, picture.data(), window.data(), size.width, RowSpan{0, size.height - 1});
  return window;
}

// The test pictures hold only black, white and blends of the two, so the lowest channel stands for
// all three.
double brightness(std::uint32_t pixel) { return static_cast<double>(pixel & 0xFF) / 255.0; }

class EvenScaling : public testing::TestWithParam<WindowSize> {};

// White lines one pixel wide, three black between: whatever rows (columns) a line touches
// are its own.
TEST_P(EvenScaling, GivesEveryOnePixelLineTheSameWeightWithinAThirdOfAWindowPixel) {
  const WindowSize size = GetParam();
  std::vector<std::uint32_t> rows(kWidth * kHeight, kBlackPixel);
  std::vector<std::uint32_t> columns(kWidth * kHeight, kBlackPixel);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (y % 4 == 1) rows[static_cast<std::size_t>(y) * kWidth + x] = kWhitePixel;
      if (x % 4 == 1) columns[static_cast<std::size_t>(y) * kWidth + x] = kWhitePixel;
    }
  }
  // The lines run the whole width (or height) of the picture, so one column of this window and one
  // row of the other are enough to measure them.
  const std::vector<std::uint32_t> across = scaled(rows, size, Scaling::kEven);
  const std::vector<std::uint32_t> down = scaled(columns, size, Scaling::kEven);
  // Window row (column) to the number of the line nearest the picture row (column) at its
  // top (left): lines are rows 1, 5, 9, ... 349 (columns 1, 5, ... 637).
  std::vector<double> row_weights(kHeight / 4 + 1, 0.0);
  std::vector<double> column_weights(kWidth / 4 + 1, 0.0);
  for (int y = 0; y < size.height; ++y) {
    const int line = (y * kHeight / size.height + 1) / 4;
    row_weights[static_cast<std::size_t>(line)] +=
        brightness(across[static_cast<std::size_t>(y) * size.width + size.width / 2]);
  }
  for (int x = 0; x < size.width; ++x) {
    const int line = (x * kWidth / size.width + 1) / 4;
    column_weights[static_cast<std::size_t>(line)] +=
        brightness(down[static_cast<std::size_t>(size.height / 2) * size.width + x]);
  }
  // Column 639 gives (639 + 1) / 4 = 160, a slot with no white line in it. Left in, its weight of
  // 0 would be taken for the lightest line. Rows need no such step, as the last row, 349, is
  // itself a line.
  column_weights.pop_back();  // columns 639 and on: past the last line
  const auto [lightest_row, heaviest_row] =
      std::minmax_element(row_weights.begin(), row_weights.end());
  EXPECT_LE(*heaviest_row - *lightest_row, 1.0 / 3) << "lines across";
  // Equal weights alone would also be met by lines that had all vanished, so the lightest must
  // show too.
  EXPECT_GT(*lightest_row, 0.0);
  const auto [lightest_column, heaviest_column] =
      std::minmax_element(column_weights.begin(), column_weights.end());
  EXPECT_LE(*heaviest_column - *lightest_column, 1.0 / 3) << "lines down";
  EXPECT_GT(*lightest_column, 0.0);
}

// An edge between black and white: at most one window row between shows neither.
TEST_P(EvenScaling, BlendsAnEdgeOverOneWindowPixelAtMost) {
  const WindowSize size = GetParam();
  // At a height of 480, edge 175 lands exactly on window row 240 and needs no blend, while edge
  // 100 lands at 137.14, inside a row. Edge 349 leaves only the last picture row white.
  for (const int edge : {100, 101, 175, 349}) {
    std::vector<std::uint32_t> picture(kWidth * kHeight, kBlackPixel);
    std::fill(picture.begin() + static_cast<std::ptrdiff_t>(edge) * kWidth, picture.end(),
              kWhitePixel);
    const std::vector<std::uint32_t> window = scaled(picture, size, Scaling::kEven);
    int blended = 0;
    for (int y = 0; y < size.height; ++y) {
      // Each picture row is of one colour, so the first pixel of a window row speaks for the whole
      // row.
      const std::uint32_t pixel = window[static_cast<std::size_t>(y) * size.width];
      if (pixel != kBlackPixel && pixel != kWhitePixel) ++blended;
    }
    EXPECT_LE(blended, 1) << "the edge above picture row " << edge;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EvenScaling,
                         testing::Values(WindowSize{640, 480}, WindowSize{960, 720},
                                         WindowSize{1280, 960}, WindowSize{1600, 1200}),
                         named);

class NearestScaling : public testing::TestWithParam<WindowSize> {};

TEST_P(NearestScaling, ShowsEveryModelPixelAtItsCentre) {
  const WindowSize size = GetParam();
  // Every pixel holds its own index, so a pixel taken from any other place is noticed.
  std::vector<std::uint32_t> picture(kWidth * kHeight);
  for (std::size_t place = 0; place < picture.size(); ++place)
    picture[place] = static_cast<std::uint32_t>(place);
  const std::vector<std::uint32_t> window = scaled(picture, size, Scaling::kNearest);
  // Mismatches are counted and checked once at the end, or a fault could print a failure for each
  // of 224,000 pixels.
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    // This is the window row under the centre of picture row y, (y + 0.5) * height / 350, with
    // both sides doubled to stay in whole numbers. For y = 1 at 480 it is 1440 / 700 = 2, and
    // window row 2 in turn looks up 2.5 * 350 / 480 = 1.82, so row 1.
    const int window_y = static_cast<int>((2LL * y + 1) * size.height / (2 * kHeight));
    for (int x = 0; x < kWidth; ++x) {
      const int window_x = static_cast<int>((2LL * x + 1) * size.width / (2 * kWidth));
      if (window[static_cast<std::size_t>(window_y) * size.width + window_x] !=
          picture[static_cast<std::size_t>(y) * kWidth + x])
        ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// No window here is smaller than the picture on either axis, as a smaller one would have to leave
// picture pixels out. 934x701 adds a ratio that is not whole on either axis.
INSTANTIATE_TEST_SUITE_P(Sizes, NearestScaling,
                         testing::Values(WindowSize{640, 480}, WindowSize{960, 720},
                                         WindowSize{1280, 960}, WindowSize{934, 701}),
                         named);

TEST(EvenScalingTaps, WeighEachPicturePixelByTheShareOfTheWindowPixelItCovers) {
  // 2 picture pixels into 3 window pixels: the middle one is half of each.
  const ScaleMaps maps = scale_maps(Rect{0, 0, 3, 3}, 2, 2, Scaling::kEven);
  // Each window pixel covers 2/3 of a picture pixel. The middle one runs from 0.67 to 1.33, so it
  // starts at picture pixel 0 and takes two.
  EXPECT_EQ(maps.rows.first, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(maps.rows.count, (std::vector<int>{1, 2, 1}));
  // The weights of all window pixels lie end to end, as many for each as its count says, and those
  // of one pixel add up to 256: here 256, then 128 + 128, then 256.
  EXPECT_EQ(maps.rows.weights, (std::vector<std::uint16_t>{256, 128, 128, 256}));
}

TEST(EvenScalingTaps, BlendAWindowSmallerThanThePictureWithoutLeavingRowsOut) {
  // Each window row blends two picture rows: window row 7 takes 0 and 1, and row 8 takes 2 and 3.
  // A change to rows 1 to 2 therefore touches both.
  const ScaleMaps maps = scale_maps(Rect{0, 7, 2, 2}, 4, 4, Scaling::kEven);
  EXPECT_EQ(maps.rows.count, (std::vector<int>{2, 2}));
  EXPECT_EQ(target_rows_of(maps, 0, 0), (RowSpan{7, 7}));
  EXPECT_EQ(target_rows_of(maps, 1, 2), (RowSpan{7, 8}));
  EXPECT_EQ(target_rows_of(maps, 3, 3), (RowSpan{8, 8}));
}

TEST(EvenScalingTaps, ShowAPictureRowInTheWindowRowsThatBlendIt) {
  const ScaleMaps maps = scale_maps(Rect{0, 10, 3, 3}, 2, 2, Scaling::kEven);
  // Window row 11 blends both picture rows, so it has to be redrawn when either one changes and
  // appears in both spans.
  EXPECT_EQ(target_rows_of(maps, 0, 0), (RowSpan{10, 11}));
  EXPECT_EQ(target_rows_of(maps, 1, 1), (RowSpan{11, 12}));
}

TEST(ScalingNamed, IsNearestOnlyWhenSoNamed) {
  EXPECT_EQ(scaling_named("nearest"), Scaling::kNearest);
  EXPECT_EQ(scaling_named(std::nullopt), Scaling::kEven);
  EXPECT_EQ(scaling_named(""), Scaling::kEven);
  EXPECT_EQ(scaling_named("even"), Scaling::kEven);
}

}  // namespace
}  // namespace console::picture
