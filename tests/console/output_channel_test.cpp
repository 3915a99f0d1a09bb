// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/output_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"

namespace console {
namespace {

// Checks printing through numbered channels: how columns are counted, when 512-byte blocks reach
// the device, how faults are retried and what happens to open channels when a program ends. A test
// plans its faults and keys on the scripted platform, prints through the console, then reads back
// what the device received. A partly filled block is held until the channel closes, so tests that
// compare a device's whole text end the channel first. Where a program must end, run_program hands
// back its status for comparison.
constexpr Channel kPrinter{1};

class OutputChannelTest : public ::testing::Test {
 protected:
  void open_printer() { console.open_channel("LPT1", 1); }
  std::string printed() const { return platform.device_text("LPT1"); }
  // Resolves the printer faults, as a program's recovery would, and counts them.
  void recover_printer_faults() {
    // The number is recorded before the answer is chosen, so a declined fault counts too. Only out
    // of paper is resolved, which leads to another try at the write; any other error is declined
    // and ends the program.
    console.set_error_handler([this](TextConsole&, const DeviceError& error) {
      faults.push_back(error.number);
      return error.number == error::kOutOfPaper ? Resolution::Resolved : Resolution::Declined;
    });
  }

  // Declared before the console, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the platform outlives the console.
  ScriptedPlatform platform;
  TextConsole console{platform, "test"};
  std::vector<int> faults;
};

// After 100 letters the column is 101, so tab_to(120) writes 19 spaces. The number takes two
// places and the next zone starts at column 15, which leaves 12 spaces before the "c".
TEST_F(OutputChannelTest, AFileChannelNeverBreaksLinesAndEndsThemWithCrLf) {
  open_printer();
  console.print_text(kPrinter, std::string(100, 'a'));
  console.tab_to(kPrinter, 120);
  console.print_text(kPrinter, "b", Ending::NewLine);
  console.print_number(kPrinter, 5, Precision::Single, Ending::NextZone);
  console.print_text(kPrinter, "c", Ending::NewLine);
  console.close_channel(1);
  EXPECT_EQ(printed(), std::string(100, 'a') + std::string(19, ' ') + "b\r\n 5            c\r\n");
  EXPECT_TRUE(platform.device_closed("LPT1"));
}

// Column 100 is taken as it stands, giving 99 spaces; on a width of 80 it would have become column
// 20.
TEST_F(OutputChannelTest, TabToOnAFileChannelUsesWidth255) {
  open_printer();
  console.tab_to(kPrinter, 100);
  console.print_text(kPrinter, "x");
  console.tab_to(kPrinter, 256);  // the same as column 1: past it, so a new line first
  console.print_text(kPrinter, "y");
  console.close_channel(1);
  EXPECT_EQ(printed(), std::string(99, ' ') + "x\r\ny");
}

// Form feed and bell reach the device but leave the column at 3 after "ab", so tab_to(4) adds one
// space. The carriage return sets column 1, "z" moves it to 2, and tab_to(3) again adds one space.
TEST_F(OutputChannelTest, OnlyCharactersFrom32AndCarriageReturnMoveTheColumn) {
  open_printer();
  console.print_text(kPrinter, "ab\x0c\x07");
  console.tab_to(kPrinter, 4);
  console.print_text(kPrinter, "\rz");
  console.tab_to(kPrinter, 3);
  console.close_channel(1);
  EXPECT_EQ(printed(), "ab\x0c\x07 \rz ");
}

TEST_F(OutputChannelTest, BlocksOf512BytesGoToTheDeviceWhenFullAndAtClose) {
  open_printer();
  console.print_text(kPrinter, std::string(512, 'x'));
  // A block that is exactly full still waits; the next byte pushes it out.
  EXPECT_EQ(printed().size(), 0u);
  console.print_text(kPrinter, "y");
  EXPECT_EQ(printed().size(), 512u);
  console.close_channel(1);
  EXPECT_EQ(printed(), std::string(512, 'x') + "y");
}

// Needs no close before the check, because this text goes straight to the screen state and not
// into a block. The device name is accepted in lower case.
TEST_F(OutputChannelTest, TheScreenChannelPrintsLikeTheConsole) {
  console.open_channel("scrn:", 1);
  console.print_text(kPrinter, "on screen", Ending::NewLine);
  console.print_number(kPrinter, -2.5);
  EXPECT_EQ(screen_row(console.screen(), 1).substr(0, 9), "on screen");
  EXPECT_EQ(screen_row(console.screen(), 2).substr(0, 5), "-2.5 ");
}

TEST_F(OutputChannelTest, ChannelMisuseIsABadFileNumberOrAlreadyOpen) {
  struct Case {
    std::string name;
    std::function<void(TextConsole&)> call;
    int error;
  };
  const Case cases[] = {
      {"printing to a closed channel", [](TextConsole& c) { c.print_text(Channel{2}, "x"); },
       error::kBadFileNumber},
      {"opening an open number",
       [](TextConsole& c) { c.open_channel("a", 1), c.open_channel("b", 1); },
       error::kFileAlreadyOpen},
      {"channel number 0", [](TextConsole& c) { c.open_channel("a", 0); }, error::kBadFileNumber},
      {"an empty name", [](TextConsole& c) { c.open_channel("", 1); }, error::kBadFileName},
      {"output to the keyboard", [](TextConsole& c) { c.open_channel("KYBD:", 1); },
       error::kBadFileMode},
  };
  for (const Case& c : cases) {
    // Each misuse ends its program, so every case gets its own console. The scripted key answers
    // the prompt of the fatal stop.
    ScriptedPlatform script({"key"});
    TextConsole fresh(script, "test");
    EXPECT_EQ(run_program(fresh, [&] { c.call(fresh); }), c.error) << c.name;
  }
}

TEST_F(OutputChannelTest, AFaultIsRetriedAndNoByteIsLostOrDoubled) {
  recover_printer_faults();
  platform.plan_fault("LPT1", {0, error::kOutOfPaper});
  platform.plan_fault("LPT1", {1, error::kOutOfPaper});
  open_printer();
  std::string expected;
  for (int line = 0; line < 40; ++line) {
    const std::string text = "line " + std::to_string(line) + std::string(20, '.');
    console.print_text(kPrinter, text, Ending::NewLine);
    expected += text + "\r\n";
  }
  console.close_channel(1);
  EXPECT_EQ(faults, (std::vector<int>{27, 27}));
  EXPECT_EQ(printed(), expected);
}

// The 1505 bytes split into blocks of 512, 512 and 481, so the fault strikes in the middle of the
// item. The letters repeat every 26 bytes and 512 is not a multiple of 26, so a lost or doubled
// block would break the sequence.
TEST_F(OutputChannelTest, AnItemLongerThanABlockIsResumedNotRepeated) {
  recover_printer_faults();
  platform.plan_fault("LPT1", {1, error::kOutOfPaper});  // the item's second block fails
  open_printer();
  console.print_text(kPrinter, "head ");
  std::string item;
  for (int i = 0; i < 1500; ++i) item += static_cast<char>('a' + i % 26);
  console.print_text(kPrinter, item);
  console.close_channel(1);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_EQ(printed(), "head " + item);
}

// At 100 bytes a write, a 512-byte block needs six writes, each going on where the last one
// stopped.
TEST_F(OutputChannelTest, PartialWritesAreResumed) {
  platform.limit_write("LPT1", 100);
  open_printer();
  console.print_text(kPrinter, std::string(1300, 'p'));
  console.close_channel(1);
  EXPECT_EQ(printed(), std::string(1300, 'p'));
}

// Five bytes never fill a block, so the first write, and with it the fault, happens inside
// close_channel.
TEST_F(OutputChannelTest, AFaultAtCloseIsRetried) {
  recover_printer_faults();
  platform.plan_fault("LPT1", {0, error::kOutOfPaper});
  open_printer();
  console.print_text(kPrinter, "short");
  console.close_channel(1);
  EXPECT_EQ(faults.size(), 1u);
  EXPECT_EQ(printed(), "short");
}

TEST_F(OutputChannelTest, ADeclinedFaultEndsTheProgramThroughFatalStop) {
  recover_printer_faults();
  platform.plan_fault("LPT1", {0, error::kDeviceIoError});
  platform.key("any");
  const int status = run_program(console, [&] {
    open_printer();
    // More than 512 bytes, so a block is written, and meets the fault, before the channel is
    // closed.
    console.print_text(kPrinter, std::string(600, 'q'));
  });
  EXPECT_EQ(status, error::kDeviceIoError);
  EXPECT_NE(platform.report_text().find("Device I/O error in line"), std::string::npos);
}

// The handler's own move_cursor(0, 0) is out of range and raises a second error before the first
// is settled. The status is that of the second error, so the handler is not entered again for it.
TEST_F(OutputChannelTest, AnErrorWhileHandlingAnErrorIsFatal) {
  console.set_error_handler([](TextConsole& c, const DeviceError&) {
    c.move_cursor(0, 0);
    return Resolution::Resolved;
  });
  platform.plan_fault("LPT1", {0, error::kOutOfPaper});
  platform.key("any");
  const int status = run_program(console, [&] {
    open_printer();
    console.print_text(kPrinter, "x");
    console.close_channel(1);
    console.print_text("unreached");
  });
  EXPECT_EQ(status, error::kIllegalFunctionCall);
}

// The loop has no exit and never polls for a key, so the printing itself has to notice Ctrl+C.
// Without that check this test would hang.
TEST_F(OutputChannelTest, CtrlCStopsABusyProgramThatReadsNoKeys) {
  platform.key(keys::kCtrlC);
  open_printer();
  const int status = run_program(console, [&] {
    for (;;) console.print_text(kPrinter, "line", Ending::NewLine);
  });
  EXPECT_EQ(status, kBreakStatus);
  EXPECT_TRUE(platform.device_closed("LPT1"));
}

// A printer that gave up waiting because Ctrl+C was typed: the user is not asked to fix it.
TEST_F(OutputChannelTest, AFaultWithCtrlCTypedEndsInBreakWithoutTheHandler) {
  recover_printer_faults();
  platform.plan_fault("LPT1", {0, error::kOutOfPaper});
  platform.key(keys::kCtrlC);
  const int status = run_program(console, [&] {
    open_printer();
    console.print_text(kPrinter, std::string(600, 'q'));
  });
  EXPECT_EQ(status, kBreakStatus);
  // The handler would have resolved this fault, so an empty list proves that it was not called.
  EXPECT_TRUE(faults.empty());
}

// A plain file keeps what it was given, however the program ends.
TEST_F(OutputChannelTest, AFatalStopStillWritesAFilesPendingBlock) {
  platform.key("any");
  const int status = run_program(console, [&] {
    console.open_channel("CHART", 1);
    console.print_text(kPrinter, "kept");
    // Channel 2 was never opened, which ends the program while "kept" is still waiting in channel
    // 1's block.
    console.print_text(Channel{2}, "not open");
  });
  EXPECT_EQ(status, error::kBadFileNumber);
  EXPECT_EQ(platform.device_text("CHART"), "kept");
  EXPECT_TRUE(platform.device_closed("CHART"));
}

// Letter case does not matter, but the colon does, and LPT4: is not among the names.
TEST(ConsoleDeviceNames, AreFiveCharactersEndingInAColon) {
  EXPECT_TRUE(is_console_device_name("SCRN:"));
  EXPECT_TRUE(is_console_device_name("lpt1:"));
  EXPECT_FALSE(is_console_device_name("LPT1"));
  EXPECT_FALSE(is_console_device_name("LPT4:"));
  EXPECT_FALSE(is_console_device_name("SCRN"));
}

}  // namespace
}  // namespace console
