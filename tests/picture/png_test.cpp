// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

namespace console {
namespace {

// Checks the PNG writer by taking its output apart again and comparing it with the pixels that
// went in. chunks_of splits the bytes after the signature into chunks and checks each CRC; the
// test then reads the header fields, inflates the image data with zlib and compares it channel by
// channel. The same body runs with alpha dropped and with alpha kept, which changes the colour
// type and the bytes per pixel.
struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

// PNG stores its numbers with the highest byte first. The caller must make sure that four bytes
// remain from `at`.
std::uint32_t u32_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

// The chunks after the signature, each one's CRC checked.
std::vector<Chunk> chunks_of(const std::vector<std::uint8_t>& png) {
  std::vector<Chunk> chunks;
  std::size_t at = 8;
  // A chunk takes 12 bytes besides its data: 4 each for the length, the type and the CRC. IEND has
  // no data and is exactly that long.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = u32_at(png, at);
    Chunk chunk{std::string(png.begin() + at + 4, png.begin() + at + 8),
                std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length)};
    // The CRC covers the type and the data but not the length before them.
    const uLong crc = crc32(0L, png.data() + at + 4, 4 + length);
    EXPECT_EQ(u32_at(png, at + 8 + length), crc) << chunk.type << "'s CRC";
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  // Bytes left over after the last whole chunk would make this differ.
  EXPECT_EQ(at, png.size());
  return chunks;
}

struct AlphaCase {
  PngAlpha alpha;
  std::uint8_t colour_type;
  int channels;
};

class PngOfPixels : public testing::TestWithParam<AlphaCase> {};

TEST_P(PngOfPixels, DecodesBackToThePixels) {
  const AlphaCase& given = GetParam();
  constexpr int kWidth = 5;
  constexpr int kHeight = 3;
  std::vector<std::uint32_t> pixels;
  // Each channel grows by a step of its own, so swapped channels or misplaced pixels are noticed.
  // At the last pixel, 14, the sum is 0x4E6C8A: no channel carries into the next.
  for (int place = 0; place < kWidth * kHeight; ++place)
    pixels.push_back(static_cast<std::uint32_t>(place * 0x11) << 24 |
                     static_cast<std::uint32_t>(place * 0x010203 + 0x405060));
  const std::vector<std::uint8_t> png = png_of(pixels.data(), kWidth, kHeight, given.alpha);

  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
  const std::vector<Chunk> chunks = chunks_of(png);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].type, "IHDR");
  EXPECT_EQ(chunks[1].type, "IDAT");
  EXPECT_EQ(chunks[2].type, "IEND");
  const std::vector<std::uint8_t> header = chunks[0].data;
  ASSERT_EQ(header.size(), 13u);
  EXPECT_EQ(u32_at(header, 0), kWidth);
  EXPECT_EQ(u32_at(header, 4), kHeight);
  // After the two sizes come 8 bits per channel, the colour type, and zeros for the compression,
  // the filter method and no interlacing.
  EXPECT_EQ(std::vector<std::uint8_t>(header.begin() + 8, header.end()),
            (std::vector<std::uint8_t>{8, given.colour_type, 0, 0, 0}));

  // Each row begins with one filter byte, so five pixels take 16 bytes without alpha and 21 with
  // it.
  const int row_size = 1 + given.channels * kWidth;
  // The spare byte lets data that is one byte too long be inflated and then fail the size check
  // below.
  std::vector<std::uint8_t> rows(kHeight * row_size + 1);
  uLongf size = rows.size();
  ASSERT_EQ(uncompress(rows.data(), &size, chunks[1].data.data(), chunks[1].data.size()), Z_OK);
  ASSERT_EQ(size, rows.size() - 1);
  for (int y = 0; y < kHeight; ++y) {
    const std::uint8_t* row = &rows[static_cast<std::size_t>(y) * row_size];
    // Filter 0 leaves the bytes as they are, which is why they can be compared directly with the
    // pixels.
    EXPECT_EQ(row[0], 0) << "row " << y << "'s filter";
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t pixel = pixels[static_cast<std::size_t>(y * kWidth + x)];
      const std::uint8_t* channel = row + 1 + given.channels * x;
      EXPECT_EQ(channel[0], static_cast<std::uint8_t>(pixel >> 16));
      EXPECT_EQ(channel[1], static_cast<std::uint8_t>(pixel >> 8));
      EXPECT_EQ(channel[2], static_cast<std::uint8_t>(pixel));
      if (given.channels == 4) {
        EXPECT_EQ(channel[3], static_cast<std::uint8_t>(pixel >> 24));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DroppedOrKept, PngOfPixels,
                         testing::Values(AlphaCase{PngAlpha::kDropped, 2, 3},
                                         AlphaCase{PngAlpha::kKept, 6, 4}));

}  // namespace
}  // namespace console
