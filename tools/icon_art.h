// SPDX-License-Identifier: GPL-2.0-or-later
// The programs' icons, each a few shapes in a square of kSide units, written as SVG and drawn
// at any size in pixels by our own rasteriser; tools/draw_icons.cpp writes them at build time.
//
// Invariants: shapes are painted in their order, each over those before it, and lie inside
// the square. At every size a box's edges fall on whole pixels and a polygon's corners on
// pixel corners (a tie goes away from the shape's own middle, so that equal shapes stay
// equal and a centred one stays centred); a box is at least one pixel wide and high, a line
// at least one pixel wide. A pixel's colour is its shapes' colours by their coverage of it,
// 8x8 samples; where nothing covers it, it is transparent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace icons {

inline constexpr double kSide = 256.0;

struct Point {
  double x = 0;
  double y = 0;
};

struct Colour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// A filled rectangle, its corners rounded with a radius of `corner` units.
struct Box {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  double corner = 0;
};

// A line through the points, `width` units wide, with round ends and joins.
struct Line {
  std::vector<Point> points;
  double width = 0;
};

// A filled polygon (non-zero winding).
struct Polygon {
  std::vector<Point> points;
};

struct Shape {
  std::variant<Box, Line, Polygon> form;
  Colour colour;
};

struct Drawing {
  std::string_view name;
  std::vector<Shape> shapes;
};

// kavel's, morav's and quorvel's, in that order.
const std::vector<Drawing>& program_drawings();
// One of them; nullptr when none is so named.
const Drawing* drawing_named(std::string_view name);

// The drawing at `side` pixels a side: 0xAARRGGBB, alpha not premultiplied, row by row.
std::vector<std::uint32_t> pixels_of(const Drawing& drawing, int side);

// The drawing as an SVG file, kSide units a side.
std::string svg_of(const Drawing& drawing);

// A file of an icon theme's folder: its path in the folder and its bytes.
struct ThemeFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
};
// Every program's icon as the theme keeps it: "scalable/apps/NAME.svg", and a PNG with alpha
// "SIDExSIDE/apps/NAME.png" for each side.
std::vector<ThemeFile> theme_files(const std::vector<int>& sides);

// A C++ source that defines `NAME::kWindowIcon` (declared in "NAME/window_icon.h") with the
// drawing's pixels at each side, in the order given.
std::string window_icon_source(const Drawing& drawing, const std::vector<int>& sides);

}  // namespace icons
