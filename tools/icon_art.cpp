// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/icon_art.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "console/platform/png.h"

namespace icons {
namespace {

// ---- the drawings ----

// Sixteenths of the side: a pixel of the 16-pixel icon, where every edge is meant to fall.
constexpr double kCell = kSide / 16;

constexpr Colour kBlack{0x00, 0x00, 0x00};
constexpr Colour kLightGrey{0xAA, 0xAA, 0xAA};
constexpr Colour kDarkGrey{0x55, 0x55, 0x55};
constexpr Colour kWhite{0xFF, 0xFF, 0xFF};
constexpr Colour kYellow{0xFF, 0xFF, 0x55};

// The three cycles as the programs colour them: bright on a dark ground, dark on paper.
struct Cycle {
  double period;  // days
  double offset;  // days lived at the drawing's first day, so that the three stand apart
  Colour bright;
  Colour dark;
};
// The order is also the painting order: where two cycles meet, the later one covers the earlier.
constexpr Cycle kCycles[] = {
    {23, 0, {0x55, 0xFF, 0xFF}, {0x00, 0xAA, 0xAA}},   // physical: cyan
    {28, 7, {0xFF, 0x55, 0xFF}, {0xAA, 0x00, 0xAA}},   // emotional: magenta
    {33, 19, {0x55, 0xFF, 0x55}, {0x00, 0xAA, 0x00}},  // intellectual: green
};

// Runs from -1 to 1. On day 0 the first cycle is at 0, the second at its peak, as 7 / 28 is a
// quarter turn, and the third near -0.46.
double cycle_at(const Cycle& cycle, double day) {
  return std::sin(2 * std::numbers::pi * (day + cycle.offset) / cycle.period);
}

// The black screen every icon of the family stands on.
Shape ground() {
  // In drawing units, not cells. The box stands one cell in from every side, which leaves a
  // transparent margin around the icon.
  constexpr double kCorner = 40;
  return {Box{kCell, kCell, kSide - kCell, kSide - kCell, kCorner}, kBlack};
}

// A box of whole cells.
Shape cell_box(double column, double row, double columns, double rows, Colour colour) {
  return {Box{column * kCell, row * kCell, (column + columns) * kCell, (row + rows) * kCell},
          colour};
}

// morav: its month's three curves over 40 days.
Drawing morav_drawing() {
  // (224 - 32) / 4.8 gives the 40 days, and steps of 4 units give 49 points a curve, both ends
  // included.
  constexpr double kLeft = 32;
  constexpr double kRight = 224;
  constexpr double kStep = 4;
  constexpr double kUnitsPerDay = 4.8;
  constexpr double kMiddle = 128;
  constexpr double kAmplitude = 68;
  constexpr double kWidth = 10;
  Drawing drawing{"morav", {ground()}};
  for (const Cycle& cycle : kCycles) {
    Line curve{{}, kWidth};
    for (double x = kLeft; x <= kRight; x += kStep) {
      const double day = (x - kLeft) / kUnitsPerDay;
      // y grows downwards, so the value is subtracted: a peak lies at 128 - 68 = 60 and a trough
      // at 196.
      curve.points.push_back({x, kMiddle - kAmplitude * cycle_at(cycle, day)});
    }
    drawing.shapes.push_back({curve, cycle.bright});
  }
  return drawing;
}

// The rows of a text chart, one cell high, a day or more apart: on each the centre line's
// mark and one mark a cell wide for each cycle, on a scale of whole cells around it.
struct ChartRows {
  // first_row, row_pitch and centre_column count cells, as cell_box() takes them; days_per_row
  // sets the day each row shows, the first row being day 0.
  double first_row;
  int rows;
  double row_pitch;
  double days_per_row;
  double centre_column;
  double reach;  // cells each side of the centre
  Colour centre_colour;
  enum class Ground { kScreen, kPaper } ground;
};

void add_chart_rows(Drawing& drawing, const ChartRows& chart) {
  for (int row = 0; row < chart.rows; ++row) {
    const double top = chart.first_row + row * chart.row_pitch;
    // The centre goes first, so that a cycle crossing zero covers it. In kavel's first row the
    // first cycle is at 0 and hides the centre mark.
    drawing.shapes.push_back(cell_box(chart.centre_column, top, 1, 1, chart.centre_colour));
    for (const Cycle& cycle : kCycles) {
      // Rounding keeps the mark on whole cells, at most reach from the centre. With reach 3, the
      // third cycle's -0.46 on day 0 gives round(-1.37) = -1, one cell to the left.
      const double column =
          chart.centre_column + std::round(chart.reach * cycle_at(cycle, row * chart.days_per_row));
      const Colour colour = chart.ground == ChartRows::Ground::kScreen ? cycle.bright : cycle.dark;
      drawing.shapes.push_back(cell_box(column, top, 1, 1, colour));
    }
  }
}

// kavel: its chart's day lines on the screen, each after its date, the centre line's X and
// the cycles' letters around it.
Drawing kavel_drawing() {
  // Rows 2, 4 and so on to 12, for days 0 to 15 by threes. The marks can fall in columns 7 to 13,
  // clear of the dates in columns 2 to 4 and inside the ground.
  constexpr ChartRows kChart{2, 6, 2, 3, 10, 3, kYellow, ChartRows::Ground::kScreen};
  constexpr double kDateColumn = 2;
  constexpr double kDateWidth = 3;
  Drawing drawing{"kavel", {ground()}};
  for (int row = 0; row < kChart.rows; ++row) {
    const double top = kChart.first_row + row * kChart.row_pitch;
    drawing.shapes.push_back(cell_box(kDateColumn, top, kDateWidth, 1, kYellow));
  }
  add_chart_rows(drawing, kChart);
  return drawing;
}

// quorvel: the chart file it writes, a sheet with a folded corner, its title lines and the
// rows of its graph.
Drawing quorvel_drawing() {
  constexpr double kLeft = 3 * kCell;
  constexpr double kRight = 13 * kCell;
  constexpr double kTop = 2 * kCell;
  constexpr double kBottom = 14 * kCell;
  constexpr double kFold = 3 * kCell;
  constexpr ChartRows kChart{8, 3, 2, 4, 8, 3, kDarkGrey, ChartRows::Ground::kPaper};
  Drawing drawing{"quorvel", {ground()}};
  const Polygon sheet{{{kLeft, kTop},
                       {kRight - kFold, kTop},
                       {kRight, kTop + kFold},
                       {kRight, kBottom},
                       {kLeft, kBottom}}};
  // The triangle lies on the sheet, inside its cut corner, so it must be painted after it. Its
  // corners run the opposite way round, which the non-zero winding test in cover() fills just the
  // same.
  const Polygon fold{
      {{kRight - kFold, kTop}, {kRight - kFold, kTop + kFold}, {kRight, kTop + kFold}}};
  drawing.shapes.push_back({sheet, kWhite});
  drawing.shapes.push_back({fold, kLightGrey});
  drawing.shapes.push_back(cell_box(4, 3, 5, 1, kDarkGrey));  // "Biorhythm Chart for ..."
  drawing.shapes.push_back(cell_box(4, 5, 4, 1, kDarkGrey));  // "Born: ..."
  add_chart_rows(drawing, kChart);
  return drawing;
}

// ---- the rasteriser ----

constexpr int kSamplesAcross = 8;
using SampleMask = std::uint64_t;  // a pixel's 8x8 samples, row by row
constexpr double kCoverageSamples = kSamplesAcross * kSamplesAcross;

struct Grid {
  int side = 0;
  double scale = 0;  // pixels a unit
};

// The pixel edge nearest to `units`; a tie goes away from `middle`, so that a shape half a
// pixel off the grid grows rather than vanishes.
double snapped(double units, double middle, const Grid& grid) {
  constexpr double kTie = 1e-9;
  const double at = units * grid.scale;
  const double below = std::floor(at);
  const double fraction = at - below;
  // Edges at 2.5 and 3.5 pixels, with the middle between them, go to 2 and 4: the low edge moves
  // down and the high edge up.
  if (std::abs(fraction - 0.5) < kTie) return units < middle ? below : below + 1;
  return fraction < 0.5 ? below : below + 1;
}

// The whole pixels from `low` to `high` units, at least one.
std::pair<int, int> snapped_span(double low, double high, const Grid& grid) {
  const double middle = (low + high) / 2;
  int from = static_cast<int>(snapped(low, middle, grid));
  int to = static_cast<int>(snapped(high, middle, grid));
  // Both edges can round to the same pixel edge, as 2.6 and 3.3 both give 3. The span then becomes
  // the pixel that holds the middle, here 2 to 3, moved into the picture if need be.
  if (to <= from) {
    from = std::clamp(static_cast<int>(std::floor(middle * grid.scale)), 0, grid.side - 1);
    to = from + 1;
  }
  return {from, to};
}

// Pixels left to right and top to bottom, ends excluded, inside the picture.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Rounds outwards, so that a partly touched pixel is still sampled. A shape outside the picture
// gives an empty rect, which sample() passes over.
PixelRect clipped(double left, double top, double right, double bottom, const Grid& grid) {
  return {std::max(0, static_cast<int>(std::floor(left))),
          std::max(0, static_cast<int>(std::floor(top))),
          std::min(grid.side, static_cast<int>(std::ceil(right))),
          std::min(grid.side, static_cast<int>(std::ceil(bottom)))};
}

// Sets the samples inside `covers` (in pixels) of each pixel in `rect`.
template <typename Covers>
void sample(std::vector<SampleMask>& masks, const PixelRect& rect, const Grid& grid,
            const Covers& covers) {
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      SampleMask& mask = masks[static_cast<std::size_t>(y) * grid.side + x];
      for (int k = 0; k < kSamplesAcross * kSamplesAcross; ++k) {
        // The one must be 64 bits wide, as k runs to 63.
        const SampleMask bit = SampleMask{1} << k;
        if ((mask & bit) != 0) continue;
        // Samples sit at the centres of an 8x8 grid: k = 0 is 0.0625 into the pixel both ways and
        // k = 63 is 0.9375. The integer division below picks the sample's row.
        const double sample_x = x + (k % kSamplesAcross + 0.5) / kSamplesAcross;
        const double sample_y = y + (k / kSamplesAcross + 0.5) / kSamplesAcross;
        if (covers(sample_x, sample_y)) mask |= bit;
      }
    }
  }
}

