// SPDX-License-Identifier: GPL-2.0-or-later
// The picture formats a terminal takes: sixel read back with libsixel's decoder, kitty's
// payload unpacked, the half-block characters as the terminal receives them.
#include "console/platform/terminal/terminal_picture_encoders.h"

#include <gtest/gtest.h>
#include <sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/graphics_screen.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"

namespace console::terminal {
namespace {

// Sends small pictures and screens through the encoders and compares what a terminal would make of
// the output with what went in. Pictures hold colour numbers 0 to 15, which a Colours table turns
// into red, green and blue; sixel and kitty output is unpacked and compared pixel by pixel with
// that table. The character path has two steps tested apart: a graphics page and its text grid
// become cells, then a line of cells becomes text with colour codes. The last tests cover the
// choice of scale, block symbols and colour depth. This table is the standard palette, which most
// expectations rest on.
const Colours kStandard = colours_of(kStandardPalette);

// Calls `colour` row by row from the top left, so a function that keeps state, like the noise
// below, gives the same picture each time. Its results must be 0 to 15, since they index tables of
// 16 colours.
ScaledPicture picture_of(int width, int height, const std::function<int(int, int)>& colour) {
  ScaledPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      picture.pixels.push_back(static_cast<std::uint8_t>(colour(x, y)));
  }
  return picture;
}

// Neither coordinate is checked; x and y must lie inside the picture.
int at(const ScaledPicture& picture, int x, int y) {
  return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

TEST(PictureEncoders, ColoursAreThoseOfTheAdapterValues) {
  const Colours standard = {
      Colour{0x00, 0x00, 0x00}, Colour{0x00, 0x00, 0xAA}, Colour{0x00, 0xAA, 0x00},
      Colour{0x00, 0xAA, 0xAA}, Colour{0xAA, 0x00, 0x00}, Colour{0xAA, 0x00, 0xAA},
      Colour{0xAA, 0x55, 0x00},  // brown
      Colour{0xAA, 0xAA, 0xAA}, Colour{0x55, 0x55, 0x55}, Colour{0x55, 0x55, 0xFF},
      Colour{0x55, 0xFF, 0x55}, Colour{0x55, 0xFF, 0xFF}, Colour{0xFF, 0x55, 0x55},
      Colour{0xFF, 0x55, 0xFF}, Colour{0xFF, 0xFF, 0x55}, Colour{0xFF, 0xFF, 0xFF},
  };
  for (std::size_t number = 0; number < standard.size(); ++number)
    EXPECT_EQ(kStandard[number], standard[number]) << "colour " << number;
  Palette changed = kStandardPalette;
  // A palette entry is an adapter value, not a colour number: 0x01 in entry 0 makes colour 0 look
  // as colour 1 does in the standard palette.
  changed[0] = 0x01;
  EXPECT_EQ(colours_of(changed)[0], (Colour{0, 0, 0xAA}));
}

// ---- sixel ----

struct Decoded {
  int width = 0;
  int height = 0;
  // Row by row from the top left; an unpainted pixel is entered as black so that positions stay
  // right.
  std::vector<Colour> pixels;
  int unpainted = 0;  // pixels no colour covers
};

// A failed decode is reported and gives an empty result of width 0, so callers assert the size
// before they index the pixels. The checks in here are EXPECT because an ASSERT cannot be used in
// a function that returns a value.
Decoded decoded_sixel(const std::string& text) {
  sixel_allocator_t* allocator = nullptr;
  EXPECT_TRUE(SIXEL_SUCCEEDED(sixel_allocator_new(&allocator, nullptr, nullptr, nullptr, nullptr)));
  // The decoder takes a pointer to bytes it may change, so it gets a copy and not the const text.
  std::vector<unsigned char> bytes(text.begin(), text.end());
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0;
  int height = 0;
  int colours = 0;
  Decoded decoded;
  const SIXELSTATUS status = sixel_decode_raw(bytes.data(), static_cast<int>(bytes.size()), &pixels,
                                              &width, &height, &palette, &colours, allocator);
  EXPECT_TRUE(SIXEL_SUCCEEDED(status)) << sixel_helper_format_error(status);
  if (SIXEL_SUCCEEDED(status)) {
    decoded.width = width;
    decoded.height = height;
    for (int at = 0; at < width * height; ++at) {
      const int index = pixels[at];
      // The decoder gives one palette index for each pixel. An index past the colours it knows
      // means that no sixel covered the pixel, which would let the old screen show through.
      if (index >= colours) {
        ++decoded.unpainted;
        decoded.pixels.push_back(Colour{});
        continue;
      }
      decoded.pixels.push_back(
          Colour{palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]});
    }
  }
  // Both buffers came from the allocator, so they go back to it before the reference to it is
  // given up.
  sixel_allocator_free(allocator, pixels);
  sixel_allocator_free(allocator, palette);
  sixel_allocator_unref(allocator);
  return decoded;
}

// Sixel colours are whole percents: a channel comes back within 1 of what was sent.
bool near(Colour a, Colour b) {
  // For example 0x55 is 85 of 255, or 33.3 percent; sent as 33 percent it comes back as about 84.
  return std::abs(a.red - b.red) <= 1 && std::abs(a.green - b.green) <= 1 &&
         std::abs(a.blue - b.blue) <= 1;
}

struct SixelCase {
  const char* name;
  ScaledPicture picture;
  // Both ends are included, and the decoded picture starts at `first`, not at row 0 of the source.
  RowSpan rows;
  const char* raster;  // the raster attributes: aspect 1:1 and the exact size
};

TEST(PictureEncoders, SixelDecodesBackToThePicture) {
  // Lengths 3 and 4 lie on either side of the point where a sixel repeat pays: "!3" and a
  // character is as long as three characters, "!4" and a character is shorter than four.
  const auto runs = [](int x, int y) {
    // Runs of 3 and 4 pixels along a row, a run of 3 of colour 0 among them; the rows
    // differ so that a band holds several colours in one column.
    static constexpr int kRow[] = {9, 9, 9, 12, 12, 12, 12, 0, 0, 0, 14, 14, 14, 14};
    // Odd rows are mirrored, so column 0 has colour 9 on even rows and 14 on odd ones. The 13 ties
    // this to a picture 14 wide.
    return y % 2 == 0 ? kRow[x] : kRow[13 - x];
  };
  // A sixel band is 6 rows high. 12 rows fill two bands, 8 leave 2 over, and rows 4 to 11 start in
  // the middle of a source band, so the bands must be counted from the first row asked for.
  const SixelCase cases[] = {
      {"all 16 colours", picture_of(16, 12, [](int x, int y) { return (x + y) % 16; }),
       RowSpan{0, 11}, "\"1;1;16;12"},
      {"a last band of 2 rows", picture_of(16, 8, [](int x, int y) { return (x * y + x) % 16; }),
       RowSpan{0, 7}, "\"1;1;16;8"},
      {"runs of 3 and 4", picture_of(14, 6, runs), RowSpan{0, 5}, "\"1;1;14;6"},
      {"rows 4 to 11 of 12", picture_of(16, 12, [](int x, int y) { return (x + 2 * y) % 16; }),
       RowSpan{4, 11}, "\"1;1;16;8"},
      // Fewer rows than a band: they start at the top all the same.
      {"rows 10 and 11 of 12", picture_of(16, 12, [](int x, int y) { return (x + 5 * y) % 16; }),
       RowSpan{10, 11}, "\"1;1;16;2"},
      {"one row", picture_of(16, 1, [](int x, int) { return 15 - x; }), RowSpan{0, 0},
       "\"1;1;16;1"},
  };
  for (const auto& [name, picture, rows, raster] : cases) {
    SCOPED_TRACE(name);
    const std::string text = sixel_of(picture, rows, kStandard);
    // This has to stop the test on a text shorter than two characters, since the size - 2 below
    // would wrap around.
    ASSERT_EQ(text.substr(0, 2), "\x1bP");
    EXPECT_EQ(text.substr(text.size() - 2), "\x1b\\");
    EXPECT_NE(text.find(raster), std::string::npos) << text;
    const Decoded decoded = decoded_sixel(text);
    EXPECT_EQ(decoded.unpainted, 0);
    ASSERT_EQ(decoded.width, picture.width);
    ASSERT_EQ(decoded.height, rows.last - rows.first + 1);
    for (int y = 0; y < decoded.height; ++y) {
      for (int x = 0; x < decoded.width; ++x) {
        const Colour got = decoded.pixels[static_cast<std::size_t>(y * decoded.width + x)];
        // Decoded row 0 is the first row asked for: with rows 10 and 11 it is compared with row 10
        // of the picture.
        const Colour wanted = kStandard[static_cast<std::size_t>(at(picture, x, rows.first + y))];
        ASSERT_TRUE(near(got, wanted))
            << x << "," << y << ": " << int{got.red} << " " << int{got.green} << " "
            << int{got.blue} << " for " << int{wanted.red} << " " << int{wanted.green} << " "
            << int{wanted.blue};
      }
    }
  }
}

TEST(PictureEncoders, SixelPaintsEveryPixelInThePalettesColours) {
  // Colour 0 shown as blue: its pixels are painted blue, not left as they were.
  Palette palette = kStandardPalette;
  palette[0] = 0x01;
  const Colours colours = colours_of(palette);
  // The left half is colour 0 and the right half 15, so the first pixel of the 8 x 6 = 48 tests
  // the changed colour and the last one the bright white.
  const ScaledPicture picture = picture_of(8, 6, [](int x, int) { return x < 4 ? 0 : 15; });
  const std::string text = sixel_of(picture, RowSpan{0, 5}, colours);
  // No background selector of 1 (which keeps the pixels a colour leaves out).
  const std::string parameters = text.substr(2, text.find('q') - 2);
  // The parameters stand between "\x1bP" and 'q', and the second one is the background selector.
  // Without a semicolon there is none, and nothing to check.
  const std::size_t semicolon = parameters.find(';');
  if (semicolon != std::string::npos) {
    EXPECT_NE(parameters.substr(semicolon + 1, 1), "1");
  }
  const Decoded decoded = decoded_sixel(text);
  EXPECT_EQ(decoded.unpainted, 0);
  ASSERT_EQ(decoded.pixels.size(), 48u);
  EXPECT_TRUE(near(decoded.pixels[0], Colour{0, 0, 0xAA}));
  EXPECT_TRUE(near(decoded.pixels[47], Colour{0xFF, 0xFF, 0xFF}));
}

// ---- kitty ----

struct Chunk {
  // The text between "\x1b_G" and the semicolon.
  std::string keys;
  // A piece of the base64 text; only the pieces joined in order are sure to decode.
  std::string payload;
};

// The APC sequences of `text`, which holds nothing else.
std::vector<Chunk> chunks_of(const std::string& text) {
  std::vector<Chunk> chunks;
  std::size_t at = 0;
  while (at < text.size()) {
    EXPECT_EQ(text.compare(at, 3, "\x1b_G"), 0) << "at " << at;
    const std::size_t semicolon = text.find(';', at);
    const std::size_t end = text.find("\x1b\\", at);
    // A chunk that lacks its semicolon would find the one of the next chunk, so a semicolon behind
    // the end counts as missing too.
    if (semicolon == std::string::npos || end == std::string::npos || semicolon > end) {
      ADD_FAILURE() << "a chunk without keys and payload at " << at;
      break;
    }
    chunks.push_back(Chunk{text.substr(at + 3, semicolon - at - 3),
                           text.substr(semicolon + 1, end - semicolon - 1)});
    // Goes past the two characters of the terminator. Anything between two sequences then fails
    // the check for "\x1b_G" on the next round.
    at = end + 2;
  }
  return chunks;
}

// Collects 6 bits a digit and gives out a byte as soon as 8 are there. For "TW", 19 and 22, value
// is 19 * 64 + 22 = 1238 with 12 bits; shifted right by 4 that is 77, 'M', and 4 bits wait for the
// next digit.
std::vector<unsigned char> base64_decoded(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<unsigned char> bytes;
  unsigned value = 0;
  int bits = 0;
  for (const char digit : text) {
    if (digit == '=') break;
    const std::size_t index = digits.find(digit);
    EXPECT_NE(index, std::string::npos) << "not base64: " << digit;
    // Old bits pushed out at the top do no harm: value is unsigned, fewer than 8 bits are waiting
    // before a digit is added, and the byte is masked when taken.
    value = (value << 6) | static_cast<unsigned>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<unsigned char>((value >> bits) & 0xFF));
    }
  }
  return bytes;
}

