// SPDX-License-Identifier: GPL-2.0-or-later
// morav's pictures on pseudo-terminals. Sizes in pixels no terminal has: far too many (a
// picture of gigabytes), or fewer pixels than cells (a picture of nothing), are not believed:
// the chart comes as characters, or, after a resize mid-run, as the picture it was. After a
// stop and continue the pictures come again at once.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "tests/support/pseudo_terminal.h"
#include "tests/support/scratch_folder.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ProgramOnTerminal;
using testing_support::TerminalWindow;

constexpr std::string_view kHalfBlock = "\u2580";  // the character pictures are made of
constexpr std::string_view kSixelStart = "\x1bP";
constexpr std::string_view kKittyPicture = "\x1b_Ga=T";

// Far more than the largest picture needs, far less than what a believed absurd size takes.
constexpr rlim_t kMemoryLimit = rlim_t{1} << 30;

// Before the program starts: its pictures in the current folder (the scratch folder), the
// environment of a terminal session with `way` forced, and its memory bounded.
void prepare_morav(const char* way, const char* term = "xterm") {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("TMUX");
  unsetenv("STY");
  setenv("TERM", term, 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("MORAV_GRAPHICS", way, 1);
#if !defined(__SANITIZE_ADDRESS__)
  const rlimit memory{kMemoryLimit, kMemoryLimit};
  setrlimit(RLIMIT_AS, &memory);
#endif
}

// Whether any SGR sequence in `shown` sets a colour (30..49, 90..107).
bool sets_a_colour(std::string_view shown) {
  for (std::size_t at = shown.find("\x1b["); at != std::string_view::npos;
       at = shown.find("\x1b[", at + 2)) {
    const std::size_t end = shown.find_first_not_of("0123456789;", at + 2);
    if (end == std::string_view::npos || shown[end] != 'm') continue;
    const std::string_view parameters = shown.substr(at + 2, end - at - 2);
    std::size_t from = 0;
    while (from <= parameters.size()) {
      const std::size_t semicolon = std::min(parameters.find(';', from), parameters.size());
      const int number = std::atoi(std::string(parameters.substr(from, semicolon - from)).c_str());
      if ((number >= 30 && number <= 49) || (number >= 90 && number <= 107)) return true;
      from = semicolon + 1;
    }
  }
  return false;
}

// What a program wrote last, its fatal message if any.
std::string last_line(const std::string& shown) {
  const std::size_t start = shown.rfind('\n', shown.size() > 1 ? shown.size() - 2 : 0);
  return start == std::string::npos ? shown : shown.substr(start + 1);
}

// A way of showing pictures (MORAV_GRAPHICS) and what its pictures begin with.
struct PictureWay {
  const char* way;
  std::string_view picture;
};

class MoravInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(std::system((std::string(MORAV_TEST_PICTURES) + " .").c_str()), 0);
  }
  testing_support::ScratchFolder folder_;
};

TEST_F(MoravInTerminal, ASizeInPixelsNoTerminalHasGivesCharacters) {
  struct Case {
    TerminalWindow window;
    const char* way;
  };
  const Case cases[] = {
      {{25, 80, 65535, 65535}, "sixel"}, {{25, 80, 65535, 65535}, "kitty"},
      {{25, 80, 30000, 30000}, "sixel"}, {{25, 80, 40, 20}, "sixel"},  // fewer pixels than cells
      {{25, 80, 40, 20}, "kitty"},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.window.pixel_width) + "x" +
                             std::to_string(c.window.pixel_height) + " pixels, " + c.way;
    ProgramOnTerminal morav({MORAV_PROGRAM, "--terminal"}, c.window, [&] { prepare_morav(c.way); });
    ASSERT_TRUE(morav.started());
    EXPECT_TRUE(morav.wait_for(kHalfBlock, 20s)) << name << ": no characters";
    const int status = morav.end();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << name << ": status " << status << ", " << last_line(morav.shown());
    EXPECT_EQ(morav.shown().find(kSixelStart), std::string::npos) << name;
    EXPECT_EQ(morav.shown().find(kKittyPicture), std::string::npos) << name;
  }
}

TEST_F(MoravInTerminal, AResizeToAnAbsurdSizeInPixelsKeepsThePicture) {
  const PictureWay cases[] = {{"sixel", kSixelStart}, {"kitty", kKittyPicture}};
  for (const PictureWay& c : cases) {
    ProgramOnTerminal morav({MORAV_PROGRAM, "--terminal"}, {25, 80, 720, 450},
                            [&] { prepare_morav(c.way); });
    ASSERT_TRUE(morav.started());
    ASSERT_TRUE(morav.wait_for(c.picture, 20s)) << c.way << ": no picture at first";
    morav.wait_until_quiet(300ms);
    const std::size_t before = morav.shown().size();
    morav.resize({25, 80, 65535, 65535});
    EXPECT_TRUE(morav.wait_for(c.picture, 20s, before)) << c.way << ": no picture after";
    const int status = morav.end();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << c.way << ": status " << status;
  }
}

TEST_F(MoravInTerminal, PicturesComeAgainAtOnceAfterAStopAndContinue) {
  const PictureWay cases[] = {
      {"sixel", kSixelStart}, {"kitty", kKittyPicture}, {"text", kHalfBlock}};
  for (const PictureWay& c : cases) {
    ProgramOnTerminal morav({MORAV_PROGRAM, "--terminal"}, {25, 80, 720, 450},
                            [&] { prepare_morav(c.way); });
    ASSERT_TRUE(morav.started());
    ASSERT_TRUE(morav.wait_for(c.picture, 20s)) << c.way << ": no picture at first";
    morav.wait_until_quiet(300ms);
    const std::size_t before = morav.shown().size();
    morav.send(SIGSTOP);
    morav.send(SIGCONT);
    EXPECT_TRUE(morav.wait_for(c.picture, 5s, before)) << c.way << ": no picture after";
    morav.end();
  }
}

TEST_F(MoravInTerminal, ATerminalWithoutColoursGetsPicturesWithoutColourCodes) {
  ProgramOnTerminal morav({MORAV_PROGRAM, "--terminal"}, {25, 80, 0, 0},
                          [] { prepare_morav("text", "vt100"); });
  ASSERT_TRUE(morav.started());
  EXPECT_TRUE(morav.wait_for("\u2588", 20s)) << "no picture";
  morav.end();
  EXPECT_FALSE(sets_a_colour(morav.shown()));
}

}  // namespace