void cover(std::vector<SampleMask>& masks, const Box& box, const Grid& grid) {
  const auto [left, right] = snapped_span(box.left, box.right, grid);
  const auto [top, bottom] = snapped_span(box.top, box.bottom, grid);
  // Taken after snapping and held to half the shorter side, so that neighbouring corners cannot
  // overlap.
  const double radius =
      std::min({box.corner * grid.scale, (right - left) / 2.0, (bottom - top) / 2.0});
  sample(masks, clipped(left, top, right, bottom, grid), grid, [&](double x, double y) {
    // How far the sample lies outside the box shrunk by the radius, zero within it. Both distances
    // are above zero only near a corner, and there the radius cuts the round. With radius 0 the
    // whole rect is covered.
    const double dx = std::max({left + radius - x, 0.0, x - (right - radius)});
    const double dy = std::max({top + radius - y, 0.0, y - (bottom - radius)});
    return dx * dx + dy * dy <= radius * radius;
  });
}

double distance_to_segment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double length_squared = dx * dx + dy * dy;
  // Where the nearest point lies from a to b, as 0 to 1. The clamp gives the line round ends, like
  // the round caps in the SVG. A segment of no length counts as its one point, which avoids
  // dividing by zero.
  const double along =
      length_squared == 0
          ? 0
          : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared, 0.0, 1.0);
  return std::hypot(p.x - (a.x + along * dx), p.y - (a.y + along * dy));
}

