// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icon_art.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace icons {
namespace {

// Each pixel as a character: an opaque colour of the legend as its letter, a transparent
// pixel as '.', anything between (an edge's blend, a part-covered corner) as '+'.
std::vector<std::string> rows_of(const std::vector<std::uint32_t>& pixels, int side,
                                 const std::map<std::uint32_t, char>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < side; ++y) {
    std::string row;
    for (int x = 0; x < side; ++x) {
      // Rows lie one after another from the top, so pixel (x, y) is at y * side + x: with a side
      // of 8, pixel (3, 2) is number 19.
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * side + x];
      const auto letter = legend.find(pixel);
      // The legend is asked first, so a listed colour keeps its letter. Only a pixel whose bits
      // are all zero becomes '.'; an opaque colour missing from the legend becomes '+' just as a
      // blend does, so a stray colour shows where a letter was expected.
      row += letter != legend.end() ? letter->second : pixel == 0 ? '.' : '+';
    }
    rows.push_back(row);
  }
  return rows;
}

// Alpha is the top byte, so a white pixel covered only in part has another value and is told as
// '+'.
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};
constexpr int kFixtureSide = 8;  // a pixel is 32 units

struct ShapeCase {
  std::string_view what;
  Shape shape;
  std::vector<std::string> rows;
};

// Boxes are given as left, top, right and bottom in units. The first, 32 to 160 by 64 to 128, is
// columns 1 to 4 and rows 2 and 3. The second spans 1.5 to 3.5 pixels across and 1.5 to 2.5 down,
// and grows outwards to columns 1 to 3 and rows 1 and 2, so no edge is blended. The polygon's
// corners at 16 and 240 move to 0 and 256, which leaves its slanted edge cutting the diagonal
// pixels in half.
TEST(IconShapes, CoverThePixelsOfTheirFixturesAtEightPixels) {
  const ShapeCase cases[] = {
      {"a box on whole pixels fills them and nothing else",
       {Box{32, 64, 160, 128}, kWhite},
       {
           "........",
           "........",
           ".####...",
           ".####...",
           "........",
           "........",
           "........",
           "........",
       }},
      {"a box half a pixel off the grid grows to whole pixels on every side",
       {Box{48, 48, 112, 80}, kWhite},
       {
           "........",
           ".###....",
           ".###....",
           "........",
           "........",
           "........",
           "........",
           "........",
       }},
      {"a box thinner than a pixel is one pixel wide",
       {Box{100, 0, 110, 256}, kWhite},
       {
           "...#....",
           "...#....",
           "...#....",
           "...#....",
           "...#....",
           "...#....",
           "...#....",
           "...#....",
       }},
      {"a line thinner than a pixel is drawn a pixel wide and solid",
       {Line{{{0, 0}, {256, 256}}, 10}, kWhite},
       {
           "#.......",
           ".#......",
           "..#.....",
           "...#....",
           "....#...",
           ".....#..",
           "......#.",
           ".......#",
       }},
      {"a wider line is smoothed where it covers part of a pixel, its ends round",
       {Line{{{32, 112}, {224, 112}}, 64}, kWhite},
       {
           "........",
           "........",
           "++++++++",
           "+######+",
           "++++++++",
           "........",
           "........",
           "........",
       }},
      {"a line of one point is a round dot",
       {Line{{{128, 128}}, 64}, kWhite},
       {
           "........",
           "........",
           "........",
           "...++...",
           "...++...",
           "........",
           "........",
           "........",
       }},
      {"a polygon's corners move to pixel corners, its slanted edge smoothed",
       {Polygon{{{16, 16}, {240, 16}, {16, 240}}}, kWhite},
       {
           "#######+",
           "######+.",
           "#####+..",
           "####+...",
           "###+....",
           "##+.....",
           "#+......",
           "+.......",
       }},
  };
  for (const ShapeCase& given : cases) {
    SCOPED_TRACE(given.what);
    // The shape is alone in its drawing, with no ground under it, so the pixels it leaves
    // uncovered stay zero and read as '.'.
    const Drawing drawing{"fixture", {given.shape}};
    EXPECT_EQ(rows_of(pixels_of(drawing, kFixtureSide), kFixtureSide, {{kOpaqueWhite, '#'}}),
              given.rows);
  }
}

