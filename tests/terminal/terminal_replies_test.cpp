// SPDX-License-Identifier: GPL-2.0-or-later
// What terminals answer to the questions asked at start, as recorded from real terminals or
// as their makers document it; the replies arriving whole, cut at every byte, or byte by
// byte; keys typed meanwhile; and the choice of the picture way from the answers.
#include "console/platform/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/terminal/terminal_picture_show.h"

namespace console::terminal {

std::ostream& operator<<(std::ostream& out, const CellSize& size) {
  return out << size.width << "x" << size.height;
}

namespace {

using namespace std::string_literals;

// The answers a row expects, told field by field, as nothing().answered().sixel()
struct Expected {
  TerminalAnswers answers;
  Expected answered() const {
    return with([](TerminalAnswers& a) { a.answered = true; });
  }
  Expected sixel() const {
    return with([](TerminalAnswers& a) { a.sixel = true; });
  }
  Expected kitty() const {
    return with([](TerminalAnswers& a) { a.kitty = true; });
  }
  Expected text_area(int width, int height) const {
    return with([&](TerminalAnswers& a) { a.text_area = CellSize{width, height}; });
  }
  Expected cell(int width, int height) const {
    return with([&](TerminalAnswers& a) { a.cell = CellSize{width, height}; });
  }
  Expected typed(std::string keys) const {
    return with([&](TerminalAnswers& a) { a.typed = std::move(keys); });
  }

