// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/picture_scale.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace console::picture {
namespace {

// The picture pixel under the centre of window pixel `at` of `size`: floor((at + 1/2) *
// picture / size), in integers.
std::vector<int> map_of(int size, int picture) {
  std::vector<int> map(static_cast<std::size_t>(std::max(size, 0)));
  for (int at = 0; at < size; ++at) {
    map[static_cast<std::size_t>(at)] = static_cast<int>((2LL * at + 1) * picture / (2LL * size));
  }
  return map;
}

Taps nearest_taps(const std::vector<int>& map) {
  Taps taps;
  taps.first = map;
  taps.count.assign(map.size(), 1);
  taps.weights.assign(map.size(), 256);
  for (std::size_t at = 0; at < map.size(); ++at) taps.offset.push_back(static_cast<int>(at));
  return taps;
}

// In units of 1 / (size * picture): window pixel `at` spans [at * picture, (at + 1) *
// picture), picture pixel k spans [k * size, (k + 1) * size). Weights are rounded on the
// running sum, so a window pixel's add up to 256 exactly.
Taps area_taps(int size, int picture) {
  Taps taps;
  const long long window_unit = picture;
  const long long picture_unit = size;
  for (int at = 0; at < size; ++at) {
    const long long begin = at * window_unit;
    const long long end = begin + window_unit;
    const int first = static_cast<int>(begin / picture_unit);
    const int last = static_cast<int>(std::min<long long>((end - 1) / picture_unit, picture - 1));
    taps.first.push_back(first);
    taps.count.push_back(last - first + 1);
    taps.offset.push_back(static_cast<int>(taps.weights.size()));
    long long covered = 0;
    int given = 0;
    for (int k = first; k <= last; ++k) {
      covered += std::min(end, (k + 1) * picture_unit) - std::max(begin, k * picture_unit);
      const int total = static_cast<int>((covered * 256 + window_unit / 2) / window_unit);
      taps.weights.push_back(static_cast<std::uint16_t>(total - given));
      given = total;
    }
  }
  return taps;
}

inline std::uint32_t blend(const std::uint32_t* pixels, int step, const std::uint16_t* weights,
                           int count) {
  std::uint32_t red_blue = 0;
  std::uint32_t green = 0;
  for (int tap = 0; tap < count; ++tap) {
    const std::uint32_t pixel = pixels[static_cast<std::ptrdiff_t>(tap) * step];
    red_blue += (pixel & 0xFF00FFu) * weights[tap];
    green += (pixel & 0x00FF00u) * weights[tap];
  }
  return 0xFF000000u | ((red_blue >> 8) & 0xFF00FFu) | ((green >> 8) & 0x00FF00u);
}

bool all_single(const Taps& taps) {
  return std::all_of(taps.count.begin(), taps.count.end(), [](int count) { return count == 1; });
}

void scale_rows_nearest(const ScaleMaps& maps, const std::uint32_t* picture, std::uint32_t* target,
                        int pitch, RowSpan rows) {
  const std::size_t width = maps.picture_column.size();
  int previous = -1;  // the picture row of the window row above, when it was just drawn
  for (int y = rows.first; y <= rows.last; ++y) {
    const int picture_row = maps.picture_row[static_cast<std::size_t>(y - maps.at.y)];
    std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch + maps.at.x;
    if (picture_row == previous) {
      // Most window rows repeat the row above: a plain copy.
      std::memcpy(out, out - pitch, width * sizeof(std::uint32_t));
      continue;
    }
    const std::uint32_t* in =
        picture + static_cast<std::ptrdiff_t>(picture_row) * maps.picture_width;
    for (std::size_t x = 0; x < width; ++x) out[x] = in[maps.picture_column[x]];
    previous = picture_row;
  }
}

// A window row blends at most two picture rows while the window is at least the picture's
// height, and those come in order: each picture row is scaled across once, into one of two
// buffers, and the window rows copy or blend them.
class RowsAcross {
 public:
  RowsAcross(const ScaleMaps& maps, const std::uint32_t* picture)
      : maps_(maps), picture_(picture), single_(all_single(maps.columns)) {
    for (auto& buffer : buffers_) buffer.resize(maps.columns.first.size());
  }

  const std::uint32_t* row(int k) {
    const std::size_t slot = static_cast<std::size_t>(k) & 1;
    if (rows_[slot] == k) return buffers_[slot].data();
    rows_[slot] = k;
    const Taps& across = maps_.columns;
    const std::uint32_t* in = picture_ + static_cast<std::ptrdiff_t>(k) * maps_.picture_width;
    std::uint32_t* out = buffers_[slot].data();
    const std::size_t width = buffers_[slot].size();
    if (single_) {
      for (std::size_t x = 0; x < width; ++x) out[x] = in[across.first[x]];
    } else {
      for (std::size_t x = 0; x < width; ++x) {
        out[x] =
            blend(in + across.first[x], 1,
                  &across.weights[static_cast<std::size_t>(across.offset[x])], across.count[x]);
      }
    }
    return out;
  }

