// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"

namespace console {
namespace {

// Checks waiting for a key, either any key or one from a given list, with keys queued on a
// scripted platform. Keys are taken in typed order until one matches; when none is left the wait
// throws instead of hanging, and Ctrl+C ends the program.
class WaitKeyTest : public ::testing::Test {
 protected:
  ScriptedPlatform platform;
  TextConsole console{platform, "test"};
};

TEST_F(WaitKeyTest, AWaitForAnyKeyReturnsTheNextKeyWhole) {
  platform.key(keys::kPageDown).key("a");
  EXPECT_EQ(console.wait_key(), keys::kPageDown);
  EXPECT_EQ(console.wait_key(), "a");
}

TEST_F(WaitKeyTest, AWaitForGivenKeysPassesOverTheOthersAndLeavesTheRest) {
  // The first wait drops "x" and "1" and takes Enter. The second drops the extended key and takes
  // "2", so only "y" remains.
  platform.type("x1").key(keys::kEnter).key(keys::extended('2')).type("2y");
  EXPECT_EQ(console.wait_key({"2", keys::kEnter}), keys::kEnter);
  EXPECT_EQ(console.wait_key({"2"}), "2");  // the extended key with scan code "2" is not "2"
  EXPECT_EQ(platform.keys_left(), 1u);
}

TEST_F(WaitKeyTest, AWaitWhoseKeyNeverComesFailsWhenTheScriptIsUsedUp) {
  platform.type("abc");
  EXPECT_THROW(console.wait_key({keys::kSpace}), ScriptExhausted);
}

TEST_F(WaitKeyTest, CtrlCDuringAWaitEndsTheProgramWithBreak) {
  // Ctrl+C acts although it is not in the list, and before the Enter queued behind it.
  platform.type("a").key(keys::kCtrlC).key(keys::kEnter);
  const int status = run_program(console, [&] { console.wait_key({keys::kEnter}); });
  EXPECT_EQ(status, kBreakStatus);
  EXPECT_EQ(screen_row(console.screen(), 1).substr(0, 7), "*Break*");
}

}  // namespace
}  // namespace console