std::vector<unsigned char> inflated(const std::vector<unsigned char>& packed, std::size_t size) {
  std::vector<unsigned char> bytes(size + 1);  // room for one byte too many
  // uncompress reads the room from `length` and writes back the number of bytes it made. With the
  // spare byte, data one byte too long shows as a wrong size in the caller's comparison.
  uLongf length = static_cast<uLongf>(bytes.size());
  EXPECT_EQ(uncompress(bytes.data(), &length, packed.data(), static_cast<uLong>(packed.size())),
            Z_OK);
  bytes.resize(length);
  return bytes;
}

// The bytes a 24-bit picture must unpack to: red, green and blue for each pixel, both end rows
// included. The colours come from kStandard, so the picture under test must be encoded with it
// too.
std::vector<unsigned char> rgb_of(const ScaledPicture& picture, RowSpan rows) {
  std::vector<unsigned char> rgb;
  for (int y = rows.first; y <= rows.last; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Colour colour = kStandard[static_cast<std::size_t>(at(picture, x, y))];
      rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
    }
  }
  return rgb;
}

std::string payload_of(const std::vector<Chunk>& chunks) {
  std::string payload;
  for (const Chunk& chunk : chunks) payload += chunk.payload;
  return payload;
}

TEST(PictureEncoders, KittyTakesTheRowsAsCompressedRgbInOneChunk) {
  const ScaledPicture picture = picture_of(16, 12, [](int x, int y) { return (x + y) % 16; });
  // The height key follows the rows sent, not the picture: rows 4 to 11 give v=8 though the
  // picture has 12. i is the number passed last, and q=2 keeps the terminal from answering, as an
  // answer would arrive among the typed keys.
  const struct {
    RowSpan rows;
    const char* keys;
  } cases[] = {
      {{0, 11}, "a=T,f=24,s=16,v=12,o=z,q=2,C=1,i=7,p=1,m=0"},
      {{4, 11}, "a=T,f=24,s=16,v=8,o=z,q=2,C=1,i=7,p=1,m=0"},
  };
  for (const auto& [rows, keys] : cases) {
    const auto chunks = chunks_of(kitty_of(picture, rows, kStandard, 7));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].keys, keys);
    const auto rgb = rgb_of(picture, rows);
    EXPECT_EQ(inflated(base64_decoded(chunks[0].payload), rgb.size()), rgb);
  }
}

