// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/png.h"

#include <zlib.h>

#include <stdexcept>

namespace console {
namespace {

constexpr std::uint8_t kColourTypeRgb = 2;
constexpr std::uint8_t kColourTypeRgba = 6;

// Appends the most significant byte first, as PNG requires whatever the host's byte order: 640
// becomes 00 00 02 80.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The array reference makes the compiler insist on a type of four letters plus the terminator,
// which is not copied.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5],
               const std::vector<std::uint8_t>& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers type and data but not the
  // length. An index also stays valid when the inserts reallocate the buffer.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> png_of(const std::uint32_t* pixels, int width, int height,
                                 PngAlpha alpha) {
  const std::size_t channels = alpha == PngAlpha::kKept ? 4 : 3;
  std::vector<std::uint8_t> rows;
  // Each row takes one filter byte plus its channels: 640x350 in RGB needs 350 * 1921 = 672350
  // bytes.
  rows.reserve(static_cast<std::size_t>(height) * (1 + channels * static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);  // no filter
    for (int x = 0; x < width; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y) * width + x];
      // Shifting the word gives R, G, B on any host, where copying its memory would depend on byte
      // order.
      rows.push_back(static_cast<std::uint8_t>(pixel >> 16));
      rows.push_back(static_cast<std::uint8_t>(pixel >> 8));
      rows.push_back(static_cast<std::uint8_t>(pixel));
      if (alpha == PngAlpha::kKept) rows.push_back(static_cast<std::uint8_t>(pixel >> 24));
    }
  }
  // The worst-case size goes in as the buffer's capacity; compress2 replaces it with the bytes
  // actually written, to which the buffer is then cut.
  uLongf packed_size = compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rows.data(), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("cannot compress the picture");
  packed.resize(packed_size);

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  put_u32(header, static_cast<std::uint32_t>(width));
  put_u32(header, static_cast<std::uint32_t>(height));
  const std::uint8_t colour_type = alpha == PngAlpha::kKept ? kColourTypeRgba : kColourTypeRgb;
  header.insert(header.end(), {8, colour_type, 0, 0, 0});  // deflate, no filter, no interlace
  // The order matters: readers need the header before the pixel data, and IEND closes the file
  // with a zero length and a checksum over its type alone.
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", {});
  return out;
}

}  // namespace console
