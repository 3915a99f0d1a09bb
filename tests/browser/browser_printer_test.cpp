// SPDX-License-Identifier: GPL-2.0-or-later
// "LPT1" of the browser: what a channel prints reaches the page in pieces as it is printed,
// as Unicode text with the printer's line ends, and a closed channel offers the chart once; a
// chart cut short or never closed is dropped and offers nothing.
#include "console/platform/browser/browser_printer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/output_channel.h"
#include "console/platform/system/system_machine.h"

namespace console {
namespace {

class BrowserPrinter : public ::testing::Test {
 protected:
  // The machine as the browser's wiring builds it, with what the page is told recorded.
  std::unique_ptr<FileChannel> open_lpt1() {
    SystemMachine machine([this](BreakProbe) {
      return open_collecting_printer(PrintedChartPage{
          .take_piece = [this](std::string_view text) { pieces_.emplace_back(text); },
          .offer = [this] { told_.push_back("offer after " + std::to_string(pieces_.size())); },
          .drop = [this] { told_.push_back("drop after " + std::to_string(pieces_.size())); },
      });
    });
    return std::make_unique<FileChannel>(machine.open_device("LPT1"));
  }
  std::string chart() const {
    std::string whole;
    for (const std::string& piece : pieces_) whole += piece;
    return whole;
  }
  std::vector<std::string> pieces_;
  std::vector<std::string> told_;
};

TEST_F(BrowserPrinter, AClosedChannelOffersEverythingPrintedOnceWithItsLineEnds) {
  auto channel = open_lpt1();
  channel->put_text("\xC9\xCD\xBB chart");  // a box's corner and edge in code page 437
  channel->newline();
  const std::string day_line(65, 'P');
  for (int day = 0; day < 20; ++day) {  // more than one 512-byte block
    channel->put_text(day_line);
    channel->newline();
  }
  channel->put(12);
  channel->newline();
  EXPECT_TRUE(told_.empty()) << "nothing is offered before the channel closes";
  channel->close(Attempt::First);
  channel.reset();

  std::string expected = "\u2554\u2550\u2557 chart\r\n";
  for (int day = 0; day < 20; ++day) expected += day_line + "\r\n";
  expected += "\f\r\n";
  EXPECT_EQ(told_, std::vector<std::string>{"offer after 1"});
  EXPECT_EQ(chart(), expected);
}

TEST_F(BrowserPrinter, ALongChartReachesThePageInPiecesAsItIsPrinted) {
  auto channel = open_lpt1();
  const std::string day_line = "\xB0" + std::string(64, 'S');  // a shade: 3 bytes in UTF-8
  std::string expected;
  std::size_t printed = 0;
  while (printed < 2 * kPrintedPieceBytes + kPrintedPieceBytes / 2) {
    channel->put_text(day_line);
    channel->newline();
    printed += day_line.size() + 2;
    expected += "\u2591" + std::string(64, 'S') + "\r\n";
  }
  ASSERT_EQ(pieces_.size(), 2u) << "each full piece is handed on while the chart prints";
  EXPECT_TRUE(told_.empty());
  channel->close(Attempt::First);

  ASSERT_EQ(pieces_.size(), 3u) << "the rest goes as the channel closes";
  EXPECT_EQ(told_, std::vector<std::string>{"offer after 3"});
  EXPECT_EQ(chart(), expected);
}

TEST_F(BrowserPrinter, AnEmptyChartIsStillOfferedWhenClosed) {
  auto channel = open_lpt1();
  channel->close(Attempt::First);
  EXPECT_TRUE(pieces_.empty());
  EXPECT_EQ(told_, std::vector<std::string>{"offer after 0"});
}

TEST_F(BrowserPrinter, AChartEndedEarlyIsDroppedAsACancelledJob) {
  for (const EarlyEnd how : {EarlyEnd::Break, EarlyEnd::Failure}) {
    for (const std::size_t length : {std::size_t{600}, kPrintedPieceBytes + 600}) {
      pieces_.clear();
      told_.clear();
      auto channel = open_lpt1();
      channel->put_text(std::string(length, 'X'));  // a block handed over, a part pending
      channel->end_early(how);
      channel.reset();
      EXPECT_EQ(told_.size(), 1u);
      EXPECT_EQ(told_.at(0).substr(0, 4), "drop")
          << "early end " << static_cast<int>(how) << " after " << length << " bytes";
    }
  }
}

TEST_F(BrowserPrinter, AChannelNeverClosedIsDropped) {
  auto channel = open_lpt1();
  channel->put_text(std::string(kPrintedPieceBytes + 600, 'X'));
  channel.reset();
  EXPECT_EQ(told_, std::vector<std::string>{"drop after 1"});
}

TEST(PrintedChartText, CodePage437AboveTheAsciiRangeBecomesUnicodeAndTheRestStays) {
  const std::vector<std::uint8_t> printed = {'A', 0x0D, 0x0A, 0x0C, 0x09, 0x81, 0xB0, 0xFE};
  EXPECT_EQ(printed_chart_text(printed), "A\r\n\f\t\u00FC\u2591\u25A0");
}

}  // namespace
}  // namespace console