TEST(PictureEncoders, KittyTakesALargePictureInChunksOf4096) {
  // Noise, so that the payload stays large after compression.
  unsigned seed = 12345;
  // The lambda keeps its state in `seed`; the fixed start makes the payload the same on each run.
  const ScaledPicture picture = picture_of(300, 200, [&](int, int) {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after a few steps,
    // and repeats would compress well.
    return static_cast<int>((seed >> 16) % 16);
  });
  const auto chunks = chunks_of(kitty_of(picture, RowSpan{0, 199}, kStandard, 3));
  // At least three chunks are needed to have a first, a middle and a last. 60,000 pixels of 4
  // random bits hold 30,000 bytes, or 40,000 base64 digits, which makes about ten chunks.
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks.front().keys, "a=T,f=24,s=300,v=200,o=z,q=2,C=1,i=3,p=1,m=1");
  // Only the first chunk carries the picture's description. The later ones say whether more
  // follows, m=1 or m=0, and repeat q=2.
  for (std::size_t at = 1; at + 1 < chunks.size(); ++at) EXPECT_EQ(chunks[at].keys, "q=2,m=1");
  EXPECT_EQ(chunks.back().keys, "q=2,m=0");
  for (std::size_t at = 0; at + 1 < chunks.size(); ++at)
    EXPECT_EQ(chunks[at].payload.size(), 4096u) << "chunk " << at;
  EXPECT_LE(chunks.back().payload.size(), 4096u);
  const auto rgb = rgb_of(picture, RowSpan{0, 199});
  // The chunks are joined before decoding, since they are cuts of one compressed stream.
  EXPECT_EQ(inflated(base64_decoded(payload_of(chunks)), rgb.size()), rgb);
}

