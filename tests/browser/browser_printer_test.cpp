// "LPT1" of the browser: what a closed channel printed is offered once, as Unicode text with
// the printer's line ends; a chart cut short offers nothing.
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
  // The machine as the browser's wiring builds it, with the page's offer recorded.
  std::unique_ptr<FileChannel> open_lpt1() {
    SystemMachine machine([this](BreakProbe) {
      return open_collecting_printer([this](const std::string& text) { offers_.push_back(text); });
    });
    return std::make_unique<FileChannel>(machine.open_device("LPT1"));
  }
  std::vector<std::string> offers_;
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
  EXPECT_TRUE(offers_.empty()) << "nothing is offered before the channel closes";
  channel->close(Attempt::First);
  channel.reset();

  std::string expected = "\u2554\u2550\u2557 chart\r\n";
  for (int day = 0; day < 20; ++day) expected += day_line + "\r\n";
  expected += "\f\r\n";
  ASSERT_EQ(offers_.size(), 1u);
  EXPECT_EQ(offers_[0], expected);
}

TEST_F(BrowserPrinter, AnEmptyChartIsStillOfferedWhenClosed) {
  auto channel = open_lpt1();
  channel->close(Attempt::First);
  ASSERT_EQ(offers_.size(), 1u);
  EXPECT_EQ(offers_[0], "");
}

TEST_F(BrowserPrinter, AChartEndedEarlyOffersNothingAsACancelledJob) {
  for (const EarlyEnd how : {EarlyEnd::Break, EarlyEnd::Failure}) {
    offers_.clear();
    auto channel = open_lpt1();
    channel->put_text(std::string(600, 'X'));  // a block handed over, a part pending
    channel->end_early(how);
    channel.reset();
    EXPECT_TRUE(offers_.empty()) << "early end " << static_cast<int>(how);
  }
}

TEST_F(BrowserPrinter, AChannelNeverClosedOffersNothing) {
  auto channel = open_lpt1();
  channel->put_text(std::string(600, 'X'));
  channel.reset();
  EXPECT_TRUE(offers_.empty());
}

TEST(PrintedChartText, CodePage437AboveTheAsciiRangeBecomesUnicodeAndTheRestStays) {
  const std::vector<std::uint8_t> printed = {'A', 0x0D, 0x0A, 0x0C, 0x09, 0x81, 0xB0, 0xFE};
  EXPECT_EQ(printed_chart_text(printed), "A\r\n\f\t\u00FC\u2591\u25A0");
}

}  // namespace
}  // namespace console
