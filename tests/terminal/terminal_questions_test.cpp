// SPDX-License-Identifier: GPL-2.0-or-later
// Asking a terminal about itself on a pseudo-terminal, whose other side plays the terminal:
// it answers at once, late in pieces, or never; and a program whose input or output is no
// terminal asks nothing.
#include "console/platform/terminal/terminal_questions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace console::terminal {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Size replies give height before width, so 4;396;639 is read as a text area of CellSize{639, 396}
// and 6;18;9 as a cell of CellSize{9, 18}. The attributes reply, ending in c, comes last.
const std::string kKittyReplies = "\x1b_Gi=31;OK\x1b\\\x1b[4;396;639t\x1b[6;18;9t\x1b[?62;c";

// Compared field by field, because padding bytes in a termios could differ between two equal
// settings.
bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// The program's side (the pseudo-terminal) and the terminal's side (its master).
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    // openpty returns the master first. The null arguments leave the new terminal in its default
    // modes, which the tests expect to find again afterwards.
    ASSERT_EQ(openpty(&terminal_, &program_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(program_, &modes_before_), 0);
  }
  void TearDown() override {
    // Joined before the closes because the thread still uses both descriptors, and because
    // destroying a joinable std::thread ends the process.
    if (player_.joinable()) player_.join();
    close(program_);
    close(terminal_);
  }

  // The terminal: reads the questions, notes the program's modes meanwhile, then sends
  // `pieces` with `pause` before each.
  void play_terminal(std::vector<std::string> pieces, std::chrono::milliseconds pause) {
    std::vector<std::pair<std::chrono::milliseconds, std::string>> paused;
    for (std::string& piece : pieces) paused.emplace_back(pause, std::move(piece));
    play_terminal(std::move(paused));
  }
  // The same with a pause of its own before each piece.
  void play_terminal(std::vector<std::pair<std::chrono::milliseconds, std::string>> pieces) {
    player_ = std::thread([this, pieces = std::move(pieces)] {
      const std::string expected = terminal_questions();
      while (questions_.size() < expected.size()) {
        pollfd wanted{terminal_, POLLIN, 0};
        if (poll(&wanted, 1, 5000) <= 0) return;
        char bytes[256];
        const ssize_t count = read(terminal_, bytes, sizeof bytes);
        if (count <= 0) return;
        questions_.append(bytes, static_cast<std::size_t>(count));
      }
      tcgetattr(program_, &modes_while_asking_);
      for (const auto& [pause, piece] : pieces) {
        std::this_thread::sleep_for(pause);
        if (write(terminal_, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) {
          return;
        }
      }
    });
  }

  void expect_modes_given_back() {
    termios after{};
    ASSERT_EQ(tcgetattr(program_, &after), 0);
    EXPECT_TRUE(same_modes(after, modes_before_));
  }

  int terminal_ = -1;
  int program_ = -1;
  termios modes_before_{};
  termios modes_while_asking_{};
  // Filled by the player thread, like modes_while_asking_; a test may read either only after
  // joining it.
  std::string questions_;
  std::thread player_;
};