TEST(PictureEncoders, KittyDeletesEveryPicture) {
  // The capital A also has the terminal free the stored picture data; a small one would only take
  // the pictures off the screen.
  EXPECT_EQ(kitty_delete_all(), "\x1b_Ga=d,d=A\x1b\\");
}

// ---- characters ----

std::vector<CharacterCell> black_cells() {
  // A cell left as it is made counts as an upper half block with colour 0 above and below; the
  // expected lines below rely on that.
  return std::vector<CharacterCell>(static_cast<std::size_t>(kRows * kColumns));
}

// The half block is three bytes in UTF-8, so it is appended as a string; a std::string of a
// repeated char could not hold it.
std::string blocks(int count) {
  std::string text;
  for (int at = 0; at < count; ++at) text += "\u2580";
  return text;
}

TEST(PictureEncoders, ALineSetsItsColoursWhereTheyChange) {
  // Line 1: red over blue twice, a white A on black, black blocks to the end.
  auto cells = black_cells();
  cells[80] = CharacterCell{U'\u2580', 4, 1};
  cells[81] = CharacterCell{U'\u2580', 4, 1};
  cells[82] = CharacterCell{U'A', 15, 0};
  // Only the colour that changes is sent. From the white A on black to black blocks on black the
  // background stays, so just the foreground code appears, and 80 - 3 = 77 blocks follow without
  // another code. Each line ends with a reset.
  const struct {
    ColourDepth depth;
    std::string expected;
  } cases[] = {
      {ColourDepth::kDirect, "\x1b[38;2;170;0;0;48;2;0;0;170m" + blocks(2) +
                                 "\x1b[38;2;255;255;255;48;2;0;0;0mA\x1b[38;2;0;0;0m" + blocks(77) +
                                 "\x1b[0m"},
      {ColourDepth::k256, "\x1b[38;5;124;48;5;19m" + blocks(2) +
                              "\x1b[38;5;231;48;5;16mA\x1b[38;5;16m" + blocks(77) + "\x1b[0m"},
      {ColourDepth::k16,
       "\x1b[31;44m" + blocks(2) + "\x1b[97;40mA\x1b[30m" + blocks(77) + "\x1b[0m"},
  };
  for (const auto& [depth, expected] : cases)
    EXPECT_EQ(character_line(cells, 1, kStandard, depth), expected);
  // Line 0 is all black: its colours once.
  EXPECT_EQ(character_line(cells, 0, kStandard, ColourDepth::k16),
            "\x1b[30;40m" + blocks(80) + "\x1b[0m");
}