 private:
  template <typename Change>
  Expected with(Change change) const {
    Expected changed = *this;
    change(changed.answers);
    return changed;
  }
};

Expected nothing() { return {}; }

struct Replies {
  std::string_view terminal;
  std::string bytes;
  Expected expected;
};

// Recorded here: each program run under Xvfb with a small program that wrote
// terminal_questions() and dumped the raw bytes read back for three seconds (xterm 379 and
// kitty 0.26.5 of Debian 12; kitty with LIBGL_ALWAYS_SOFTWARE=1). xterm answers the window
// questions only when its allowWindowOps resource is true (off by default). tmux 3.3a was
// recorded the same way in a detached session: it answers the attributes itself and passes
// nothing else on. mlterm's and foot's replies are as their makers document them, with sizes
// of their usual fonts.
const std::vector<Replies> kRecorded = {
    {"xterm -ti vt340", "\x1b[?63;1;2;4;6;9;15;16;22;28c", nothing().answered().sixel()},
    {"xterm -ti vt340 -xrm 'XTerm*allowWindowOps: true'",
     "\x1b[4;312;480t\x1b[6;13;6t\x1b[?63;1;2;4;6;9;15;16;22;28c",
     nothing().answered().sixel().text_area(480, 312).cell(6, 13)},
    {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", nothing().answered()},
    {"xterm -xrm 'XTerm*allowWindowOps: true'",
     "\x1b[4;312;480t\x1b[6;13;6t\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
     nothing().answered().text_area(480, 312).cell(6, 13)},
    {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;396;639t\x1b[6;18;9t\x1b[?62;c",
     nothing().answered().kitty().text_area(639, 396).cell(9, 18)},
    {"mlterm", "\x1b[4;384;560t\x1b[6;16;7t\x1b[?63;1;2;3;4;7;29c",
     nothing().answered().sixel().text_area(560, 384).cell(7, 16)},
    {"foot", "\x1b[4;408;640t\x1b[6;17;8t\x1b[?62;4;22c",
     nothing().answered().sixel().text_area(640, 408).cell(8, 17)},
    {"tmux", "\x1b[?1;2c", nothing().answered()},
    {"none within the time limit", "", nothing()},
};

// Replies in odd shapes and keys typed among them.
const std::vector<Replies> kOdd = {
    {"keys before, between and after the replies",
     "a\x1b_Gi=31;OK\x1b\\\x1b[A\x1b[4;396;639tq\x1b[6;18;9t\x1b\x1b[?62;c\x1b[6~z",
     nothing().answered().kitty().text_area(639, 396).cell(9, 18).typed("a\x1b[Aq\x1b\x1b[6~z")},
    {"kitty's error is no kitty", "\x1b_Gi=31;ENOTSUPPORTED:graphics not supported\x1b\\\x1b[?62;c",
     nothing().answered()},
    {"kitty's reply ended by BEL", "\x1b_Gi=31;OK\a\x1b[?62;c", nothing().answered().kitty()},
    {"another image's reply is typed", "\x1b_Gi=7;OK\x1b\\", nothing().typed("\x1b_Gi=7;OK\x1b\\")},
    {"the 8-bit string end ends nothing", "\x1b_Gi=31;OK\x9c\x1b[?62;c",
     nothing().answered().typed("\x1b_Gi=31;OK\x9c")},
    {"an escape inside a string begins anew", "\x1b_Gi=31\x1b[?62;4c",
     nothing().answered().sixel().typed("\x1b_Gi=31")},
    {"a control byte inside a reply makes it typed", "\x1b[6;1\r", nothing().typed("\x1b[6;1\r")},
    {"absurd sizes are ignored",
     "\x1b[6;0;9t\x1b[4;99999999999999999999;640t\x1b[6;-18;9t\x1b[4;;640t", nothing()},
    {"a size past any terminal's is ignored", "\x1b[6;256;9t\x1b[4;400;16385t", nothing()},
    {"a later size reply counts", "\x1b[6;13;6t\x1b[6;18;9t", nothing().cell(9, 18)},
    {"sixel only among the attributes, not the class", "\x1b[?4;1c", nothing().answered()},
    {"an unfinished reply is typed at the end", "\x1b[6;18", nothing().typed("\x1b[6;18")},
    {"an endless string is typed", "\x1b_G" + std::string(300, 'x') + "\x1b[?62;c",
     nothing().answered().typed("\x1b_G" + std::string(300, 'x'))},
    {"a reply of the longest length is taken",
     "\x1b[6;" + std::string(kLongestReply - 9, '0') + "18;9t", nothing().cell(9, 18)},
    {"a reply a byte too long is typed", "\x1b[6;" + std::string(kLongestReply - 8, '0') + "18;9t",
     nothing().typed("\x1b[6;" + std::string(kLongestReply - 8, '0') + "18;9t")},
};

void expect_answers(const TerminalAnswers& answers, const TerminalAnswers& expected,
                    const std::string& how) {
  EXPECT_EQ(answers.answered, expected.answered) << how;
  EXPECT_EQ(answers.sixel, expected.sixel) << how;
  EXPECT_EQ(answers.kitty, expected.kitty) << how;
  EXPECT_EQ(answers.text_area, expected.text_area) << how;
  EXPECT_EQ(answers.cell, expected.cell) << how;
  EXPECT_EQ(answers.typed, expected.typed) << how;
}

TerminalAnswers parsed(const std::vector<std::string_view>& pieces) {
  ReplyParser parser;
  for (const std::string_view piece : pieces) parser.take(piece);
  parser.finish();
  return parser.answers();
}

// Every row is read whole, cut in two at every byte, and byte by byte: the answers are the
// same however the bytes arrive.
void expect_read_alike_in_pieces(const std::vector<Replies>& table) {
  for (const auto& [terminal, bytes, expected] : table) {
    const std::string_view all = bytes;
    const std::string name(terminal);
    expect_answers(parsed({all}), expected.answers, name + ", whole");
    for (std::size_t cut = 0; cut <= all.size(); ++cut) {
      expect_answers(parsed({all.substr(0, cut), all.substr(cut)}), expected.answers,
                     name + ", cut at " + std::to_string(cut));
    }
    std::vector<std::string_view> bytewise;
    for (std::size_t i = 0; i < all.size(); ++i) bytewise.push_back(all.substr(i, 1));
    expect_answers(parsed(bytewise), expected.answers, name + ", byte by byte");
  }
}

TEST(TerminalReplies, RecordedRepliesTellWhatEachTerminalCanDo) {
  expect_read_alike_in_pieces(kRecorded);
}

TEST(TerminalReplies, OddRepliesAndTypedKeysAreToldApart) { expect_read_alike_in_pieces(kOdd); }

TEST(TerminalReplies, AReplyIsOnlyTakenWhenWhole) {
  ReplyParser parser;
  parser.take("\x1b[6;18");
  EXPECT_EQ(parser.answers().cell, std::nullopt);
  EXPECT_EQ(parser.answers().typed, "");
  parser.take(";9t");
  EXPECT_EQ(parser.answers().cell, (CellSize{9, 18}));
  EXPECT_EQ(parser.answers().typed, "");
}

TEST(TerminalReplies, TheAttributesAreAskedLast) {
  EXPECT_EQ(terminal_questions(),
            "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[16t\x1b[c");
}

TEST(TerminalReplies, CellSizeIsTheCellReplyElseTheTextAreaShared) {
  struct Case {
    std::optional<CellSize> text_area;
    std::optional<CellSize> cell;
    int lines;
    int columns;
    std::optional<CellSize> size;
  };
  const Case cases[] = {
      {CellSize{639, 396}, CellSize{9, 18}, 22, 71, CellSize{9, 18}},
      {std::nullopt, CellSize{9, 18}, 0, 0, CellSize{9, 18}},
      {CellSize{480, 312}, std::nullopt, 24, 80, CellSize{6, 13}},
      {CellSize{645, 400}, std::nullopt, 25, 80, CellSize{8, 16}},  // a margin left over
      {CellSize{480, 312}, std::nullopt, 0, 80, std::nullopt},
      {CellSize{60, 20}, std::nullopt, 24, 80, std::nullopt},  // less than a pixel a cell
      {CellSize{16384, 16384}, std::nullopt, 1, 1, std::nullopt},
      {std::nullopt, std::nullopt, 24, 80, std::nullopt},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    answers.text_area = c.text_area;
    answers.cell = c.cell;
    EXPECT_EQ(cell_size_of(answers, c.lines, c.columns), c.size) << c.lines << "x" << c.columns;
  }
}

TEST(TerminalReplies, ASizeInPixelsFromTheKernelIsBoundedAsTheRepliesAre) {
  struct Case {
    TerminalSize size;
    std::optional<CellSize> cell;
  };
  const Case cases[] = {
      {{25, 80, 720, 450}, CellSize{9, 18}},
      {{25, 80, 16384, 6375}, CellSize{204, 255}},  // the largest believed
      {{25, 80, 0, 0}, std::nullopt},               // untold
      {{25, 80, 40, 20}, std::nullopt},             // fewer pixels than cells
      {{25, 80, 79, 450}, std::nullopt},
      {{25, 80, 65535, 65535}, std::nullopt},
      {{25, 80, 30000, 30000}, std::nullopt},
      {{25, 80, 16385, 450}, std::nullopt},  // a text area past any screen's
      {{1, 80, 720, 256}, std::nullopt},     // a cell past any terminal's
      {{0, 0, 720, 450}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_of_pixels(c.size), c.cell)
        << c.size.lines << "x" << c.size.columns << " cells, " << c.size.pixel_width << "x"
        << c.size.pixel_height << " pixels";
  }
}

TEST(TerminalReplies, TheEnvironmentForcesAWayOrTakesCharactersInsideAMultiplexer) {
  struct Case {
    std::optional<std::string> forced;
    std::optional<std::string> term;
    bool multiplexer_variables;
    std::optional<PictureWay> way;
  };
  const Case cases[] = {
      {"sixel", "xterm", false, PictureWay::kSixel},
      {"kitty", "xterm-kitty", false, PictureWay::kKitty},
      {"text", "xterm", false, PictureWay::kText},
      {"sixel", "tmux-256color", true, PictureWay::kSixel},  // the user knows best
      {"SIXEL", "xterm", false, std::nullopt},
      {"", "xterm", false, std::nullopt},
      {"pictures", "screen", false, PictureWay::kText},
      {std::nullopt, "xterm-256color", true, PictureWay::kText},
      {std::nullopt, "screen.xterm-256color", false, PictureWay::kText},
      {std::nullopt, "tmux-256color", false, PictureWay::kText},
      {std::nullopt, "xterm-256color", false, std::nullopt},
      {std::nullopt, "xscreen", false, std::nullopt},
      {std::nullopt, std::nullopt, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settled_way({c.forced, c.term, c.multiplexer_variables}), c.way)
        << c.forced.value_or("(unset)") << " " << c.term.value_or("(unset)") << " "
        << c.multiplexer_variables;
  }
}

TEST(TerminalReplies, SixelComesFirstAndAPictureNeedsACellSize) {
  struct Case {
    bool sixel;
    bool kitty;
    std::optional<CellSize> cell;
    PictureWay way;
  };
  const Case cases[] = {
      {true, true, CellSize{9, 18}, PictureWay::kSixel},
      {true, false, CellSize{6, 13}, PictureWay::kSixel},
      {false, true, CellSize{9, 18}, PictureWay::kKitty},
      {false, false, CellSize{9, 18}, PictureWay::kText},
      {true, true, std::nullopt, PictureWay::kText},
  };
  for (const Case& c : cases) {
    TerminalAnswers answers;
    answers.answered = true;
    answers.sixel = c.sixel;
    answers.kitty = c.kitty;
    EXPECT_EQ(way_of(answers, c.cell), c.way) << c.sixel << c.kitty << c.cell.has_value();
  }
}

}  // namespace
}  // namespace console::terminal