// A line of a pixel or less is drawn solid wherever it covers this share of a pixel, as the
// programs' own screens draw their curves: anti-aliased that thin, it fades into its ground.
constexpr double kSolidShare = 0.45;

void cover(std::vector<SampleMask>& masks, const Line& line, const Grid& grid) {
  const double width = line.width * grid.scale;
  const double reach = std::max(width, 1.0) / 2;
  const auto in_pixels = [&](const Point& point) {
    return Point{point.x * grid.scale, point.y * grid.scale};
  };
  // Must come before the next line, where size() - 1 would wrap around.
  if (line.points.empty()) return;
  const std::size_t last = line.points.size() - 1;
  // A line of one point is a dot: one segment of no length.
  for (std::size_t k = 0; k < std::max<std::size_t>(last, 1); ++k) {
    const Point a = in_pixels(line.points[k]);
    const Point b = in_pixels(line.points[std::min(k + 1, last)]);
    const PixelRect rect = clipped(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                                   std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach, grid);
    sample(masks, rect, grid, [&](double x, double y) {
      return distance_to_segment({x, y}, a, b) <= reach;
    });
  }
  if (width > 1) return;
  // A pixel needs 29 of its 64 samples, as 0.45 * 64 is 28.8. This hardens every mask, not just
  // those the line touched, so the masks must hold nothing but this line: pixels_of() clears them
  // for each shape.
  for (SampleMask& mask : masks) {
    mask = std::popcount(mask) >= kSolidShare * kCoverageSamples ? ~SampleMask{0} : 0;
  }
}

