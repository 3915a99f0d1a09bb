// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/window/window_screenshot.h"

#include <gtest/gtest.h>

namespace console {
namespace {

TEST(ScreenPictureName, IsTheProgramAndTheTimeToTheSecond) {
  std::tm time{};
  // std::tm counts years from 1900 and months from 0, so month 11 is December and the name must
  // say 12.
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 21;
  time.tm_hour = 8;
  time.tm_min = 15;
  time.tm_sec = 0;
  EXPECT_EQ(picture_file_name("morav", time), "morav-2026-12-21-081500.png");
}

TEST(PicturesFolder, IsXdgPicturesDirElseHomeElseNone) {
  EXPECT_EQ(pictures_folder("/p", "/h"), "/p");
  // An empty variable counts as unset, and the home folder is then used as it is, with nothing
  // added.
  EXPECT_EQ(pictures_folder("", "/h"), "/h");
  EXPECT_EQ(pictures_folder(nullptr, "/h"), "/h");
  EXPECT_EQ(pictures_folder(nullptr, nullptr), std::nullopt);
}

}  // namespace
}  // namespace console
