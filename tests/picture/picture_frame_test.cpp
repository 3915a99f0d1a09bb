// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/picture_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "console/glyphs.h"

namespace console::picture {
namespace {

// Pixels in the frame's default order are 0xAARRGGBB with alpha always FF, so no colour here
// equals the 0 that cell_lines returns for a mixed line.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kBlue = 0xFF0000AAu;
constexpr std::uint32_t kBrown = 0xFFAA5500u;
constexpr std::uint32_t kGrey = 0xFFAAAAAAu;
constexpr std::uint32_t kYellow = 0xFFFFFF55u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// The glyph whose pixels are all foreground. Together with the space it gives cells of one flat
// colour, which cell_lines can describe.
constexpr std::uint8_t kFullBlock = 0xDB;

// The first member is the cursor's phase and the second that of the blinking cells; the reblink
// tests below turn them separately.
constexpr BlinkPhase kBothOn{Phase::kOn, Phase::kOn};
constexpr BlinkPhase kBothOff{Phase::kOff, Phase::kOff};

// The 14 lines of a cell, each as the colour its leftmost and rightmost pixels have when
// both agree, else 0.
std::vector<std::uint32_t> cell_lines(const PictureFrame& frame, int row, int column) {
  std::vector<std::uint32_t> lines;
  for (int line = 0; line < kGlyphHeight; ++line) {
    const std::size_t y = static_cast<std::size_t>((row - 1) * kGlyphHeight + line);
    const std::size_t x = static_cast<std::size_t>((column - 1) * kGlyphWidth);
    // Rows and columns count from 1, and the frame is one array of rows kGraphicsWidth pixels
    // long. Cell (4, 7) therefore starts at pixel row 3 * 14 = 42 and six glyph widths in.
    const std::uint32_t left = frame.pixels()[y * kGraphicsWidth + x];
    const std::uint32_t right = frame.pixels()[y * kGraphicsWidth + x + kGlyphWidth - 1];
    // Only the two edge pixels are compared, so a glyph that differs just in the middle of a line
    // would go unnoticed. The tests use this for full blocks, blanks and cursor lines, which span
    // the cell.
    lines.push_back(left == right ? left : 0);
  }
  return lines;
}

std::vector<std::uint32_t> lines_of(std::uint32_t colour) {
  return std::vector<std::uint32_t>(kGlyphHeight, colour);
}

// The display is given the screen's address, so the screen must still exist when compose is called
// with it.
Display text_display(const ScreenState& screen) { return Display{ScreenMode::Text80x25, &screen}; }

// ---- cells ----

struct CellCase {
  std::string what;
  Cell cell;
  BlinkPhase phase;
  // One colour stands for all 14 lines, so a case can only use a character that fills its cell
  // evenly.
  std::uint32_t every_line;
};

class WorkedCell : public testing::TestWithParam<CellCase> {};

TEST_P(WorkedCell, ShowsInItsColoursAtTheBlinkPhase) {
  const CellCase& test = GetParam();
  ScreenState screen;
  screen.at(4, 7) = test.cell;
  PictureFrame frame;
  frame.compose(text_display(screen), test.phase);
  EXPECT_EQ(cell_lines(frame, 4, 7), lines_of(test.every_line)) << test.what;
}

// The low four bits of the attribute are the foreground, the next three the background, and bit 7
// makes the cell blink. 0x9F is thus blinking white on blue: with the cells' phase off, the block
// shows its background, blue, while 0x1F stays white.
INSTANTIATE_TEST_SUITE_P(
    Table, WorkedCell,
    testing::Values(CellCase{"a full block in yellow", Cell{kFullBlock, 0x1E}, kBothOn, kYellow},
                    CellCase{"a space on blue", Cell{' ', 0x1E}, kBothOn, kBlue},
                    CellCase{"colour 6 is brown", Cell{kFullBlock, 0x06}, kBothOn, kBrown},
                    CellCase{"grey on black", Cell{kFullBlock, 0x07}, kBothOff, kGrey},
                    CellCase{"bright white", Cell{kFullBlock, 0x0F}, kBothOn, kWhite},
                    CellCase{"a blinking block, blink on", Cell{kFullBlock, 0x9F}, kBothOn, kWhite},
                    CellCase{"a blinking block, blink off: its background", Cell{kFullBlock, 0x9F},
                             kBothOff, kBlue},
                    CellCase{"a steady block, blink off", Cell{kFullBlock, 0x1F}, kBothOff,
                             kWhite}));

TEST(WorkedGlyph, ShowsTheGlyphsBitsInForegroundOnBackground) {
  ScreenState screen;
  screen.at(1, 1) = Cell{'A', 0x1E};
  PictureFrame frame;
  frame.compose(text_display(screen), kBothOn);
  const Glyph& glyph = cp437_glyphs()['A'];
  for (int line = 0; line < kGlyphHeight; ++line) {
    for (int x = 0; x < kGlyphWidth; ++x) {
      // Bit 0x80 is the leftmost pixel of a glyph line, and shifting it right by x picks pixel x.
      // The cell is at (1, 1), so line and x index the frame without an offset.
      const bool set = (glyph[static_cast<std::size_t>(line)] & (0x80u >> x)) != 0;
      EXPECT_EQ(frame.pixels()[static_cast<std::size_t>(line) * kGraphicsWidth + x],
                set ? kYellow : kBlue)
          << "line " << line << ", pixel " << x;
    }
  }
}

// ---- the cursor ----

struct CursorCase {
  std::string what;
  bool visible;
  int first_line;
  int last_line;
  int column;  // where the cursor stands; it shows in column 80 from 81
  BlinkPhase phase;
  std::vector<int> lines;  // the cursor's lines in the cell, in the foreground
};

class CursorShape : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorShape, CoversTheLinesMoveCursorGave) {
  const CursorCase& test = GetParam();
  ScreenState screen;
  // With yellow on blue blanks everywhere, a yellow line in the cell can only come from the
  // cursor.
  for (auto& row : screen.cells) row.fill(Cell{' ', 0x1E});
  screen.cursor_visible = test.visible;
  screen.cursor_row = 3;
  screen.cursor_column = test.column;
  screen.cursor_first_line = test.first_line;
  screen.cursor_last_line = test.last_line;
  PictureFrame frame;
  frame.compose(text_display(screen), test.phase);
  std::vector<std::uint32_t> expected = lines_of(kBlue);
  for (const int line : test.lines) expected[static_cast<std::size_t>(line)] = kYellow;
  // Column 81 is the place after a character was written in column 80. The cursor must then be
  // looked for in column 80, as no cell 81 exists.
  EXPECT_EQ(cell_lines(frame, 3, std::min(test.column, kColumns)), expected) << test.what;
}

// The cursor's lines are cut to 0 to 13, so 10 to 31 shows as 10 to 13. When nothing remains, as
// with 13 to 12 or 14 to 31, the cell keeps its plain background even though the cursor is marked
// visible.
INSTANTIATE_TEST_SUITE_P(
    Table, CursorShape,
    testing::Values(
        CursorCase{"the underline, lines 12 and 13", true, 12, 13, 5, kBothOn, {12, 13}},
        CursorCase{"the block, lines 0 to 13",
                   true,
                   0,
                   13,
                   5,
                   kBothOn,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        CursorCase{"one line", true, 7, 7, 5, kBothOn, {7}},
        CursorCase{"a last line below the cell stops at its bottom",
                   true,
                   10,
                   31,
                   5,
                   kBothOn,
                   {10, 11, 12, 13}},
        CursorCase{"a first line after the last hides it", true, 13, 12, 5, kBothOn, {}},
        CursorCase{"a first line below the cell hides it", true, 14, 31, 5, kBothOn, {}},
        CursorCase{"hidden", false, 12, 13, 5, kBothOn, {}},
        CursorCase{"its blink off", true, 0, 13, 5, kBothOff, {}},
        CursorCase{
            "at the pending-wrap place, in column 80", true, 12, 13, 81, kBothOn, {12, 13}}));

// ---- what changes ----

TEST(FrameChanges, AreNoneWhenTheSameScreenComesAgain) {
  ScreenState screen;
  PictureFrame frame;
  // A new frame's first compose must count as a change even for a blank screen, since nothing has
  // been shown yet.
  EXPECT_TRUE(frame.compose(text_display(screen), kBothOn).shows_anew);
  const FrameChange again = frame.compose(text_display(screen), kBothOn);
  EXPECT_TRUE(again.rows.empty());
  EXPECT_FALSE(again.shows_anew);
  EXPECT_FALSE(again.bars_changed);
}

TEST(FrameChanges, AreTheGlyphRowsOfTheChangedCells) {
  ScreenState screen;
  PictureFrame frame;
  frame.compose(text_display(screen), kBothOn);
  screen.at(3, 10).character = 'x';
  screen.at(5, 20).character = 'y';
  const FrameChange change = frame.compose(text_display(screen), kBothOn);
  // The span is inclusive and runs from the first changed row to the last. Changes in rows 3 and 5
  // give pixel rows 28 to 69, which takes in the untouched row 4.
  EXPECT_EQ(change.rows, (RowSpan{2 * kGlyphHeight, 5 * kGlyphHeight - 1}));
  EXPECT_TRUE(change.shows_anew);
}

TEST(FrameChanges, ReblinkingChangesTheBlinkingCellsRowOnlyWhenTheCellPhaseTurns) {
  ScreenState screen;
  screen.at(7, 1) = Cell{kFullBlock, 0x8F};
  PictureFrame frame;
  frame.compose(text_display(screen), kBothOn);
  // Only the cursor's phase turns here and no cursor is shown, so there is nothing to repaint. The
  // next call turns the cells' phase, and row 7, pixel rows 84 to 97, changes.
  EXPECT_TRUE(frame.reblink(BlinkPhase{Phase::kOff, Phase::kOn}).rows.empty());
  const FrameChange turned = frame.reblink(BlinkPhase{Phase::kOff, Phase::kOff});
  EXPECT_EQ(turned.rows, (RowSpan{6 * kGlyphHeight, 7 * kGlyphHeight - 1}));
  EXPECT_EQ(cell_lines(frame, 7, 1), lines_of(kBlack));
  // reblink gets no display: the frame must repaint the block from what compose last gave it.
  frame.reblink(kBothOn);
  EXPECT_EQ(cell_lines(frame, 7, 1), lines_of(kWhite));
}

TEST(FrameChanges, ReblinkingTheCursorChangesItsRowAndTakesItAway) {
  ScreenState screen;
  screen.cursor_visible = true;
  screen.cursor_row = 10;
  PictureFrame frame;
  frame.compose(text_display(screen), kBothOn);
  const FrameChange off = frame.reblink(BlinkPhase{Phase::kOff, Phase::kOn});
  // Row 10 alone changes, pixel rows 126 to 139, although the cells' phase has stayed on.
  EXPECT_EQ(off.rows, (RowSpan{9 * kGlyphHeight, 10 * kGlyphHeight - 1}));
  EXPECT_EQ(cell_lines(frame, 10, 1), lines_of(kBlack));
}

TEST(FrameChanges, AMovedCursorRepaintsBothItsPlaces) {
  ScreenState screen;
  screen.cursor_visible = true;
  screen.cursor_row = 2;
  PictureFrame frame;
  frame.compose(text_display(screen), kBothOn);
  screen.cursor_row = 6;
  const FrameChange moved = frame.compose(text_display(screen), kBothOn);
  // The span must reach from the row the cursor left to the one it entered, pixel rows 14 to 83.
  // Without the old row, a second cursor would stay on the screen.
  EXPECT_EQ(moved.rows, (RowSpan{1 * kGlyphHeight, 6 * kGlyphHeight - 1}));
  EXPECT_EQ(cell_lines(frame, 2, 1), lines_of(kBlack));
  EXPECT_EQ(cell_lines(frame, 6, 1)[13], kGrey);
}

TEST(FrameChanges, ANewBorderColourRepaintsTheBars) {
  ScreenState screen;
  PictureFrame frame;
  frame.compose(text_display(screen), kBothOn);
  screen.border = 1;
  const FrameChange change = frame.compose(text_display(screen), kBothOn);
  EXPECT_TRUE(change.bars_changed);
  EXPECT_TRUE(change.shows_anew);
  // The border lies outside the picture's pixels, so its colour is reported apart from the rows.
  EXPECT_EQ(frame.bars_adapter_value(), 0x01);
}

TEST(FrameChanges, InGraphicsAreTheChangedRowsAndAllOfThemForANewPalette) {
  ScreenState text;
  GraphicsPage page{};
  page[5 * kGraphicsWidth + 3] = 1;
  Palette palette{};
  palette[1] = 0x3F;
  PictureFrame frame;
  // The last member names the rows of the page that changed, here row 5 alone. The first compose
  // still reports all rows, because the frame has shown no graphics before.
  Display display{ScreenMode::Graphics640x350, &text, &page, palette, RowSpan{5, 5}};
  EXPECT_EQ(frame.compose(display, kBothOn).rows, (RowSpan{0, kGraphicsHeight - 1}));
  EXPECT_EQ(frame.pixels()[5 * kGraphicsWidth + 3], kWhite);
  // The page is the same as before, yet row 5 is reported: the frame goes by the span it is given.
  EXPECT_EQ(frame.compose(display, kBothOn).rows, (RowSpan{5, 5}));
  display.palette[1] = 0x01;
  // A palette entry can recolour pixels anywhere on the page, so the given span of row 5 no longer
  // limits what is repainted.
  EXPECT_EQ(frame.compose(display, kBothOn).rows, (RowSpan{0, kGraphicsHeight - 1}));
  EXPECT_EQ(frame.pixels()[5 * kGraphicsWidth + 3], kBlue);
  // Nothing blinks in graphics, so turning both phases changes no row.
  EXPECT_TRUE(frame.reblink(kBothOff).rows.empty());
}

// A canvas's frame: the same picture, each pixel as the bytes R, G, B, A in memory.
TEST(PixelOrders, ACanvassFrameHoldsEachColourAsTheBytesRedGreenBlueAlpha) {
  const auto bytes_of = [](std::uint32_t pixel) {
    std::array<std::uint8_t, 4> bytes{};
    // Copying the bytes out tests their order in memory, which is what a canvas reads, and so
    // holds on a machine of either byte order.
    std::memcpy(bytes.data(), &pixel, bytes.size());
    return bytes;
  };
  using Bytes = std::array<std::uint8_t, 4>;
  ScreenState screen;
  screen.at(1, 1) = Cell{kFullBlock, 0x06};  // brown on black
  PictureFrame canvas(PixelOrder::kRgbaBytes);
  canvas.compose(text_display(screen), kBothOn);
  EXPECT_EQ(bytes_of(canvas.pixels()[0]), (Bytes{0xAA, 0x55, 0x00, 0xFF}));
  // The first pixel of the cell to the right, which was left blank, so it shows the background.
  // Its alpha must still be FF.
  EXPECT_EQ(bytes_of(canvas.pixels()[kGlyphWidth]), (Bytes{0x00, 0x00, 0x00, 0xFF}));

  ScreenState text;
  GraphicsPage page{};
  page[3] = 1;
  Palette palette{};
  palette[1] = 0x01;  // blue
  canvas.compose(Display{ScreenMode::Graphics640x350, &text, &page, palette}, kBothOn);
  EXPECT_EQ(bytes_of(canvas.pixels()[3]), (Bytes{0x00, 0x00, 0xAA, 0xFF}));
  // A frame that has composed nothing must already be opaque black, not transparent.
  EXPECT_EQ(bytes_of(PictureFrame(PixelOrder::kRgbaBytes).pixels()[0]), (Bytes{0, 0, 0, 0xFF}));
}

TEST(FrameChanges, FromTextWithABorderToGraphicsRepaintTheBarsBlack) {
  ScreenState text;
  text.border = 4;
  GraphicsPage page{};
  PictureFrame frame;
  frame.compose(text_display(text), kBothOn);
  const FrameChange change =
      frame.compose(Display{ScreenMode::Graphics640x350, &text, &page, Palette{}}, kBothOn);
  EXPECT_TRUE(change.bars_changed);
  // The text screen still has border 4, but in graphics it is not used and the bars go to 0.
  EXPECT_EQ(frame.bars_adapter_value(), 0);
}

// ---- the blink's clock ----

TEST(BlinkHalfPeriod, IsTheCursorsWhileOneIsShownElseTheBlinkingCellsElseNone) {
  ScreenState screen;
  PictureFrame frame;
  EXPECT_EQ(frame.blink_half_period(), std::nullopt) << "before anything is shown";
  frame.compose(text_display(screen), kBothOn);
  EXPECT_EQ(frame.blink_half_period(), std::nullopt);
  // Bit 7 of 0x87 makes the cell blink, so the frame now needs a clock even without a cursor.
  screen.at(1, 1).attribute = 0x87;
  frame.compose(text_display(screen), kBothOn);
  EXPECT_EQ(frame.blink_half_period(), kCellBlinkHalfPeriod);
  screen.cursor_visible = true;
  frame.compose(text_display(screen), kBothOn);
  // The blinking cell is still there, but the cursor's half period takes precedence while a cursor
  // is shown.
  EXPECT_EQ(frame.blink_half_period(), kCursorHalfPeriod);
  screen.cursor_first_line = 20;  // a shape below the cell shows no cursor
  frame.compose(text_display(screen), kBothOn);
  EXPECT_EQ(frame.blink_half_period(), kCellBlinkHalfPeriod);
  GraphicsPage page{};
  // The text screen passed along still holds a blinking cell, which must not start a clock in
  // graphics.
  frame.compose(Display{ScreenMode::Graphics640x350, &screen, &page, Palette{}}, kBothOn);
  EXPECT_EQ(frame.blink_half_period(), std::nullopt);
}

TEST(BlinkPhaseAt, TurnsEachBlinkAtItsHalfPeriod) {
  using std::chrono::milliseconds;
  EXPECT_EQ(blink_phase_at(milliseconds(0)), kBothOn);
  EXPECT_EQ(blink_phase_at(milliseconds(266)), kBothOn);
  // The cursor's phase is on in even half periods of 267 ms and off in odd ones: 267 begins the
  // first odd one, 534 the second even one, and 1068 / 267 = 4 is even again. The cells turn more
  // slowly: still on at 267, off by 533, and on again at 1068.
  EXPECT_EQ(blink_phase_at(milliseconds(267)), (BlinkPhase{Phase::kOff, Phase::kOn}));
  EXPECT_EQ(blink_phase_at(milliseconds(533)), (BlinkPhase{Phase::kOff, Phase::kOff}));
  EXPECT_EQ(blink_phase_at(milliseconds(534)), (BlinkPhase{Phase::kOn, Phase::kOff}));
  EXPECT_EQ(blink_phase_at(milliseconds(1068)), kBothOn);
}

}  // namespace
}  // namespace console::picture