TEST(PictureEncoders, LessColourfulTerminalsGetTheNearestColours) {
  // The xterm cube and greys for 256; for 16 the terminal's order (red, green, blue where the
  // PC counts blue first), bright ones from 90.
  const int in_256[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  const int in_16[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int colour = 0; colour < 16; ++colour) {
    auto cells = black_cells();
    // The top colour is the foreground of a half block; the bottom stays 0, so the background part
    // of the code is the same for each colour.
    for (int at = 0; at < kColumns; ++at)
      cells[static_cast<std::size_t>(at)].top = static_cast<std::uint8_t>(colour);
    const std::string start_256 = "\x1b[38;5;" + std::to_string(in_256[colour]) + ";48;5;16m";
    EXPECT_EQ(character_line(cells, 0, kStandard, ColourDepth::k256).substr(0, start_256.size()),
              start_256)
        << colour;
    const std::string start_16 = "\x1b[" + std::to_string(in_16[colour]) + ";40m";
    EXPECT_EQ(character_line(cells, 0, kStandard, ColourDepth::k16).substr(0, start_16.size()),
              start_16)
        << colour;
  }
  // A changed palette: colour 1 shown as bright white.
  Palette palette = kStandardPalette;
  // The code follows the colour shown, not the number: colour 1 would be 34, but shown as white it
  // is 97, and 107 as a background.
  palette[1] = 0x3F;
  auto cells = black_cells();
  cells[0] = CharacterCell{U'\u2580', 1, 1};
  EXPECT_EQ(character_line(cells, 0, colours_of(palette), ColourDepth::k16).substr(0, 9),
            "\x1b[97;107m");
}

class CharacterPicture : public ::testing::Test {
 protected:
  // Sets up what each test starts from: the table of code page characters and a console already in
  // the 640 x 350 mode, where a cell is 8 x 14 pixels.
  CharacterPicture() {
    for (int code = 0; code < 256; ++code)
      characters_[static_cast<std::size_t>(code)] =
          cp437_to_unicode(static_cast<std::uint8_t>(code));
    console_.set_screen_mode(ScreenMode::Graphics640x350, 0, 0);
  }

  // Row and column 1-based, as the console counts them.
  CharacterCell cell(int row, int column) {
    // The whole page is converted afresh on each call, so a test can draw, look and draw again.
    const auto cells =
        character_picture(console_.graphics().page(0), console_.screen(), characters_);
    // Row 3, column 10 is index 2 * 80 + 9 = 169.
    return cells[static_cast<std::size_t>((row - 1) * kColumns + column - 1)];
  }

  // Must stay above console_, which is built with it: members are made in the order they are
  // declared and destroyed in reverse.
  ScriptedPlatform platform_;
  TextConsole console_{platform_, "character_picture_test"};
  std::array<char32_t, 256> characters_{};
};

TEST_F(CharacterPicture, TextOnTheGraphicsScreenIsItsCharacters) {
  console_.set_color(14);
  console_.move_cursor(3, 10);
  console_.print_text("H\x82");  // cp437 0x82 is e acute
  EXPECT_EQ(cell(3, 10), (CharacterCell{U'H', 14, 0}));
  EXPECT_EQ(cell(3, 11), (CharacterCell{U'\u00e9', 14, 0}));
  // Nothing drawn: the grid's space.
  EXPECT_EQ(cell(20, 40), (CharacterCell{U' ', 0, 0}));
}

TEST_F(CharacterPicture, ALineThroughALabelTurnsItBackIntoBlocks) {
  console_.set_color(14);
  console_.move_cursor(3, 10);
  // The second H is the control: the lines below end at x = 79, so column 11 must still be read as
  // a letter.
  console_.print_text("HH");
  // Cell row 3 covers pixel rows 28..41, its upper half 28..34; column 10 pixels 72..79.
  for (int y = 29; y <= 33; ++y) console_.draw_line(72, y, 79, y, 4);
  // The lines fill 5 of the 7 upper rows, so 40 of 56 pixels are colour 4 and win the upper half.
  // The lower half holds only what is left of the letter, in 14.
  EXPECT_EQ(cell(3, 10), (CharacterCell{U'\u2580', 4, 14}));
  EXPECT_EQ(cell(3, 11), (CharacterCell{U'H', 14, 0}));
}

TEST_F(CharacterPicture, AThinLineShowsInItsHalf) {
  // Cell row 10 covers pixel rows 126..139: 136 is in its lower half. Column 40 is 312..319.
  console_.draw_line(0, 136, 639, 136, 4);
  EXPECT_EQ(cell(10, 40), (CharacterCell{U'\u2580', 0, 4}));
  // One pixel is enough; where colours share a half, the most drawn wins.
  console_.set_pixel(44, 12 * 14 + 2, 2);
  EXPECT_EQ(cell(13, 6), (CharacterCell{U'\u2580', 2, 0}));
  // 3 pixels of colour 2 against 5 of colour 9 in the upper half of row 2, column 41.
  console_.draw_line(320, 14, 322, 14, 2);
  console_.draw_line(323, 14, 327, 14, 9);
  EXPECT_EQ(cell(2, 41), (CharacterCell{U'\u2580', 9, 0}));
  // Drawn as much: the lower number, whichever came first.
  console_.draw_line(328, 14, 331, 14, 9);
  // 4 pixels each: 9 was drawn first and is on the left, yet 2 must win.
  console_.draw_line(332, 14, 335, 14, 2);
  EXPECT_EQ(cell(2, 42), (CharacterCell{U'\u2580', 2, 0}));
}

TEST(PictureEncoders, TextDrawnOutsideTheGridIsReadAsCharactersWhenPrintableAscii) {
  // The page shows glyphs the grid does not hold (drawn over since, or part of a picture):
  // printable ASCII reads as its character, a box-drawing piece stays blocks, since pieces
  // of the chart's lines would match those.
  auto screen = std::make_unique<GraphicsScreen>();
  screen->paint_cell(1, 1, 'A', 3);
  screen->paint_cell(1, 2, 0xC4, 3);  // a horizontal box line
  ScreenState text;
  // The grid says B where the page shows A, so reading A proves that the page decides.
  text.at(1, 1).character = 'B';
  std::array<char32_t, 256> characters{};
  for (int code = 0; code < 256; ++code)
    characters[static_cast<std::size_t>(code)] = cp437_to_unicode(static_cast<std::uint8_t>(code));
  const auto cells = character_picture(screen->page(0), text, characters);
  EXPECT_EQ(cells[0], (CharacterCell{U'A', 3, 0}));
  EXPECT_EQ(cells[1].character, U'\u2580');
}

TEST(PictureEncoders, ATerminalWithoutColoursGetsNoColourCodes) {
  // Line 1: blocks drawn in their upper half, lower half, both and neither; a white A on
  // black; a space on blue (a pixel block where the locale has no half blocks).
  auto cells = black_cells();
  cells[80] = CharacterCell{U'\u2580', 4, 0};
  cells[81] = CharacterCell{U'\u2580', 0, 1};
  cells[82] = CharacterCell{U'\u2580', 15, 1};
  cells[83] = CharacterCell{U'\u2580', 0, 0};
  cells[84] = CharacterCell{U'A', 15, 0};
  cells[85] = CharacterCell{U' ', 1, 1};
  // Each symbol shows which halves are drawn: upper, lower, both, none. The space on blue has no
  // ink to show, so it is reversed, and the reversal is switched off again before the 80 - 6 = 74
  // blank cells.
  EXPECT_EQ(character_line(cells, 1, kStandard, ColourDepth::kNone),
            "\u2580\u2584\u2588 A\x1b[7m \x1b[27m" + std::string(74, ' ') + "\x1b[0m");
  // A palette that shows colour 4 as colour 0 does: nothing drawn there.
  Palette palette = kStandardPalette;
  // What counts as drawn is decided by the colour shown, not by the number, so cell 80 turns
  // blank. The four bytes compared are that space and the three of the lower half block.
  palette[4] = palette[0];
  EXPECT_EQ(character_line(cells, 1, colours_of(palette), ColourDepth::kNone).substr(0, 4),
            " \u2584");
}

// ---- characters in a larger terminal ----

// Cells `count` cells from (line, column) of a picture `width` cells wide: their characters,
// and their colours as a hex digit each, foreground then background.
std::string characters_at(const std::vector<CharacterCell>& cells, int width, int line, int column,
                          int count) {
  std::string text;
  for (int at = column; at < column + count; ++at)
    append_utf8(text, cells[static_cast<std::size_t>(line * width + at)].character);
  return text;
}
// For a block symbol `top` is the colour of its lit parts and `bottom` that of the rest, so "41"
// is red lit on blue.
std::string colours_at(const std::vector<CharacterCell>& cells, int width, int line, int column,
                       int count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (int at = column; at < column + count; ++at) {
    const CharacterCell& cell = cells[static_cast<std::size_t>(line * width + at)];
    if (!text.empty()) text += ' ';
    text += kDigits[cell.top & 15];
    text += kDigits[cell.bottom & 15];
  }
  return text;
}

TEST(PictureEncoders, TwiceAsLargeEachModelCellIsTwoByTwoCellsOfBlockSymbols) {
  // Model cell row 1, column 3 (pixels 24..31 by 14..27) and the one right of it are
  // terminal lines 2..3, columns 6..9; a terminal cell covers 4x7 pixels, a quadrant 2x3
  // above 2x4, a sextant 2x2, 2x2 and 2x3 in the upper cell.
  struct Case {
    const char* what;
    BlockSymbols symbols;
    // Gets an empty page and an empty grid. Drawing touches only the page; a case about text must
    // fill in the grid itself.
    std::function<void(GraphicsScreen&, ScreenState&)> draw;
    std::array<const char*, 2> characters;  // lines 2 and 3, columns 6..9
    std::array<const char*, 2> colours;
  };
  // Both corners are included. The cases hold this by reference, so it has to outlive them.
  const auto fill = [](GraphicsScreen& screen, int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y) screen.draw_line(x1, y, x2, y, colour);
  };
  const Case cases[] = {
      {"a line along the top of a cell row lights the upper quadrants",
       BlockSymbols::kQuadrants,
       [](GraphicsScreen& screen, ScreenState&) { screen.draw_line(24, 14, 39, 14, 4); },
       {"\u2580\u2580\u2580\u2580", "    "},
       {"40 40 40 40", "00 00 00 00"}},
      {"a line one pixel wide lights the quadrants it runs through",
       BlockSymbols::kQuadrants,
       [](GraphicsScreen& screen, ScreenState&) { screen.draw_line(25, 14, 25, 27, 2); },
       {"\u258C   ", "\u258C   "},
       {"20 00 00 00", "20 00 00 00"}},
      {"one pixel lights its quadrant alone",
       BlockSymbols::kQuadrants,
       [](GraphicsScreen& screen, ScreenState&) { screen.set_pixel(31, 27, 12); },
       {"    ", " \u2597  "},
       {"00 00 00 00", "00 c0 00 00"}},
      {"the grid's text stands in the top-left cell of its block, blanks after",
       BlockSymbols::kQuadrants,
       [](GraphicsScreen& screen, ScreenState& text) {
         // paint_cell counts from 1, so row 2, column 4 is the model cell with index row 1, column
         // 3. The letter is painted and entered in the grid, as text on the screen would be.
         screen.paint_cell(2, 4, 'A', 14);
         text.at(2, 4).character = 'A';
       },
       {"A   ", "    "},
       {"e0 e0 00 00", "e0 e0 00 00"}},
      {"of three colours and colour 0 each in a quadrant, the others are lit as the first",
       BlockSymbols::kQuadrants,
       [](GraphicsScreen& screen, ScreenState&) {
         // One pixel in each of three quadrants. They are drawn equally, so the lowest number, 1,
         // becomes the one foreground, and the untouched quadrant keeps colour 0 as background:
         // hence "10".
         screen.set_pixel(24, 14, 4);
         screen.set_pixel(26, 14, 1);
         screen.set_pixel(24, 17, 2);
       },
       {"\u259B   ", "    "},
       {"10 00 00 00", "00 00 00 00"}},
      {"on two colours other than colour 0, the more drawn is lit",
       BlockSymbols::kQuadrants,
       [&fill](GraphicsScreen& screen, ScreenState&) {
         // Red fills the 4 x 7 = 28 pixels of the cell, then blue takes the 8 of the lower right
         // quadrant. With 20 left red is the more drawn and is lit in three quadrants, and blue
         // becomes the background.
         fill(screen, 24, 14, 27, 20, 4);
         fill(screen, 26, 17, 27, 20, 1);
       },
       {"\u259B   ", "    "},
       {"41 00 00 00", "00 00 00 00"}},
      {"a whole cell of one colour is a space on it",
       BlockSymbols::kQuadrants,
       [&fill](GraphicsScreen& screen, ScreenState&) { fill(screen, 24, 21, 27, 27, 9); },
       {"    ", "    "},
       {"00 00 00 00", "99 00 00 00"}},
      {"sextants: a line two pixels below the top lights the middle pair",
       BlockSymbols::kSextants,
       [](GraphicsScreen& screen, ScreenState&) { screen.draw_line(24, 16, 39, 16, 4); },
       {"\U0001FB0B\U0001FB0B\U0001FB0B\U0001FB0B", "    "},
       {"40 40 40 40", "00 00 00 00"}},
      {"sextants: a line down the right of a cell is the right half block",
       BlockSymbols::kSextants,
       [](GraphicsScreen& screen, ScreenState&) { screen.draw_line(27, 14, 27, 27, 4); },
       {"\u2590   ", "\u2590   "},
       {"40 00 00 00", "40 00 00 00"}},
      {"sextants: one pixel at the bottom right",
       BlockSymbols::kSextants,
       [](GraphicsScreen& screen, ScreenState&) { screen.set_pixel(31, 27, 4); },
       {"    ", " \U0001FB1E  "},
       {"00 00 00 00", "00 40 00 00"}},
  };
  std::array<char32_t, 256> characters{};
  for (int code = 0; code < 256; ++code)
    characters[static_cast<std::size_t>(code)] = cp437_to_unicode(static_cast<std::uint8_t>(code));
  constexpr int kScale = 2;
  constexpr int kWidth = kColumns * kScale;
  for (const Case& c : cases) {
    auto screen = std::make_unique<GraphicsScreen>();
    ScreenState text;
    c.draw(*screen, text);
    // The caller supplies the room for the whole enlarged picture, here 160 x 50 = 8000 cells; the
    // row span below counts model rows, not terminal lines.
    std::vector<CharacterCell> cells(static_cast<std::size_t>(kWidth * kRows * kScale));
    scaled_character_lines(screen->page(0), text, characters, kScale, c.symbols,
                           RowSpan{0, kRows - 1}, cells);
    for (int line = 0; line < 2; ++line) {
      EXPECT_EQ(characters_at(cells, kWidth, 2 + line, 6, 4), c.characters[line])
          << c.what << ", line " << 2 + line;
      EXPECT_EQ(colours_at(cells, kWidth, 2 + line, 6, 4), c.colours[line])
          << c.what << ", line " << 2 + line;
    }
  }
}