const Drawing& drawing_of(std::string_view name) {
  const Drawing* drawing = drawing_named(name);
  EXPECT_NE(drawing, nullptr) << name;
  return *drawing;
}

// The palette the icons are drawn in.
const std::map<std::uint32_t, char> kIconLegend = {
    {0xFF000000, 'k'}, {0xFFFFFF55, 'Y'}, {0xFF55FFFF, 'C'}, {0xFFFF55FF, 'M'},
    {0xFF55FF55, 'G'}, {0xFF00AAAA, 'c'}, {0xFFAA00AA, 'm'}, {0xFF00AA00, 'g'},
    {0xFFFFFFFF, 'W'}, {0xFFAAAAAA, 'L'}, {0xFF555555, 'D'}};

// A pixel is 16 units here. The outer ring of one pixel stays transparent, and the '+' at the
// corners are the rounded ground covering pixels in part. Inside the ground a '+' is a blended
// edge: the only ones expected are the three along the slant at the top right of quorvel, so a
// shape that slips off the pixel grid fails the comparison.
TEST(ProgramIcons, AreCrispAtSixteenPixelsOnTheirRoundedGround) {
  constexpr int kSide = 16;
  const std::map<std::string_view, std::vector<std::string>> expected = {
      {"kavel",
       {
           "................",
           ".++kkkkkkkkkk++.",
           ".+YYYkkkkGCkkM+.",
           ".kkkkkkkkkkkkkk.",
           ".kYYYkkGkkYkMkk.",
           ".kkkkkkkkkkkkkk.",
           ".kYYYkkGkkYMkCk.",
           ".kkkkkkkkkkkkkk.",
           ".kYYYkkkGMYkCkk.",
           ".kkkkkkkkkkkkkk.",
           ".kYYYkkMkGCkkkk.",
           ".kkkkkkkkkkkkkk.",
           ".kYYYkkMCkYGkkk.",
           ".+kkkkkkkkkkkk+.",
           ".++kkkkkkkkkk++.",
           "................",
       }},
      {"morav",
       {
           "................",
           ".++kkkkkkkkkk++.",
           ".+kkkkkkkkkkkk+.",
           ".kMCkkkkGkMkkkk.",
           ".kMCCkkGGGMMkkk.",
           ".kCMCkkGkMGMkkk.",
           ".kCMCCGkMCGMMkk.",
           ".kCMMCGkMCGGMkk.",
           ".kkkMGGkMkkGMkk.",
           ".kkkMGkMCkkGMMk.",
           ".kGkMGCMCkkkGMk.",
           ".kGGGMMMkkkkGGk.",
           ".kkGkkMCkkkkkGk.",
           ".+kkkkkkkkkkkk+.",
           ".++kkkkkkkkkk++.",
           "................",
       }},
      {"quorvel",
       {
           "................",
           ".++kkkkkkkkkk++.",
           ".+kWWWWWWW+kkk+.",
           ".kkWDDDDDWL+kkk.",
           ".kkWWWWWWWLL+kk.",
           ".kkWDDDDWWWWWkk.",
           ".kkWWWWWWWWWWkk.",
           ".kkWWWWWWWWWWkk.",
           ".kkWWWWgcWWmWkk.",
           ".kkWWWWWWWWWWkk.",
           ".kkWWgWWDWmcWkk.",
           ".kkWWWWWWWWWWkk.",
           ".kkWWgWmDWcWWkk.",
           ".+kWWWWWWWWWWk+.",
           ".++kkkkkkkkkk++.",
           "................",
       }},
  };
  // All rows are compared at once, so a failure prints the whole picture beside the expected one,
  // under the icon's name.
  for (const auto& [name, rows] : expected) {
    SCOPED_TRACE(name);
    EXPECT_EQ(rows_of(pixels_of(drawing_of(name), kSide), kSide, kIconLegend), rows);
  }
}