void cover(std::vector<SampleMask>& masks, const Polygon& polygon, const Grid& grid) {
  if (polygon.points.empty()) return;
  double left = polygon.points[0].x, right = left, top = polygon.points[0].y, bottom = top;
  for (const Point& point : polygon.points) {
    left = std::min(left, point.x);
    right = std::max(right, point.x);
    top = std::min(top, point.y);
    bottom = std::max(bottom, point.y);
  }
  const Point middle{(left + right) / 2, (top + bottom) / 2};
  std::vector<Point> corners;
  // Snapping each corner puts upright and level edges on pixel edges, while slanted ones stay
  // anti-aliased.
  for (const Point& point : polygon.points)
    corners.push_back({snapped(point.x, middle.x, grid), snapped(point.y, middle.y, grid)});
  const PixelRect rect = clipped(left * grid.scale - 1, top * grid.scale - 1,
                                 right * grid.scale + 1, bottom * grid.scale + 1, grid);
  sample(masks, rect, grid, [&](double x, double y) {
    int winding = 0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
      const Point& a = corners[k];
      const Point& b = corners[(k + 1) % corners.size()];
      // The sign tells which side of the edge the sample is on, so that only edges to its right
      // count. For the edge from (3, 0) to (3, 4), the sample (1, 2) gives 8 and adds one, while
      // (5, 2) gives -8 and adds none.
      const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
      // The edge's upper end is included and its lower end is not, so a corner shared by two edges
      // at the sample's height is not counted twice.
      if (a.y <= y && b.y > y && side > 0) ++winding;
      if (b.y <= y && a.y > y && side < 0) --winding;
    }
    return winding != 0;
  });
}

// Colour and alpha, premultiplied, from 0 to 1.
struct Paint {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
};

// Divides the colour by alpha, as the result is not premultiplied: white at half coverage, 0.5 in
// all four, gives 0x80FFFFFF.
std::uint32_t argb_of(const Paint& paint) {
  const auto channel = [](double value) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
  };
  const std::uint32_t alpha = channel(paint.alpha);
  if (alpha == 0) return 0;
  return alpha << 24 | channel(paint.red / paint.alpha) << 16 |
         channel(paint.green / paint.alpha) << 8 | channel(paint.blue / paint.alpha);
}

// ---- the SVG ----

std::string number(double value) {
  char text[32];
  // There are always two decimals, so stripping zeros stops at the point at the latest: 4.80
  // becomes 4.8 and 100.00 becomes 100. A tiny negative value ends as -0 and is shown as 0.
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown == "-0" ? "0" : shown;
}

std::string hex(Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
  return text;
}

std::string points(const std::vector<Point>& list) {
  std::string text;
  for (const Point& point : list) {
    if (!text.empty()) text += ' ';
    text += number(point.x) + "," + number(point.y);
  }
  return text;
}

// The SVG keeps the exact units; snapping to pixels is left to cover(). The overloads share a name
// so that std::visit in svg_of() can pick one by the shape's form.
std::string element(const Box& box, Colour colour) {
  std::string text = "<rect x=\"" + number(box.left) + "\" y=\"" + number(box.top) + "\" width=\"" +
                     number(box.right - box.left) + "\" height=\"" + number(box.bottom - box.top) +
                     "\"";
  if (box.corner > 0) text += " rx=\"" + number(box.corner) + "\"";
  return text + " fill=\"" + hex(colour) + "\"/>";
}

std::string element(const Line& line, Colour colour) {
  return "<polyline points=\"" + points(line.points) + "\" fill=\"none\" stroke=\"" + hex(colour) +
         "\" stroke-width=\"" + number(line.width) +
         "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}

// SVG closes a polygon and fills it by non-zero winding unless told otherwise, which agrees with
// cover().
std::string element(const Polygon& polygon, Colour colour) {
  return "<polygon points=\"" + points(polygon.points) + "\" fill=\"" + hex(colour) + "\"/>";
}

}  // namespace

const std::vector<Drawing>& program_drawings() {
  // Built on the first call and kept to the program's end, so the pointers that drawing_named()
  // gives stay good.
  static const std::vector<Drawing> drawings{kavel_drawing(), morav_drawing(), quorvel_drawing()};
  return drawings;
}

