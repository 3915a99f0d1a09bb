// SPDX-License-Identifier: GPL-2.0-or-later
// A whole run of the program on the scripted platform: a key script built step by step,
// then run until the script is used up (to look at the screen the program waits on) or to
// its end. Screens are compared as rows with trailing spaces cut.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"
#include "kavel/kavel.h"

namespace kavel::testing_support {

// The typed answers of one analysis, as the user types them.
struct Answers {
  // The answers are text, not numbers, so that a test can type what is no whole number, such as
  // ".5" for the days.
  std::string chart_month = "1";
  std::string chart_day = "10";
  std::string chart_year = "1990";
  std::string birth_month = "3";
  std::string birth_day = "5";
  std::string birth_year = "1960";
  std::string days = "3";
  std::string cycles = "A";
};

// The high four bits are the background and the low four the foreground: 0x4E is 4, red, under E,
// yellow.
inline constexpr std::uint8_t kYellowOnRed = 0x4E;
inline constexpr std::uint8_t kYellowOnBlack = 0x0E;
inline constexpr std::uint8_t kBrightWhiteOnBlack = 0x0F;

// Serves both as screen rows and, with line ends added, as bytes on paper. The entries carry no
// trailing spaces, because row() cuts them before comparing.
inline const std::vector<std::string> kLegendRows = {
    "                                    SYMBOLS",
    "                                    -------",
    "                            X... Center Line",
    "                            P... Physical (23-Days)",
    "                            S... Sensitivity (28-Days)",
    "                            I... Intellectual (33-Days)",
    "",
    "       DATE         (-)               (X)                  (+)",
    "",
};

inline const std::vector<std::string> kEnterBoxRows = {
    "                           ╔═════════════════════════╗",
    "                           ║ Press ENTER to continue ║",
    "                           ╚═════════════════════════╝",
};

// Cuts only at the end, so leading spaces still prove the column a text starts in. A row of
// nothing but spaces becomes "".
inline std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct ScriptedRun {
  // Must stay declared before console, which is constructed with a reference to it and is
  // destroyed first.
  console::ScriptedPlatform platform;
  console::TextConsole console{platform, "kavel"};

  // Only queues the key and returns the run for chaining; the program starts with
  // run_until_script_ends() or run_to_end(), so the whole script has to be queued before that.
  ScriptedRun& key(std::string key_text) {
    platform.key(std::move(key_text));
    return *this;
  }
  ScriptedRun& line(std::string_view text) {
    platform.line(text);
    return *this;
  }
  ScriptedRun& pass_title() { return key(" "); }
  ScriptedRun& chart_start(const Answers& a) {
    return line(a.chart_month).line(a.chart_day).line(a.chart_year);
  }
  ScriptedRun& birth_and_days(const Answers& a) {
    return line(a.birth_month).line(a.birth_day).line(a.birth_year).line(a.days);
  }
  // Follows the order in which the program asks: start of the chart, birth date, days, cycles. A
  // wrong order would put answers to the wrong questions.
  ScriptedRun& answer(const Answers& a) { return chart_start(a).birth_and_days(a).line(a.cycles); }
  ScriptedRun& to_screen() { return key("1"); }
  // Unlike the screen choice, this one takes an Enter after its key.
  ScriptedRun& to_printer() { return key("2").key(console::keys::kEnter); }
  ScriptedRun& enter() { return key(console::keys::kEnter); }

  void run_until_script_ends() {
    // Running out of keys is the expected end here; a program that returns by itself fails the
    // check. The console is a member, so its screen can still be read after the exception.
    EXPECT_THROW(kavel::run(console), console::ScriptExhausted) << picture();
  }
  // The script must hold enough keys to finish: here ScriptExhausted is not caught and fails the
  // test.
  int run_to_end() { return kavel::run(console); }

  const console::ScreenState& screen() const { return console.screen(); }
  std::string picture() const { return console::screen_picture(screen()); }
  std::string row(int number) const { return trimmed(console::screen_row(screen(), number)); }
  std::uint8_t attribute(int row_number, int column) const {
    return screen().at(row_number, column).attribute;
  }

  std::vector<std::string> rows(int first, int count) const {
    std::vector<std::string> result;
    for (int r = first; r < first + count; ++r) result.push_back(row(r));
    return result;
  }
  // Compares all rows at once, so one failure shows the whole block beside the picture of the
  // screen.
  void expect_rows(int first, const std::vector<std::string>& expected) const {
    EXPECT_EQ(rows(first, static_cast<int>(expected.size())), expected) << "screen:\n" << picture();
  }
  // Both ends are included, while rows() takes a first row and a count.
  void expect_blank_rows(int first, int last) const {
    for (int r = first; r <= last; ++r) EXPECT_EQ(row(r), "") << "row " << r << "\n" << picture();
  }
};

// Joins the run to a test fixture, so test bodies call its steps directly. ScriptedRun stays
// usable without a fixture, as in helpers that need a second run.
class Scenario : public ::testing::Test, public ScriptedRun {};

}  // namespace kavel::testing_support