// The SVG keeps the coordinates as given, without the move to whole pixels that the small pictures
// get. A box's right and bottom become a size, 240 - 16 = 224, and its fifth number becomes the
// corner radius. Whole numbers are written without a decimal point, while 64.25 and 96.5 keep
// their fractions.
TEST(IconSvg, HoldsEachShapeInItsOwnUnitsAndColour) {
  const Drawing drawing{"sample",
                        {{Box{16, 16, 240, 240, 40}, {0x00, 0x00, 0x00}},
                         {Line{{{32, 128}, {64.25, 96.5}}, 10}, {0x55, 0xFF, 0xFF}},
                         {Polygon{{{48, 48}, {80, 48}, {48, 80}}}, {0xAA, 0x00, 0xAA}}}};
  // The text is compared to the byte, so the shapes must come in the drawing's order, and a change
  // of spacing or of attribute order fails too.
  EXPECT_EQ(svg_of(drawing),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
            "viewBox=\"0 0 256 256\">\n"
            "  <title>sample</title>\n"
            "  <rect x=\"16\" y=\"16\" width=\"224\" height=\"224\" rx=\"40\" fill=\"#000000\"/>\n"
            "  <polyline points=\"32,128 64.25,96.5\" fill=\"none\" stroke=\"#55FFFF\" "
            "stroke-width=\"10\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
            "  <polygon points=\"48,48 80,48 48,80\" fill=\"#AA00AA\"/>\n"
            "</svg>\n");
}

// PNG stores its numbers with the highest byte first: 00 00 00 30 reads as 48. Each byte is
// widened to 32 unsigned bits before its shift, since a byte of 0x80 or more shifted by 24 as a
// plain int would reach the sign bit. The caller makes sure that four bytes follow from `at`.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

TEST(IconTheme, HasEachProgramsSvgAndAPngOfEverySideAsLargeAsItsFolderSays) {
  const std::vector<ThemeFile> files = theme_files({16, 48});
  std::vector<std::string> paths;
  for (const ThemeFile& file : files) {
    // Noted before the SVG files are skipped, so that the list compared at the end holds them as
    // well.
    paths.push_back(file.path);
    if (!file.path.ends_with(".png")) continue;
    SCOPED_TRACE(file.path);
    ASSERT_GE(file.bytes.size(), 24u);
    // The header chunk comes first in a PNG: its type is at byte 12, after the 8 byte signature
    // and the chunk's length, and the width and height follow at 16 and 20.
    EXPECT_EQ(std::string(file.bytes.begin() + 12, file.bytes.begin() + 16), "IHDR");
    // Whatever is not in the 16x16 folder is taken to be 48 wide, so a third side in the call
    // above needs a case here.
    const std::uint32_t side = file.path.starts_with("16x16/") ? 16 : 48;
    EXPECT_EQ(u32_at(file.bytes, 16), side) << "width";
    EXPECT_EQ(u32_at(file.bytes, 20), side) << "height";
    EXPECT_EQ(file.bytes[25], 6) << "colour type: RGB with alpha";
  }
  // The order counts: program by program, the SVG first, then the PNGs in the order the sides were
  // asked for.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "scalable/apps/kavel.svg",
                       "16x16/apps/kavel.png",
                       "48x48/apps/kavel.png",
                       "scalable/apps/morav.svg",
                       "16x16/apps/morav.png",
                       "48x48/apps/morav.png",
                       "scalable/apps/quorvel.svg",
                       "16x16/apps/quorvel.png",
                       "48x48/apps/quorvel.png",
                   }));
}

}  // namespace
}  // namespace icons