TEST(PictureEncoders, WithoutColoursABlockSymbolShowsTheDrawnOfItsParts) {
  const std::vector<CharacterCell> cells{
      {U'\u259B', 1, 0},      // lit in blue on black: as it is
      {U'\u259B', 0, 4},      // its unlit quadrant drawn: that quadrant alone
      {U'\U0001FB0B', 4, 1},  // both drawn: the whole cell
      {U'\U0001FB0B', 4, 0},
  };
  // The last argument is the length of the line, 4 cells here. The second cell swaps its symbol
  // for the opposite one, since only its background colour is visible, and so needs no reversal.
  EXPECT_EQ(character_line(cells, 0, kStandard, ColourDepth::kNone, 4),
            "\u259B\u2597\u2588\U0001FB0B\x1b[0m");
}

TEST(PictureEncoders, TheScaleIsTheLargestTheTerminalHoldsWhole) {
  // The smaller of lines / 25 and columns / 80 decides, rounded down: 60 x 300 allows 2 and 3, so
  // the scale is 2. It stays 1 for a terminal too small even for that.
  const struct {
    int lines;
    int columns;
    int scale;
  } cases[] = {{25, 80, 1},  {49, 160, 1}, {50, 159, 1}, {50, 160, 2},
               {60, 300, 2}, {75, 240, 3}, {24, 79, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(character_scale(c.lines, c.columns), c.scale) << c.columns << "x" << c.lines;
}

TEST(PictureEncoders, SextantsOnlyWhereTheTerminalIsKnownToDrawThem) {
  // Either variable can settle it: "foot-extra" is known by how its TERM begins, WezTerm by
  // TERM_PROGRAM although its TERM is a general one. Where neither is known, the quadrants are
  // used.
  const struct {
    std::string_view term;
    std::string_view term_program;
    BlockSymbols symbols;
  } cases[] = {
      {"xterm-kitty", "", BlockSymbols::kSextants},
      {"foot", "", BlockSymbols::kSextants},
      {"foot-extra", "", BlockSymbols::kSextants},
      {"xterm-256color", "WezTerm", BlockSymbols::kSextants},
      {"xterm-256color", "", BlockSymbols::kQuadrants},
      {"tmux-256color", "", BlockSymbols::kQuadrants},
      {"screen", "iTerm.app", BlockSymbols::kQuadrants},
  };
  for (const auto& c : cases)
    EXPECT_EQ(block_symbols_for(c.term, c.term_program), c.symbols)
        << c.term << " " << c.term_program;
}

TEST(PictureEncoders, TheColourDepthFollowsTerminfoThenTheColoursAndColorterm) {
  struct Case {
    ColourMode mode;
    int colours;
    std::string_view colour_term;
    ColourDepth depth;
  };
  // A mode without colours wins over COLORTERM. Otherwise "truecolor" or "24bit" gives direct
  // colours even where terminfo counts only 16, while another value such as "yes" leaves the
  // choice to the count. A terminal of 8 colours still gets the depth of 16.
  const Case cases[] = {
      {ColourMode::kNone, 0, "", ColourDepth::kNone},  // vt100
      {ColourMode::kNone, 0, "truecolor", ColourDepth::kNone},
      {ColourMode::kEight, 8, "", ColourDepth::k16},
      {ColourMode::kSixteen, 16, "", ColourDepth::k16},
      {ColourMode::kSixteen, 256, "", ColourDepth::k256},
      {ColourMode::kSixteen, 256, "truecolor", ColourDepth::kDirect},
      {ColourMode::kSixteen, 16, "24bit", ColourDepth::kDirect},
      {ColourMode::kSixteen, 256, "yes", ColourDepth::k256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_depth_for(c.mode, c.colours, c.colour_term), c.depth)
        << static_cast<int>(c.mode) << " " << c.colours << " " << c.colour_term;
  }
}

}  // namespace
}  // namespace console::terminal
