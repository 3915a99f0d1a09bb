// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_picture_encoders.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "console/cp437.h"
#include "console/glyphs.h"
#include "console/platform/picture_look.h"
#include "console/platform/terminal/terminal_look.h"

namespace console::terminal {
namespace {

// The rows of `rows` that the picture has.
RowSpan clipped(const ScaledPicture& picture, RowSpan rows) {
  return RowSpan{std::max(rows.first, 0), std::min(rows.last, picture.height - 1)};
}

// ---- sixel ----

constexpr int kSixelBand = 6;
// A run of at least this many equal sixels is sent as a repeat ("!count" and the sixel).
constexpr int kShortestRepeat = 4;

void append_number(std::string& text, int number) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) text += digits[--count];
}

void append_sixels(std::string& text, char sixel, int count) {
  if (count >= kShortestRepeat) {
    text += '!';
    append_number(text, count);
    text += sixel;
  } else {
    text.append(static_cast<std::size_t>(count), sixel);
  }
}

// A colour channel 0..255 as the whole percent sixel colours are given in.
int percent_of(int channel) { return (channel * 100 + 127) / 255; }

// ---- kitty ----

std::string base64_of(const unsigned char* data, std::size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((size + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= size; at += 3) {
    const unsigned value =
        (unsigned{data[at]} << 16) | (unsigned{data[at + 1]} << 8) | data[at + 2];
    text += kDigits[(value >> 18) & 63];
    text += kDigits[(value >> 12) & 63];
    text += kDigits[(value >> 6) & 63];
    text += kDigits[value & 63];
  }
  if (at < size) {
    const bool two = at + 1 < size;
    const unsigned value = (unsigned{data[at]} << 16) | (two ? unsigned{data[at + 1]} << 8 : 0u);
    text += kDigits[(value >> 18) & 63];
    text += kDigits[(value >> 12) & 63];
    text += two ? kDigits[(value >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

// Fast compression: the picture's runs of few colours shrink well at any level, and the
// level that takes longest gains little on them.
constexpr int kCompression = Z_BEST_SPEED;
// kitty takes at most 4096 bytes of base64 a chunk.
constexpr std::size_t kKittyChunk = 4096;

// ---- characters ----

int squared_distance(Colour a, Colour b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

// The nearest entry of the xterm 256-colour cube (16..231) or its greys (232..255); the
// first 16 are left out, since terminals set them as they like.
int xterm_256_of(Colour colour) {
  static constexpr std::array<int, 6> kLevels{0, 95, 135, 175, 215, 255};
  const auto level_of = [](int value) {
    int best = 0;
    for (int level = 1; level < 6; ++level) {
      if (std::abs(kLevels[level] - value) < std::abs(kLevels[best] - value)) best = level;
    }
    return best;
  };
  const int red = level_of(colour.red);
  const int green = level_of(colour.green);
  const int blue = level_of(colour.blue);
  const Colour cube{static_cast<std::uint8_t>(kLevels[red]),
                    static_cast<std::uint8_t>(kLevels[green]),
                    static_cast<std::uint8_t>(kLevels[blue])};
  int best = 16 + 36 * red + 6 * green + blue;
  int best_distance = squared_distance(colour, cube);
  for (int grey = 0; grey < 24; ++grey) {
    const auto value = static_cast<std::uint8_t>(8 + 10 * grey);
    const int distance = squared_distance(colour, Colour{value, value, value});
    if (distance < best_distance) {
      best = 232 + grey;
      best_distance = distance;
    }
  }
  return best;
}

// The PC colour 0..15 of the standard palette nearest to `colour`, so that a changed
// palette still shows as near as 16 colours can.
int standard_colour_of(Colour colour) {
  int best = 0;
  int best_distance = INT_MAX;
  for (int number = 0; number < 16; ++number) {
    const int distance = squared_distance(
        colour, picture::rgb_of_adapter_value(picture::standard_adapter_value(number)));
    if (distance < best_distance) {
      best = number;
      best_distance = distance;
    }
  }
  return best;
}

enum class Ground { kFore, kBack };

// The SGR parameters that set colour number `number` as foreground or background.
std::string sgr_parameters(const Colours& colours, int number, Ground ground, ColourDepth depth) {
  const Colour colour = colours[static_cast<std::size_t>(number & 15)];
  const bool fore = ground == Ground::kFore;
  switch (depth) {
    case ColourDepth::kDirect:
      return std::string(fore ? "38;2;" : "48;2;") + std::to_string(colour.red) + ';' +
             std::to_string(colour.green) + ';' + std::to_string(colour.blue);
    case ColourDepth::k256:
      return std::string(fore ? "38;5;" : "48;5;") + std::to_string(xterm_256_of(colour));
    case ColourDepth::k16: break;
    case ColourDepth::kNone: return "";
  }
  const int ansi = curses_colour(standard_colour_of(colour));  // 0..7, +8 for bright
  const int base = ansi < 8 ? (fore ? 30 : 40) : (fore ? 90 : 100);
  return std::to_string(base + (ansi & 7));
}

// The pixels of line `line` of the 8x14 cell at (row, column) (all 0-based).
const std::uint8_t* cell_line(const GraphicsPage& page, int row, int column, int line) {
  return page.data() + static_cast<std::ptrdiff_t>(row * kGlyphHeight + line) * kGraphicsWidth +
         column * kGlyphWidth;
}

// The page rows of the upper (0) or lower (1) half of text row `row`, and the page columns of
// text column `column`.
RowSpan half_of(int row, int half) {
  const int first = row * kGlyphHeight + half * (kGlyphHeight / 2);
  return RowSpan{first, first + kGlyphHeight / 2 - 1};
}
RowSpan columns_of(int column) {
  return RowSpan{column * kGlyphWidth, (column + 1) * kGlyphWidth - 1};
}

// Whether the 8 pixels of a cell's line are all colour 0, as most of a chart's are.
bool blank_line(const std::uint8_t* pixels) {
  static_assert(kGlyphWidth == sizeof(std::uint64_t));
  std::uint64_t eight = 0;
  std::memcpy(&eight, pixels, sizeof eight);
  return eight == 0;
}

using CellBits = std::array<std::uint8_t, kGlyphHeight>;

// The cell's pixels as a glyph: a set bit where a pixel is not colour 0, drawn in `ink`
// (0 for an empty cell). Nothing when they are of more than one colour.
std::optional<CellBits> cell_bits(const GraphicsPage& page, int row, int column, int& ink) {
  CellBits bits{};
  ink = -1;
  for (int line = 0; line < kGlyphHeight; ++line) {
    const std::uint8_t* pixels = cell_line(page, row, column, line);
    if (blank_line(pixels)) continue;
    for (int x = 0; x < kGlyphWidth; ++x) {
      const int pixel = pixels[x];
      if (pixel == 0) continue;
      if (ink >= 0 && pixel != ink) return std::nullopt;
      ink = pixel;
      bits[static_cast<std::size_t>(line)] |= static_cast<std::uint8_t>(0x80u >> x);
    }
  }
  if (ink < 0) ink = 0;
  return bits;
}

// Text drawn on the page other than through the text grid (the title pictures' lines): the
// printable ASCII glyphs by their pixels. Only those: a box or block character would also
// match pieces of the chart's lines.
const std::map<CellBits, std::uint8_t>& ascii_glyphs_by_bits() {
  static const std::map<CellBits, std::uint8_t> glyphs = [] {
    std::map<CellBits, std::uint8_t> found;
    for (int code = '!'; code <= '~'; ++code)
      found.emplace(cp437_glyphs()[static_cast<std::size_t>(code)],
                    static_cast<std::uint8_t>(code));
    return found;
  }();
  return glyphs;
}

}  // namespace

Colours colours_of(const Palette& palette) {
  Colours colours;
  for (std::size_t number = 0; number < colours.size(); ++number)
    colours[number] = picture::rgb_of_adapter_value(palette[number]);
  return colours;
}

// Each band of 6 rows goes colour by colour, every colour only as far as its last column
// in the band; every pixel has a colour, so every pixel is painted once.
std::string sixel_of(const ScaledPicture& picture, RowSpan rows, const Colours& colours) {
  rows = clipped(picture, rows);
  const int width = picture.width;
  if (rows.empty() || width <= 0) return std::string();
  std::string text = "\x1bPq\"1;1;";
  append_number(text, width);
  text += ';';
  append_number(text, rows.last - rows.first + 1);
  for (int number = 0; number < 16; ++number) {
    const Colour colour = colours[static_cast<std::size_t>(number)];
    text += '#';
    append_number(text, number);
    text += ";2;";
    append_number(text, percent_of(colour.red));
    text += ';';
    append_number(text, percent_of(colour.green));
    text += ';';
    append_number(text, percent_of(colour.blue));
  }
  // The band's sixels of each colour, and the columns each colour is in.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(16 * width), 0);
  for (int top = rows.first; top <= rows.last; top += kSixelBand) {
    std::array<int, 16> first{};
    std::array<int, 16> last{};
    first.fill(width);
    last.fill(-1);
    const int band_rows = std::min(kSixelBand, rows.last - top + 1);
    for (int row = 0; row < band_rows; ++row) {
      const std::uint8_t* pixels =
          picture.pixels.data() + static_cast<std::ptrdiff_t>(top + row) * width;
      const auto bit = static_cast<std::uint8_t>(1u << row);
      // Run by run: a row holds few.
      for (int x = 0; x < width;) {
        const int colour = pixels[x] & 15;
        std::uint8_t* sixels = bits.data() + static_cast<std::ptrdiff_t>(colour) * width;
        const int start = x;
        for (; x < width && (pixels[x] & 15) == colour; ++x) sixels[x] |= bit;
        first[static_cast<std::size_t>(colour)] =
            std::min(first[static_cast<std::size_t>(colour)], start);
        last[static_cast<std::size_t>(colour)] =
            std::max(last[static_cast<std::size_t>(colour)], x - 1);
      }
    }
    bool first_colour = true;
    for (int colour = 0; colour < 16; ++colour) {
      const int from = first[static_cast<std::size_t>(colour)];
      const int to = last[static_cast<std::size_t>(colour)];
      if (to < 0) continue;
      if (!first_colour) text += '$';
      first_colour = false;
      text += '#';
      append_number(text, colour);
      if (from > 0) append_sixels(text, '?', from);
      std::uint8_t* sixels = bits.data() + static_cast<std::ptrdiff_t>(colour) * width;
      for (int x = from; x <= to;) {
        const std::uint8_t value = sixels[x];
        int end = x + 1;
        while (end <= to && sixels[end] == value) ++end;
        append_sixels(text, static_cast<char>('?' + value), end - x);
        x = end;
      }
      std::fill(sixels + from, sixels + to + 1, std::uint8_t{0});
    }
    if (top + kSixelBand <= rows.last) text += '-';
  }
  text += "\x1b\\";
  return text;
}

// A zlib stream looking for runs only: a picture's pixels repeat the pixel before them far
// more than anything further back (a month chart: 17 KB, not 19, as fast).
struct KittyWriter::Compressor {
  Compressor() {
    if (deflateInit2(&stream, kCompression, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
      throw std::runtime_error("kitty: the picture could not be compressed");
  }
  ~Compressor() { deflateEnd(&stream); }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // `bytes` deflated into `packed`.
  void deflate_into(std::vector<unsigned char>& bytes, std::vector<unsigned char>& packed) {
    deflateReset(&stream);
    packed.resize(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = bytes.data();
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    if (result != Z_STREAM_END)
      throw std::runtime_error("kitty: the picture could not be compressed");
  }

  z_stream stream{};
};

KittyWriter::KittyWriter() : compressor_(std::make_unique<Compressor>()) {}
KittyWriter::~KittyWriter() = default;

void KittyWriter::append(std::string& out, const ScaledPicture& picture, RowSpan rows,
                         const Colours& colours, int image_id) {
  rows = clipped(picture, rows);
  if (rows.empty() || picture.width <= 0) return;
  const int height = rows.last - rows.first + 1;
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(height);
  rgb_.resize(count * 3);
  const std::uint8_t* in =
      picture.pixels.data() + static_cast<std::ptrdiff_t>(rows.first) * picture.width;
  for (std::size_t at = 0; at < count; ++at) {
    const Colour colour = colours[in[at] & 15];
    rgb_[at * 3] = colour.red;
    rgb_[at * 3 + 1] = colour.green;
    rgb_[at * 3 + 2] = colour.blue;
  }
  compressor_->deflate_into(rgb_, packed_);
  const std::string payload = base64_of(packed_.data(), packed_.size());

  out.reserve(out.size() + payload.size() + (payload.size() / kKittyChunk + 1) * 16 + 64);
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    const bool more = at + kKittyChunk < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=24,s=" + std::to_string(picture.width) + ",v=" + std::to_string(height) +
             ",o=z,q=2,C=1,i=" + std::to_string(image_id) + ",p=1,";
    } else {
      // Older kitty answers a later chunk unless it says q=2 itself.
      out += "q=2,";
    }
    out += more ? "m=1;" : "m=0;";
    out.append(payload, at, kKittyChunk);
    out += "\x1b\\";
  }
}

std::string kitty_of(const ScaledPicture& picture, RowSpan rows, const Colours& colours,
                     int image_id) {
  std::string text;
  KittyWriter().append(text, picture, rows, colours, image_id);
  return text;
}

std::string kitty_delete_all() { return "\x1b_Ga=d,d=A\x1b\\"; }

namespace {

// The printable ASCII character whose glyph a cell's pixels are, if any.
std::optional<std::uint8_t> drawn_character(const CellBits& bits) {
  const auto& glyphs = ascii_glyphs_by_bits();
  const auto found = glyphs.find(bits);
  if (found == glyphs.end()) return std::nullopt;
  return found->second;
}

}  // namespace

std::vector<CharacterCell> character_picture(const GraphicsPage& page, const ScreenState& text,
                                             const std::array<char32_t, 256>& glyph_characters) {
  std::vector<CharacterCell> cells(static_cast<std::size_t>(kRows * kColumns));
  character_lines(page, text, glyph_characters, RowSpan{0, kRows - 1}, cells);
  return cells;
}

namespace {

// The text cell (row, column) shows, if it shows any: the grid's character where the pixels
// are its glyph, else a printable ASCII glyph the pixels are.
std::optional<CharacterCell> text_cell(const GraphicsPage& page, const ScreenState& text,
                                       const std::array<char32_t, 256>& glyph_characters, int row,
                                       int column) {
  const std::uint8_t code = text.at(row + 1, column + 1).character;
  int ink = 0;
  const std::optional<CellBits> bits = cell_bits(page, row, column, ink);
  if (!bits) return std::nullopt;
  if (*bits == cp437_glyphs()[code])
    return CharacterCell{glyph_characters[code], static_cast<std::uint8_t>(ink), 0};
  if (const auto drawn = drawn_character(*bits))
    return CharacterCell{glyph_characters[*drawn], static_cast<std::uint8_t>(ink), 0};
  return std::nullopt;
}

// The quadrant characters by the quadrants they light: bit 0 upper left, 1 upper right, 2
// lower left, 3 lower right.
constexpr std::array<char32_t, 16> kQuadrants{
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

// Sextant masks the legacy computing block leaves out, as older blocks have them.
constexpr unsigned kLeftHalf = 0b010101;
constexpr unsigned kRightHalf = 0b101010;
constexpr unsigned kWholeSextants = 0b111111;
constexpr char32_t kFirstSextant = U'\U0001FB00';
constexpr char32_t kLastSextant = U'\U0001FB3B';

// The sextant character lighting `mask`: bit 0 upper left, 1 upper right, then the middle
// and the lower pair.
char32_t sextant_of(unsigned mask) {
  if (mask == 0) return U' ';
  if (mask == kLeftHalf) return U'\u258C';
  if (mask == kRightHalf) return U'\u2590';
  if (mask == kWholeSextants) return U'\u2588';
  return kFirstSextant + mask - 1 - (mask > kLeftHalf ? 1 : 0) - (mask > kRightHalf ? 1 : 0);
}

// What a block symbol lights: how many parts it has (4 or 6) and the mask of those lit.
struct BlockPattern {
  int parts = 0;
  unsigned mask = 0;
};

std::optional<BlockPattern> block_pattern(char32_t character) {
  for (unsigned mask = 0; mask < kQuadrants.size(); ++mask) {
    if (kQuadrants[mask] == character) return BlockPattern{4, mask};
  }
  if (character < kFirstSextant || character > kLastSextant) return std::nullopt;
  unsigned mask = character - kFirstSextant + 1;
  if (mask >= kLeftHalf) ++mask;
  if (mask >= kRightHalf) ++mask;
  return BlockPattern{6, mask};
}

// The pixels from index * size / count on, at least one.
RowSpan share_of(int index, int count, int size) {
  const int first = index * size / count;
  return RowSpan{first, std::max(first, (index + 1) * size / count - 1)};
}

// Terminal cell (line, column) of a picture at `scale` as a block symbol of `across` x `down`
// parts.
CharacterCell block_cell(const GraphicsPage& page, int line, int column, int scale, int across,
                         int down) {
  const int parts = across * down;
  std::array<std::uint8_t, 6> part_colours{};
  std::array<int, 16> counts{};
  for (int part = 0; part < parts; ++part) {
    const RowSpan ys = share_of(line * down + part / across, kRows * scale * down, kGraphicsHeight);
    const RowSpan xs =
        share_of(column * across + part % across, kColumns * scale * across, kGraphicsWidth);
    part_colours[static_cast<std::size_t>(part)] = most_drawn(page, ys, xs);
    ++counts[part_colours[static_cast<std::size_t>(part)]];
  }
  // The two colours most parts have, the lower number first where they tie.
  int first = 0;
  for (int colour = 1; colour < 16; ++colour) {
    if (counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(first)])
      first = colour;
  }
  int second = -1;
  for (int colour = 0; colour < 16; ++colour) {
    if (colour == first || counts[static_cast<std::size_t>(colour)] == 0) continue;
    if (second < 0 ||
        counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(second)])
      second = colour;
  }
  const auto only = static_cast<std::uint8_t>(first);
  if (second < 0) return CharacterCell{U' ', only, only};
  // Lit in the one other than colour 0, on colour 0 where that is one of them; the other
  // parts lit too, so that no line is lost.
  const auto fore = static_cast<std::uint8_t>(first != 0 ? first : second);
  const auto back = static_cast<std::uint8_t>(first != 0 ? second : first);
  unsigned mask = 0;
  for (int part = 0; part < parts; ++part) {
    if (part_colours[static_cast<std::size_t>(part)] != back) mask |= 1u << part;
  }
  return CharacterCell{parts == 4 ? kQuadrants[mask] : sextant_of(mask), fore, back};
}

}  // namespace

void character_lines(const GraphicsPage& page, const ScreenState& text,
                     const std::array<char32_t, 256>& glyph_characters, RowSpan lines,
                     std::vector<CharacterCell>& cells) {
  for (int row = std::max(lines.first, 0); row <= std::min(lines.last, kRows - 1); ++row) {
    for (int column = 0; column < kColumns; ++column) {
      CharacterCell& cell = cells[static_cast<std::size_t>(row * kColumns + column)];
      if (const auto shown = text_cell(page, text, glyph_characters, row, column)) {
        cell = *shown;
      } else {
        cell = CharacterCell{U'\u2580', most_drawn(page, half_of(row, 0), columns_of(column)),
                             most_drawn(page, half_of(row, 1), columns_of(column))};
      }
    }
  }
}

bool is_block_symbol(char32_t character) { return block_pattern(character).has_value(); }

BlockSymbols block_symbols_for(std::string_view term, std::string_view term_program) {
  if (term == "xterm-kitty" || term.starts_with("foot") || term_program == "WezTerm")
    return BlockSymbols::kSextants;
  return BlockSymbols::kQuadrants;
}

int character_scale(int lines, int columns) {
  return std::max(1, std::min(columns / kColumns, lines / kRows));
}

void scaled_character_lines(const GraphicsPage& page, const ScreenState& text,
                            const std::array<char32_t, 256>& glyph_characters, int scale,
                            BlockSymbols symbols, RowSpan lines,
                            std::vector<CharacterCell>& cells) {
  if (scale <= 1) {
    character_lines(page, text, glyph_characters, lines, cells);
    return;
  }
  const int width = kColumns * scale;
  const int down = symbols == BlockSymbols::kSextants ? 3 : 2;
  const auto at = [&](int line, int column) -> CharacterCell& {
    return cells[static_cast<std::size_t>(line * width + column)];
  };
  for (int row = std::max(lines.first, 0); row <= std::min(lines.last, kRows - 1); ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const auto shown = text_cell(page, text, glyph_characters, row, column);
      for (int line = row * scale; line < (row + 1) * scale; ++line) {
        for (int across = column * scale; across < (column + 1) * scale; ++across) {
          if (!shown) {
            at(line, across) = block_cell(page, line, across, scale, 2, down);
          } else if (line == row * scale && across == column * scale) {
            at(line, across) = *shown;
          } else {
            at(line, across) = CharacterCell{U' ', shown->top, 0};
          }
        }
      }
    }
  }
}

namespace {

std::string monochrome_line(const std::vector<CharacterCell>& cells, int line,
                            const Colours& colours, int columns) {
  const auto drawn = [&](std::uint8_t number) { return colours[number & 15] != colours[0]; };
  std::string text;
  bool reversed = false;
  const std::size_t start = static_cast<std::size_t>(line) * static_cast<std::size_t>(columns);
  for (std::size_t at = start; at < start + static_cast<std::size_t>(columns) && at < cells.size();
       ++at) {
    const CharacterCell& cell = cells[at];
    char32_t character = cell.character;
    bool reverse = false;
    // A space on a colour stays reverse video, as a blank of the smaller picture is.
    const auto pattern = character == U' ' ? std::nullopt : block_pattern(character);
    if (pattern) {
      // The parts lit now: those whose colour, lit or not, is drawn.
      unsigned lit = 0;
      for (int part = 0; part < pattern->parts; ++part) {
        const bool fore = (pattern->mask & (1u << part)) != 0;
        if (drawn(fore ? cell.top : cell.bottom)) lit |= 1u << part;
      }
      character = pattern->parts == 4 ? kQuadrants[lit] : sextant_of(lit);
    } else {
      reverse = drawn(cell.bottom);
    }
    if (reverse != reversed) {
      text += reverse ? "\x1b[7m" : "\x1b[27m";
      reversed = reverse;
    }
    append_utf8(text, character);
  }
  text += "\x1b[0m";
  return text;
}

}  // namespace

ColourDepth colour_depth_for(ColourMode mode, int colours, std::string_view colour_term) {
  if (mode == ColourMode::kNone) return ColourDepth::kNone;
  if (colour_term == "truecolor" || colour_term == "24bit") return ColourDepth::kDirect;
  return colours >= 256 ? ColourDepth::k256 : ColourDepth::k16;
}

std::string character_line(const std::vector<CharacterCell>& cells, int line,
                           const Colours& colours, ColourDepth depth, int columns) {
  if (depth == ColourDepth::kNone) return monochrome_line(cells, line, colours, columns);
  std::array<std::string, 16> fore;
  std::array<std::string, 16> back;
  for (int number = 0; number < 16; ++number) {
    fore[static_cast<std::size_t>(number)] = sgr_parameters(colours, number, Ground::kFore, depth);
    back[static_cast<std::size_t>(number)] = sgr_parameters(colours, number, Ground::kBack, depth);
  }
  std::string text;
  const std::string* shown_fore = nullptr;
  const std::string* shown_back = nullptr;
  const std::size_t start = static_cast<std::size_t>(line) * static_cast<std::size_t>(columns);
  for (std::size_t at = start; at < start + static_cast<std::size_t>(columns) && at < cells.size();
       ++at) {
    const CharacterCell& cell = cells[at];
    const std::string& want_fore = fore[cell.top & 15];
    const std::string& want_back = back[cell.bottom & 15];
    const bool new_fore = shown_fore == nullptr || *shown_fore != want_fore;
    const bool new_back = shown_back == nullptr || *shown_back != want_back;
    if (new_fore || new_back) {
      text += "\x1b[";
      if (new_fore) text += want_fore;
      if (new_fore && new_back) text += ';';
      if (new_back) text += want_back;
      text += 'm';
      shown_fore = &want_fore;
      shown_back = &want_back;
    }
    append_utf8(text, cell.character);
  }
  text += "\x1b[0m";
  return text;
}

}  // namespace console::terminal
