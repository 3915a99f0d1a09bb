// SPDX-License-Identifier: GPL-2.0-or-later
// The picture formats a terminal takes, written as the bytes to send: sixel (the page's 16
// colours as its palette, each band colour by colour: written here, several times faster
// than libsixel's general encoder), the kitty graphics protocol (RGB, zlib-compressed,
// base64 in chunks) and Unicode block symbols (half blocks, two pixel rows per cell, at
// 80x25; quadrants or sextants larger) in 24-bit, 256 or 16 colours. Each encodes rows of a
// ScaledPicture; the caller moves the cursor to where the rows go first. Pure: no terminal, no
// globals.
//
// Invariants: every pixel of the rows given is in the output (nothing is left transparent);
// the output holds no cursor movement of its own beyond what the format itself does.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"
#include "console/platform/picture_look.h"
#include "console/platform/terminal/terminal_look.h"
#include "console/platform/terminal/terminal_picture_place.h"
#include "console/screen_state.h"

namespace console::terminal {

// A displayed colour, as the window has it.
using Colour = picture::Rgb;

// The displayed colour of each colour number (from the palette's adapter values).
using Colours = std::array<Colour, 16>;
Colours colours_of(const Palette& palette);

// One DCS sixel sequence for `rows` of the picture, all its columns, with raster attributes
// giving the exact size; the sixel colours are the 16 colours in whole percents.
std::string sixel_of(const ScaledPicture& picture, RowSpan rows, const Colours& colours);

// The kitty APC sequences that transmit `rows` of the picture as image `image_id` and place
// it at the cursor without moving the cursor (a=T, f=24, o=z, q=2, C=1, placement id 1).
// Sending an image id again replaces the picture it showed.
std::string kitty_of(const ScaledPicture& picture, RowSpan rows, const Colours& colours,
                     int image_id);

// kitty_of for a picture sent as many images: the compressor and the buffers are set up once
// and kept from one image to the next (setting them up costs more than compressing a strip).
class KittyWriter {
 public:
  KittyWriter();
  ~KittyWriter();
  KittyWriter(const KittyWriter&) = delete;
  KittyWriter& operator=(const KittyWriter&) = delete;

  // Appends what kitty_of gives to `out`.
  void append(std::string& out, const ScaledPicture& picture, RowSpan rows, const Colours& colours,
              int image_id);

 private:
  struct Compressor;
  std::unique_ptr<Compressor> compressor_;
  std::vector<unsigned char> rgb_;
  std::vector<unsigned char> packed_;
};
// Removes every picture kitty shows, and frees its data.
std::string kitty_delete_all();

// kNone: a terminal without colours, which gets no colour codes.
enum class ColourDepth { kDirect, k256, k16, kNone };

// The depth for a terminal whose text screen has `mode` (terminfo's say), `colours` colours
// and the COLORTERM variable `colour_term`.
ColourDepth colour_depth_for(ColourMode mode, int colours, std::string_view colour_term);

// One cell of the character picture: a block symbol whose lit parts are in `top` and the
// others in `bottom` (at 80x25 an upper half block in `top` over `bottom`), or, where the
// graphics screen holds a character there, that character in its colours.
struct CharacterCell {
  char32_t character = U'\u2580';
  std::uint8_t top = 0;     // colour number of the lit parts (the character's foreground)
  std::uint8_t bottom = 0;  // colour number of the others (the character's background)
  bool operator==(const CharacterCell&) const = default;
};

// The 80x25 cells of the character picture of a page: each cell covers its 8x14 pixels,
// whose upper and lower 8x7 halves each take the colour drawn most in them other than
// colour 0 (colour 0 only where nothing else is). A cell whose pixels are exactly the
// glyph of the text grid's character there, in one colour on colour 0, is that character
// in those colours; so is one that is exactly a printable ASCII glyph (text a picture
// holds). `glyph_characters` is what each code page 437 code shows as.
std::vector<CharacterCell> character_picture(const GraphicsPage& page, const ScreenState& text,
                                             const std::array<char32_t, 256>& glyph_characters);
// The same for lines `lines` (0..24) alone, into `cells` (80x25 of them already).
void character_lines(const GraphicsPage& page, const ScreenState& text,
                     const std::array<char32_t, 256>& glyph_characters, RowSpan lines,
                     std::vector<CharacterCell>& cells);

// The block symbols a character picture drawn larger than 80x25 is made of: quadrants (2x2
// a cell), which every terminal font has, or the sextants of Unicode's legacy computing
// block (2x3), where the terminal draws them itself.
enum class BlockSymbols { kQuadrants, kSextants };

// Sextants for the terminals known to draw them (kitty, foot, WezTerm), from TERM and
// TERM_PROGRAM; quadrants elsewhere.
BlockSymbols block_symbols_for(std::string_view term, std::string_view term_program);

// How many terminal cells a side each model cell takes in a terminal of `lines` x `columns`:
// the largest whole number the 80x25 cells fit that many times, at least 1.
int character_scale(int lines, int columns);

// The (80 scale) x (25 scale) cells of the character picture at `scale`; at scale 1 as
// character_lines. Larger, a model cell holding text (as character_lines finds it) is its
// character in the top-left cell of its block and blanks in its colour 0 after it; any other
// model cell is block symbols, each part of a symbol lit in the colour drawn most in its
// share of the pixels other than colour 0, a cell taking the two colours most of its parts
// have (the others take the more drawn of those two other than colour 0). `lines` are model
// lines (0..24); `cells` are as many as the picture has already.
void scaled_character_lines(const GraphicsPage& page, const ScreenState& text,
                            const std::array<char32_t, 256>& glyph_characters, int scale,
                            BlockSymbols symbols, RowSpan lines, std::vector<CharacterCell>& cells);

// Whether `character` is a block symbol (a quadrant, a half block, a sextant, or the whole
// block), whose colours are its lit parts' and the others'.
bool is_block_symbol(char32_t character);

// One line of a character picture `columns` cells wide, as UTF-8 with SGR colours in the
// depth given: starts with the colours of its first cell and ends with SGR 0. Without
// colours, a block symbol shows which of its parts are drawn in a colour other than colour
// 0's, and a character on such a colour is in reverse video.
std::string character_line(const std::vector<CharacterCell>& cells, int line,
                           const Colours& colours, ColourDepth depth, int columns = kColumns);

}  // namespace console::terminal
