// SPDX-License-Identifier: GPL-2.0-or-later
// morav_test_pictures FOLDER: writes a title of our own for the end-to-end tests, as the two
// picture files morav reads ("morav.lgt" and "morav.lgb"). The upper half is a stair of
// colour bands (each 40 pixels wide, one band further every 25 rows), easy to tell by eye;
// the lower half changes colour from every pixel to the next, so a picture shifted, swapped
// or blurred by a single pixel fails the screenshot check.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "morav/picture_file.h"

namespace {

int upper_colour(int x, int y) { return (x / 40 + y / 25) % 16; }
int lower_colour(int x, int y) { return (x * 7 + y * 3) % 16; }

// The picture layout: width and height words, then per row the four plane blocks.
template <typename Colour>
std::vector<std::uint8_t> picture_data(Colour colour) {
  constexpr int kBlockBytes = morav::kPictureWidth / 8;
  std::vector<std::uint8_t> data = {static_cast<std::uint8_t>(morav::kPictureWidth & 0xFF),
                                    static_cast<std::uint8_t>(morav::kPictureWidth >> 8),
                                    static_cast<std::uint8_t>(morav::kPictureHeight & 0xFF),
                                    static_cast<std::uint8_t>(morav::kPictureHeight >> 8)};
  for (int y = 0; y < morav::kPictureHeight; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int byte = 0; byte < kBlockBytes; ++byte) {
        std::uint8_t bits = 0;
        for (int bit = 0; bit < 8; ++bit) {
          if ((colour(byte * 8 + bit, y) >> plane) & 1)
            bits |= static_cast<std::uint8_t>(0x80 >> bit);
        }
        data.push_back(bits);
      }
    }
  }
  return data;
}

bool write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: morav_test_pictures FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const bool written = write_file(folder / morav::kUpperPictureName,
                                  morav::picture_file_bytes(picture_data(upper_colour))) &&
                       write_file(folder / morav::kLowerPictureName,
                                  morav::picture_file_bytes(picture_data(lower_colour)));
  if (!written) {
    std::fprintf(stderr, "morav_test_pictures: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
