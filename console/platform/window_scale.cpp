#include "console/platform/window_scale.h"

#include <algorithm>
#include <cstring>

namespace console::window {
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

}  // namespace

ScaleMaps scale_maps(Rect at, int picture_width, int picture_height) {
  return ScaleMaps{at, picture_width, picture_height, map_of(at.width, picture_width),
                   map_of(at.height, picture_height)};
}

RowRange window_rows_of(const ScaleMaps& maps, int first, int last) {
  const auto& rows = maps.picture_row;
  const auto begin = std::lower_bound(rows.begin(), rows.end(), first);
  const auto end = std::upper_bound(begin, rows.end(), last);
  if (begin == end) return RowRange{};
  return RowRange{maps.at.y + static_cast<int>(begin - rows.begin()),
                  maps.at.y + static_cast<int>(end - rows.begin()) - 1};
}

void scale_rows(const ScaleMaps& maps, const std::uint32_t* picture, std::uint32_t* target,
                int pitch, RowRange rows) {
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

}  // namespace console::window
