#include "console/platform/terminal/terminal_picture_encoders.h"

#include <sixel.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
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

struct SixelOutputDeleter {
  void operator()(sixel_output_t* output) const { sixel_output_unref(output); }
};
struct SixelDitherDeleter {
  void operator()(sixel_dither_t* dither) const { sixel_dither_unref(dither); }
};

int append_to_string(char* data, int size, void* text) {
  static_cast<std::string*>(text)->append(data, static_cast<std::size_t>(size));
  return size;
}

void check(SIXELSTATUS status, const char* what) {
  if (SIXEL_FAILED(status)) {
    throw std::runtime_error(std::string("sixel: ") + what + ": " +
                             sixel_helper_format_error(status));
  }
}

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

using CellBits = std::array<std::uint8_t, kGlyphHeight>;

// The cell's pixels as a glyph: a set bit where a pixel is not colour 0, drawn in `ink`
// (0 for an empty cell). Nothing when they are of more than one colour.
std::optional<CellBits> cell_bits(const GraphicsPage& page, int row, int column, int& ink) {
  CellBits bits{};
  ink = -1;
  for (int line = 0; line < kGlyphHeight; ++line) {
    const std::uint8_t* pixels = cell_line(page, row, column, line);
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

// The colour drawn most in lines first..first+6 of the cell other than colour 0 (the lower
// number where two tie), colour 0 where nothing else is.
std::uint8_t half_colour(const GraphicsPage& page, int row, int column, int first) {
  std::array<int, 16> counts{};
  for (int line = first; line < first + kGlyphHeight / 2; ++line) {
    const std::uint8_t* pixels = cell_line(page, row, column, line);
    for (int x = 0; x < kGlyphWidth; ++x) ++counts[pixels[x] & 15];
  }
  int best = 0;
  for (int colour = 1; colour < 16; ++colour) {
    if (counts[static_cast<std::size_t>(colour)] > 0 &&
        (best == 0 ||
         counts[static_cast<std::size_t>(colour)] > counts[static_cast<std::size_t>(best)]))
      best = colour;
  }
  return static_cast<std::uint8_t>(best);
}

}  // namespace

Colours colours_of(const Palette& palette) {
  Colours colours;
  for (std::size_t number = 0; number < colours.size(); ++number)
    colours[number] = picture::rgb_of_adapter_value(palette[number]);
  return colours;
}

std::string sixel_of(const ScaledPicture& picture, RowSpan rows, const Colours& colours) {
  rows = clipped(picture, rows);
  if (rows.empty() || picture.width <= 0) return std::string();
  std::string text;
  sixel_output_t* raw_output = nullptr;
  check(sixel_output_new(&raw_output, append_to_string, &text, nullptr), "output");
  const std::unique_ptr<sixel_output_t, SixelOutputDeleter> output(raw_output);
  sixel_output_set_8bit_availability(output.get(), 0);  // 7-bit ESC P ... ESC \ for any terminal
  sixel_output_set_palette_type(output.get(), SIXEL_PALETTETYPE_RGB);
  sixel_output_set_encode_policy(output.get(), SIXEL_ENCODEPOLICY_FAST);

  sixel_dither_t* raw_dither = nullptr;
  check(sixel_dither_new(&raw_dither, 16, nullptr), "palette");
  const std::unique_ptr<sixel_dither_t, SixelDitherDeleter> dither(raw_dither);
  std::array<unsigned char, 16 * 3> palette{};
  for (std::size_t number = 0; number < 16; ++number) {
    palette[number * 3] = colours[number].red;
    palette[number * 3 + 1] = colours[number].green;
    palette[number * 3 + 2] = colours[number].blue;
  }
  sixel_dither_set_palette(dither.get(), palette.data());
  sixel_dither_set_pixelformat(dither.get(), SIXEL_PIXELFORMAT_PAL8);
  sixel_dither_set_diffusion_type(dither.get(), SIXEL_DIFFUSE_NONE);
  sixel_dither_set_transparent(dither.get(), -1);

  // The pixels are colour numbers already: libsixel reads them as palette indices and
  // writes nothing into them.
  auto* pixels = const_cast<unsigned char*>(picture.pixels.data()) +
                 static_cast<std::ptrdiff_t>(rows.first) * picture.width;
  check(sixel_encode(pixels, picture.width, rows.last - rows.first + 1, 8, dither.get(),
                     output.get()),
        "encode");
  // libsixel starts a picture shorter than a band with a graphics new line, which would
  // put it a band too low. Every pixel has a colour, so no band of ours is empty: a new
  // line before the first sixel is always that one.
  const std::size_t body = text.find_first_not_of("\"#0123456789;", text.find('q') + 1);
  if (body != std::string::npos && text[body] == '-') text.erase(body, 1);
  return text;
}

// A zlib stream of the bytes, looking for runs only: a picture's pixels repeat the pixel
// before them far more than anything further back (a month chart: 17 KB, not 19, as fast).
std::vector<unsigned char> deflated(std::vector<unsigned char>& bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, kCompression, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
    throw std::runtime_error("kitty: the picture could not be compressed");
  std::vector<unsigned char> packed(deflateBound(&stream, static_cast<uLong>(bytes.size())));
  stream.next_in = bytes.data();
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&stream, Z_FINISH);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END)
    throw std::runtime_error("kitty: the picture could not be compressed");
  return packed;
}