 private:
  const ScaleMaps& maps_;
  const std::uint32_t* picture_;
  bool single_;
  std::array<std::vector<std::uint32_t>, 2> buffers_;
  std::array<int, 2> rows_{-1, -1};
};

void blend_two(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t upper_weight,
               std::uint32_t lower_weight, std::uint32_t* out, std::size_t width) {
  for (std::size_t x = 0; x < width; ++x) {
    const std::uint32_t a = upper[x];
    const std::uint32_t b = lower[x];
    const std::uint32_t red_blue = (a & 0xFF00FFu) * upper_weight + (b & 0xFF00FFu) * lower_weight;
    const std::uint32_t green = (a & 0x00FF00u) * upper_weight + (b & 0x00FF00u) * lower_weight;
    out[x] = 0xFF000000u | ((red_blue >> 8) & 0xFF00FFu) | ((green >> 8) & 0x00FF00u);
  }
}

void scale_rows_even(const ScaleMaps& maps, const std::uint32_t* picture, std::uint32_t* target,
                     int pitch, RowSpan rows) {
  const Taps& down = maps.rows;
  const std::size_t width = maps.columns.first.size();
  RowsAcross across(maps, picture);
  std::vector<std::uint32_t> red_blue;
  std::vector<std::uint32_t> green;
  for (int y = rows.first; y <= rows.last; ++y) {
    const auto at = static_cast<std::size_t>(y - maps.at.y);
    const int first = down.first[at];
    const int count = down.count[at];
    const std::uint16_t* weights = &down.weights[static_cast<std::size_t>(down.offset[at])];
    std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch + maps.at.x;
    if (count == 1) {
      std::memcpy(out, across.row(first), width * sizeof(std::uint32_t));
      continue;
    }
    if (count == 2) {
      const std::uint32_t* upper = across.row(first);
      blend_two(upper, across.row(first + 1), weights[0], weights[1], out, width);
      continue;
    }
    // A window shorter than the picture: many rows to a window row.
    red_blue.assign(width, 0);
    green.assign(width, 0);
    for (int tap = 0; tap < count; ++tap) {
      const std::uint32_t* in = across.row(first + tap);
      for (std::size_t x = 0; x < width; ++x) {
        red_blue[x] += (in[x] & 0xFF00FFu) * weights[tap];
        green[x] += (in[x] & 0x00FF00u) * weights[tap];
      }
    }
    for (std::size_t x = 0; x < width; ++x)
      out[x] = 0xFF000000u | ((red_blue[x] >> 8) & 0xFF00FFu) | ((green[x] >> 8) & 0x00FF00u);
  }
}

}  // namespace

Scaling scaling_named(std::optional<std::string_view> name) {
  return name == std::string_view("nearest") ? Scaling::kNearest : Scaling::kEven;
}

ScaleMaps scale_maps(Rect at, int picture_width, int picture_height, Scaling scaling) {
  ScaleMaps maps{at,
                 picture_width,
                 picture_height,
                 map_of(at.width, picture_width),
                 map_of(at.height, picture_height),
                 scaling,
                 Taps{},
                 Taps{}};
  if (scaling == Scaling::kNearest) {
    maps.columns = nearest_taps(maps.picture_column);
    maps.rows = nearest_taps(maps.picture_row);
  } else {
    maps.columns = area_taps(at.width, picture_width);
    maps.rows = area_taps(at.height, picture_height);
  }
  return maps;
}

RowSpan target_rows_of(const ScaleMaps& maps, int first, int last) {
  const Taps& rows = maps.rows;
  const auto size = static_cast<int>(rows.first.size());
  // The first window row whose last picture row reaches `first`, and the last whose first
  // picture row is no later than `last`: both move forward only.
  int top = 0;
  while (top < size && rows.first[top] + rows.count[top] - 1 < first) ++top;
  const auto after = std::upper_bound(rows.first.begin() + top, rows.first.end(), last);
  const int bottom = static_cast<int>(after - rows.first.begin()) - 1;
  if (top > bottom) return RowSpan{};
  return RowSpan{maps.at.y + top, maps.at.y + bottom};
}

void scale_rows(const ScaleMaps& maps, const std::uint32_t* picture, std::uint32_t* target,
                int pitch, RowSpan rows) {
  if (rows.empty()) return;
  if (maps.scaling == Scaling::kNearest) {
    scale_rows_nearest(maps, picture, target, pitch, rows);
  } else {
    scale_rows_even(maps, picture, target, pitch, rows);
  }
}

}  // namespace console::picture