const Drawing* drawing_named(std::string_view name) {
  for (const Drawing& drawing : program_drawings())
    if (drawing.name == name) return &drawing;
  return nullptr;
}

std::vector<std::uint32_t> pixels_of(const Drawing& drawing, int side) {
  const Grid grid{side, side / kSide};
  const std::size_t count = static_cast<std::size_t>(side) * side;
  std::vector<Paint> paints(count);
  std::vector<SampleMask> masks(count);
  for (const Shape& shape : drawing.shapes) {
    // The masks are reused and sample() just adds bits, so the last shape's coverage has to go
    // first.
    std::fill(masks.begin(), masks.end(), 0);
    std::visit([&](const auto& form) { cover(masks, form, grid); }, shape.form);
    const Paint colour{shape.colour.red / 255.0, shape.colour.green / 255.0,
                       shape.colour.blue / 255.0, 1.0};
    for (std::size_t k = 0; k < count; ++k) {
      if (masks[k] == 0) continue;
      const double coverage = std::popcount(masks[k]) / kCoverageSamples;
      Paint& paint = paints[k];
      // Lays the shape over what is there. An empty pixel covered by a quarter gets alpha 0.25; a
      // later shape covering half of it makes that 0.25 * 0.5 + 0.5 = 0.625.
      paint.red = paint.red * (1 - coverage) + colour.red * coverage;
      paint.green = paint.green * (1 - coverage) + colour.green * coverage;
      paint.blue = paint.blue * (1 - coverage) + colour.blue * coverage;
      paint.alpha = paint.alpha * (1 - coverage) + coverage;
    }
  }
  std::vector<std::uint32_t> pixels(count);
  std::transform(paints.begin(), paints.end(), pixels.begin(), argb_of);
  return pixels;
}

std::string svg_of(const Drawing& drawing) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      number(kSide) + "\" height=\"" + number(kSide) + "\" viewBox=\"0 0 " + number(kSide) + " " +
      number(kSide) + "\">\n  <title>" + std::string(drawing.name) + "</title>\n";
  // SVG draws later elements on top, so the shapes must keep their order to match pixels_of().
  for (const Shape& shape : drawing.shapes) {
    text += "  ";
    text += std::visit([&](const auto& form) { return element(form, shape.colour); }, shape.form);
    text += "\n";
  }
  return text + "</svg>\n";
}

std::vector<ThemeFile> theme_files(const std::vector<int>& sides) {
  std::vector<ThemeFile> files;
  for (const Drawing& drawing : program_drawings()) {
    const std::string name(drawing.name);
    const std::string svg = svg_of(drawing);
    files.push_back({"scalable/apps/" + name + ".svg", {svg.begin(), svg.end()}});
    for (int side : sides) {
      const std::string folder = std::to_string(side) + "x" + std::to_string(side);
      files.push_back(
          {folder + "/apps/" + name + ".png",
           console::png_of(pixels_of(drawing, side).data(), side, side, console::PngAlpha::kKept)});
    }
  }
  return files;
}

std::string window_icon_source(const Drawing& drawing, const std::vector<int>& sides) {
  constexpr int kPixelsALine = 8;
  const std::string name(drawing.name);
  std::string text = "// " + name +
                     "'s window icon, drawn at build time by tools/draw_icons.cpp.\n"
                     "#include \"" +
                     name + "/window_icon.h\"\n\nnamespace " + name + " {\nnamespace {\n\n";
  std::string pictures;
  for (int side : sides) {
    // The name holds nothing but the side, so each side may be given once only: a repeat would
    // define the same array twice.
    const std::string array = "kSide" + std::to_string(side);
    text += "constexpr std::uint32_t " + array + "[] = {";
    const std::vector<std::uint32_t> pixels = pixels_of(drawing, side);
    for (std::size_t k = 0; k < pixels.size(); ++k) {
      char value[16];
      std::snprintf(value, sizeof value, "0x%08X,", static_cast<unsigned>(pixels[k]));
      text += (k % kPixelsALine == 0 ? "\n    " : " ") + std::string(value);
    }
    text += "\n};\n";
    // Collected apart because the list must follow every array it names.
    pictures += "    console::IconPicture{" + std::to_string(side) + ", " + array + "},\n";
  }
  return text + "constexpr console::IconPicture kPictures[] = {\n" + pictures +
         "};\n\n}  // namespace\n\nconst console::WindowIcon kWindowIcon{kPictures};\n\n}  // "
         "namespace " +
         name + "\n";
}

}  // namespace icons
