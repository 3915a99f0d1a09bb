// SPDX-License-Identifier: GPL-2.0-or-later
// psf_glyphs CP865_PSF CP850_PSF OUTPUT_CPP: writes the code page 437 glyph table of
// console/glyphs.h from two uncompressed 8x14 PSF1 fonts of Debian's console-data package.
// The cp865 font holds the classic shapes in code page order and differs from code page 437
// in three places only; those three are taken from the cp850 font, where the same shapes
// stand elsewhere.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kHeight = 14;
constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kFontSize = kHeaderSize + 256 * kHeight;

struct Replacement {
  int code;       // in code page 437
  int from_code;  // in the cp850 font
  const char* shape;
};
constexpr std::array kFromCp850{
    Replacement{0x9B, 0xBD, "cent sign"},
    Replacement{0x9D, 0xBE, "yen sign"},
    Replacement{0xAF, 0xAF, "right-pointing double angle quotation mark"},
};

bool read_font(const char* path, std::vector<std::uint8_t>& font) {
  std::ifstream file(path, std::ios::binary);
  font.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (font.size() < kFontSize || font[0] != 0x36 || font[1] != 0x04 || font[3] != kHeight) {
    std::fprintf(stderr, "psf_glyphs: %s is not an 8x14 PSF1 font of 256 glyphs\n", path);
    return false;
  }
  return true;
}

std::uint8_t row_of(const std::vector<std::uint8_t>& font, int code, int row) {
  return font[kHeaderSize + static_cast<std::size_t>(code) * kHeight +
              static_cast<std::size_t>(row)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: psf_glyphs CP865_PSF CP850_PSF OUTPUT_CPP\n");
    return 2;
  }
  std::vector<std::uint8_t> cp865;
  std::vector<std::uint8_t> cp850;
  if (!read_font(argv[1], cp865) || !read_font(argv[2], cp850)) return 1;

  std::array<std::array<std::uint8_t, kHeight>, 256> glyphs{};
  for (int code = 0; code < 256; ++code)
    for (int row = 0; row < kHeight; ++row) glyphs[code][row] = row_of(cp865, code, row);
  for (const Replacement& replacement : kFromCp850)
    for (int row = 0; row < kHeight; ++row)
      glyphs[replacement.code][row] = row_of(cp850, replacement.from_code, row);

  std::string out =
      "// Made by tools/psf_glyphs from Debian's console-data fonts; not to be edited.\n"
      "#include \"console/glyphs.h\"\n\nnamespace console {\n\n"
      "const std::array<Glyph, 256>& cp437_glyphs() {\n"
      "  static constexpr std::array<Glyph, 256> kGlyphs{{\n";
  char text[16];
  for (int code = 0; code < 256; ++code) {
    out += "      {{";
    for (int row = 0; row < kHeight; ++row) {
      std::snprintf(text, sizeof text, "0x%02X%s", glyphs[code][row],
                    row + 1 < kHeight ? ", " : "");
      out += text;
    }
    std::snprintf(text, sizeof text, "}},  // %02X\n", code);
    out += text;
  }
  out += "  }};\n  return kGlyphs;\n}\n\n}  // namespace console\n";
  std::ofstream file(argv[3], std::ios::binary);
  file << out;
  return file ? 0 : 1;
}