std::string kitty_of(const ScaledPicture& picture, RowSpan rows, const Colours& colours,
                     int image_id) {
  rows = clipped(picture, rows);
  if (rows.empty() || picture.width <= 0) return std::string();
  const int height = rows.last - rows.first + 1;
  const auto count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(height);
  std::vector<unsigned char> rgb(count * 3);
  const std::uint8_t* in =
      picture.pixels.data() + static_cast<std::ptrdiff_t>(rows.first) * picture.width;
  for (std::size_t at = 0; at < count; ++at) {
    const Colour colour = colours[in[at] & 15];
    rgb[at * 3] = colour.red;
    rgb[at * 3 + 1] = colour.green;
    rgb[at * 3 + 2] = colour.blue;
  }
  const std::vector<unsigned char> packed = deflated(rgb);
  const std::string payload = base64_of(packed.data(), packed.size());

  std::string text;
  text.reserve(payload.size() + (payload.size() / kKittyChunk + 1) * 16 + 64);
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    const bool more = at + kKittyChunk < payload.size();
    text += "\x1b_G";
    if (at == 0) {
      text += "a=T,f=24,s=" + std::to_string(picture.width) + ",v=" + std::to_string(height) +
              ",o=z,q=2,C=1,i=" + std::to_string(image_id) + ",p=1,";
    } else {
      // Older kitty answers a later chunk unless it says q=2 itself.
      text += "q=2,";
    }
    text += more ? "m=1;" : "m=0;";
    text.append(payload, at, kKittyChunk);
    text += "\x1b\\";
  }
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
  const auto& glyphs = cp437_glyphs();
  std::vector<CharacterCell> cells(static_cast<std::size_t>(kRows * kColumns));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      CharacterCell& cell = cells[static_cast<std::size_t>(row * kColumns + column)];
      const std::uint8_t code = text.at(row + 1, column + 1).character;
      int ink = 0;
      const std::optional<CellBits> bits = cell_bits(page, row, column, ink);
      if (bits && *bits == glyphs[code]) {
        cell = CharacterCell{glyph_characters[code], static_cast<std::uint8_t>(ink), 0};
      } else if (const auto drawn = bits ? drawn_character(*bits) : std::nullopt) {
        cell = CharacterCell{glyph_characters[*drawn], static_cast<std::uint8_t>(ink), 0};
      } else {
        cell = CharacterCell{U'\u2580', half_colour(page, row, column, 0),
                             half_colour(page, row, column, kGlyphHeight / 2)};
      }
    }
  }
  return cells;
}

namespace {

std::string monochrome_line(const std::vector<CharacterCell>& cells, int line,
                            const Colours& colours) {
  const auto drawn = [&](std::uint8_t number) { return colours[number & 15] != colours[0]; };
  std::string text;
  bool reversed = false;
  const std::size_t start = static_cast<std::size_t>(line) * kColumns;
  for (std::size_t at = start; at < start + kColumns && at < cells.size(); ++at) {
    const CharacterCell& cell = cells[at];
    char32_t character = cell.character;
    bool reverse = false;
    if (character == U'\u2580') {
      static constexpr char32_t kHalves[2][2] = {{U' ', U'\u2584'}, {U'\u2580', U'\u2588'}};
      character = kHalves[drawn(cell.top)][drawn(cell.bottom)];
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
                           const Colours& colours, ColourDepth depth) {
  if (depth == ColourDepth::kNone) return monochrome_line(cells, line, colours);
  std::array<std::string, 16> fore;
  std::array<std::string, 16> back;
  for (int number = 0; number < 16; ++number) {
    fore[static_cast<std::size_t>(number)] = sgr_parameters(colours, number, Ground::kFore, depth);
    back[static_cast<std::size_t>(number)] = sgr_parameters(colours, number, Ground::kBack, depth);
  }
  std::string text;
  const std::string* shown_fore = nullptr;
  const std::string* shown_back = nullptr;
  const std::size_t start = static_cast<std::size_t>(line) * kColumns;
  for (std::size_t at = start; at < start + kColumns && at < cells.size(); ++at) {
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