TEST_F(PseudoTerminal, AnAnswerAtOnceIsReadWithoutEchoAndTheModesAreGivenBack) {
  play_terminal({kKittyReplies}, 0ms);
  const TerminalAnswers answers = ask_terminal(program_, program_, 5s);
  player_.join();
  EXPECT_EQ(questions_, terminal_questions());
  EXPECT_EQ(modes_while_asking_.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_TRUE(answers.answered);
  EXPECT_TRUE(answers.kitty);
  EXPECT_EQ(answers.cell, (CellSize{9, 18}));
  EXPECT_EQ(answers.text_area, (CellSize{639, 396}));
  expect_modes_given_back();
}

TEST_F(PseudoTerminal, ALateAnswerInPiecesIsWaitedFor) {
  // The cuts fall inside the string end (escape, backslash), inside the number 18 and before the
  // final c. Five pauses of 50 ms take at least 250 ms, well within the limit.
  play_terminal({"\x1b_Gi=31;O", "K\x1b", "\\\x1b[4;396;639t\x1b[6;1", "8;9t\x1b[?62", ";c"}, 50ms);
  const TerminalAnswers answers = ask_terminal(program_, program_, 5s);
  EXPECT_TRUE(answers.answered);
  EXPECT_TRUE(answers.kitty);
  EXPECT_EQ(answers.cell, (CellSize{9, 18}));
  EXPECT_EQ(answers.typed, "");
  expect_modes_given_back();
}

TEST_F(PseudoTerminal, KeysTypedAheadAreKept) {
  // Sent before the asking starts, so these keys already wait in the input queue and would be lost
  // if the mode change flushed it. The c comes later, in one write with the reply.
  ASSERT_EQ(write(terminal_, "ab", 2), 2);
  play_terminal({"c\x1b[?1;2c"}, 0ms);
  const TerminalAnswers answers = ask_terminal(program_, program_, 5s);
  EXPECT_TRUE(answers.answered);
  EXPECT_EQ(answers.typed, "abc");
  expect_modes_given_back();
}

TEST_F(PseudoTerminal, ATerminalThatNeverAnswersIsLeftAtTheLimit) {
  play_terminal({}, 0ms);
  const auto start = Clock::now();
  const TerminalAnswers answers = ask_terminal(program_, program_, 300ms);
  const auto waited = Clock::now() - start;
  EXPECT_FALSE(answers.answered);
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 5s);  // not hung: only a loaded machine is this slow
  expect_modes_given_back();
}

TEST_F(PseudoTerminal, AnAnswerBegunButUnfinishedAtTheLimitIsTyped) {
  // The width and the closing t never come, so no cell size is taken and the bytes are handed back
  // as keys.
  play_terminal({"\x1b[6;18"}, 0ms);
  const TerminalAnswers answers = ask_terminal(program_, program_, 300ms);
  EXPECT_FALSE(answers.answered);
  EXPECT_EQ(answers.cell, std::nullopt);
  EXPECT_EQ(answers.typed, "\x1b[6;18");
  expect_modes_given_back();
}

TEST_F(PseudoTerminal, AReplyCutByTheLimitIsReadToItsEnd) {
  // The rest comes half a limit after the limit: well inside the one more limit it is given.
  play_terminal({{0ms, "a\x1b[?62"}, {1500ms, ";4cb"}});
  const TerminalAnswers answers = ask_terminal(program_, program_, 1000ms);
  EXPECT_TRUE(answers.answered);
  EXPECT_TRUE(answers.sixel);
  EXPECT_EQ(answers.typed, "ab");  // keys around it, the one after it read with its end
  expect_modes_given_back();
}

TEST(TerminalQuestions, NoTerminalIsAskedNothing) {
  int pipe_ends[2];
  // Non-blocking, so that reading the empty pipe below returns -1 at once instead of hanging.
  ASSERT_EQ(pipe2(pipe_ends, O_NONBLOCK), 0);
  int terminal = -1;
  int program = -1;
  ASSERT_EQ(openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
  // Neither end a terminal, then only the input, then only the output.
  const std::pair<int, int> ends[] = {
      {pipe_ends[0], pipe_ends[1]}, {program, pipe_ends[1]}, {pipe_ends[0], program}};
  for (const auto& [input, output] : ends) {
    const auto start = Clock::now();
    const TerminalAnswers answers = ask_terminal(input, output, 5s);
    // Well below the 5 s limit, so a call that waited for answers would fail here.
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_FALSE(answers.answered);
  }
  char byte;
  EXPECT_EQ(read(pipe_ends[0], &byte, 1), -1) << "something was written to the pipe";
  pollfd wanted{terminal, POLLIN, 0};
  EXPECT_EQ(poll(&wanted, 1, 0), 0) << "something was written to the terminal";
  // Closed only after the checks: with the program's side closed, poll would report a hang-up on
  // the master instead of 0.
  for (const int fd : {pipe_ends[0], pipe_ends[1], program, terminal}) close(fd);
}

}  // namespace
}  // namespace console::terminal
