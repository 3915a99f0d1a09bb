// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/picture_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/keys.h"
#include "console/platform/scripted/scripted.h"

namespace morav {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A 16 x 2 picture of our own: row 0 is colours 0..15 from the left, row 1 all colour 9
// (planes 0 and 3).
Bytes small_picture() {
  // Each row is four planes of two bytes, the leftmost pixel in the highest bit, and plane n adds
  // 2 to the power n to the colour. Pixel 5 of row 0 is bit 0x04 of each plane's first byte: set
  // in 0x55, clear in 0x33, set in 0x0F, clear in 0x00, so colour 1 + 4 = 5.
  return {16,   0,    2,    0,                              // width, height
          0x55, 0x55, 0x33, 0x33, 0x0F, 0x0F, 0x00, 0xFF,   // row 0: planes 0, 1, 2, 3
          0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF};  // row 1
}

Bytes header(std::uint16_t data_length) {
  // The length goes low byte first and is only a claim: nothing ties it to the data a test
  // appends, which lets the cases below build files that are too short or too long.
  return {0xFD,
          0,
          0,
          0,
          0,
          static_cast<std::uint8_t>(data_length & 0xFF),
          static_cast<std::uint8_t>(data_length >> 8)};
}

TEST(PictureFile, HeaderIsTheMarkerTwoZeroWordsAndTheDataLength) {
  // 56004 is the size of the whole buffer. As 0xDAC4 it has two different bytes, so a header
  // written in the wrong byte order would fail.
  const Bytes data(56004, 0x11);
  const Bytes file = picture_file_bytes(data);
  ASSERT_EQ(file.size(), 7u + 56004u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{0xFD, 0, 0, 0, 0, 0xC4, 0xDA}));
  const PictureHeader read = read_picture_header(file);
  EXPECT_EQ(read.marker, 0xFD);
  EXPECT_EQ(read.data_length, 56004);
}

TEST(PictureFile, SegmentOffsetAndMarkerAreNotLookedAt) {
  // The marker is 0x00 instead of 0xFD, and segment and offset are not zero; only the length, 3,
  // decides what is read. The words are low byte first, so 0x34, 0x12 is 0x1234.
  Bytes file = {0x00, 0x34, 0x12, 0x78, 0x56, 3, 0, 7, 8, 9};
  auto buffer = std::make_unique<PictureBuffer>();
  EXPECT_EQ(read_picture(file, *buffer), PictureRead::Loaded);
  EXPECT_EQ((*buffer)[0], 7);
  EXPECT_EQ((*buffer)[2], 9);
  EXPECT_EQ(read_picture_header(file).load_segment, 0x1234);
  EXPECT_EQ(read_picture_header(file).load_offset, 0x5678);
}

struct ReadCase {
  const char* name;
  Bytes file;
  PictureRead result;
  Bytes buffer_start;  // the first bytes of a buffer filled with 0xAA before
};

TEST(PictureFile, ReadsOnlyWholeFilesThatFitTheBuffer) {
  // Appends data to a header whatever length that header claims; `head` is a copy, so it can grow
  // in place.
  auto with = [](Bytes head, std::size_t data_bytes) {
    head.resize(head.size() + data_bytes, 0x42);
    return head;
  };
  // The cases sit on both sides of each limit: 6 header bytes where 7 are needed, 4 data bytes
  // where 5 are claimed, and 56005 against 56004. In the last case 2 of 5 bytes are claimed, so
  // the third buffer byte must still be 0xAA.
  const ReadCase cases[] = {
      {"empty", {}, PictureRead::EndsEarly, {0xAA}},
      {"header cut short", {0xFD, 0, 0, 0, 0, 2}, PictureRead::EndsEarly, {0xAA}},
      {"data cut short", with(header(5), 4), PictureRead::EndsEarly, {0xAA}},
      {"longer than a buffer", with(header(56005), 56005), PictureRead::TooLarge, {0xAA}},
      {"longest that fits", with(header(56004), 56004), PictureRead::Loaded, {0x42}},
      {"no data", header(0), PictureRead::Loaded, {0xAA}},
      {"bytes after the data", with(header(2), 5), PictureRead::Loaded, {0x42, 0x42, 0xAA}},
  };
  for (const auto& c : cases) {
    auto buffer = std::make_unique<PictureBuffer>();
    buffer->fill(0xAA);
    EXPECT_EQ(read_picture(c.file, *buffer), c.result) << c.name;
    EXPECT_EQ(Bytes(buffer->begin(), buffer->begin() + static_cast<long>(c.buffer_start.size())),
              c.buffer_start)
        << c.name;
    if (c.result != PictureRead::Loaded) {
      // A refused file must leave the whole buffer as it was, so the lengths have to be checked
      // before any byte is copied. The cut-short case would otherwise leave four 0x42 bytes
      // behind.
      EXPECT_EQ(std::count(buffer->begin(), buffer->end(), 0xAA), 56004) << c.name;
    }
  }
}

// How the body ends the program; ProgramExit{0} where it does not.
console::ProgramExit ending_of(const std::function<void()>& body) {
  // Catches the exit itself because the tests need its note as well as its status; any other
  // exception passes through and fails the test.
  try {
    body();
  } catch (const console::ProgramExit& exit) {
    return exit;
  }
  return console::ProgramExit{0};
}

// A folder the machine cannot name (removed while morav ran) is still a place to tell.
TEST(PictureFailureNote, NamesTheCurrentFolderWhereTheMachineCannotNameIt) {
  EXPECT_EQ(picture_failure_note("morav.lgt", "", console::error::kFileNotFound),
            "the title picture morav.lgt is missing from the current folder");
}

class LoadPictureTest : public ::testing::Test {
 protected:
  // The status the body ends with: 0, or the error number of its fatal_stop.
  int run(const std::function<void()>& body) {
    // Queued before the body runs, because a fatal stop waits for a key before the program can
    // end.
    platform.key(console::keys::kEnter);  // for "Hit any key to return to system"
    return console::run_program(console, body);
  }

  // The console is built on the platform, so the platform must stay declared first: members are
  // constructed in this order and destroyed in reverse.
  console::ScriptedPlatform platform;
  console::TextConsole console{platform, "morav"};
  std::unique_ptr<PictureBuffer> buffer = std::make_unique<PictureBuffer>();
};

TEST_F(LoadPictureTest, APictureOfOurOwnComesBackPixelForPixel) {
  platform.add_file("morav.lgt", picture_file_bytes(small_picture()));
  const int status = run([&] {
    load_picture(console, kUpperPictureName, *buffer);
    console.set_screen_mode(console::ScreenMode::Graphics640x350);
    console.put_picture(0, 175, *buffer);
  });
  ASSERT_EQ(status, 0);
  // Row 0 holds colours 0 to 15 from the left, so the expected colour is x itself. The picture's
  // top row lands on screen row 175 and its second on 176.
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(console.get_pixel(x, 175), x) << x;
    EXPECT_EQ(console.get_pixel(x, 176), 9) << x;
  }
  // The pixels just right of and just below the 16 x 2 picture must stay 0, which shows that its
  // own width and height bound the drawing.
  EXPECT_EQ(console.get_pixel(16, 175), 0);
  EXPECT_EQ(console.get_pixel(0, 177), 0);
}

struct FailureCase {
  const char* name;
  std::optional<Bytes> file;  // none: no such file
  int status;
  const char* message;
  const char* note;  // for standard error once the platform is gone
};

TEST_F(LoadPictureTest, AFileThatCannotBeTakenWholeEndsTheProgramBeforeAnythingIsDrawn) {
  // The truncated file claims 56004 bytes but holds 100. The oversized one holds all the 60000 it
  // claims, so its size alone is the reason to refuse it.
  Bytes truncated = header(56004);
  truncated.resize(7 + 100, 1);
  Bytes oversized = header(60000);
  oversized.resize(7 + 60000, 1);
  const FailureCase cases[] = {
      {"missing", std::nullopt, 53, "File not found",
       "the title picture morav.lgb is missing from /home/user/charts"},
      {"empty", Bytes{}, 62, "Input past end",
       "the title picture morav.lgb in /home/user/charts cannot be used: Input past end"},
      {"truncated", truncated, 62, "Input past end",
       "the title picture morav.lgb in /home/user/charts cannot be used: Input past end"},
      {"oversized", oversized, 5, "Illegal function call",
       "the title picture morav.lgb in /home/user/charts cannot be used: Illegal function call"},
  };
  for (const auto& c : cases) {
    // Each case gets its own platform and console, so that no file, key or report text carries
    // over from the case before.
    console::ScriptedPlatform fresh_platform;
    fresh_platform.key(console::keys::kEnter);
    fresh_platform.set_current_folder("/home/user/charts");
    console::TextConsole fresh{fresh_platform, "morav"};
    if (c.file) fresh_platform.add_file("morav.lgb", *c.file);
    // make_unique value-initialises the buffer to zeros, which is what the count of 56004 zeros
    // below relies on to show that nothing was loaded.
    auto fresh_buffer = std::make_unique<PictureBuffer>();
    const console::ProgramExit exit =
        ending_of([&] { load_picture(fresh, kLowerPictureName, *fresh_buffer); });
    EXPECT_EQ(exit.status, c.status) << c.name;
    EXPECT_EQ(exit.note, c.note) << c.name;
    // Only the text up to "in line" is matched, so the line number in the report may change
    // freely.
    EXPECT_NE(fresh_platform.report_text().find(std::string(c.message) + " in line"),
              std::string::npos)
        << c.name << ": " << fresh_platform.report_text();
    EXPECT_EQ(fresh_platform.shown_mode(), console::ScreenMode::Text80x25) << c.name;
    EXPECT_EQ(std::count(fresh_buffer->begin(), fresh_buffer->end(), 0), 56004) << c.name;
  }
}

// A folder in a picture's place reads as error 75 (the machine's reading is tested with the
// devices); the report names it and the buffer is left alone.
TEST(LoadPicture, ADirectoryInAPicturesPlaceIsAPathFileAccessError) {
  console::ScriptedPlatform platform;
  // The read is made to fail with this error directly, so the test needs no real folder on disk.
  // The current folder is not set here either, so the note names the scripted platform's own,
  // /home/user.
  platform.refuse_read("morav.lgt", console::error::kPathFileAccessError);
  platform.key(console::keys::kEnter);
  console::TextConsole console{platform, "morav"};
  auto buffer = std::make_unique<PictureBuffer>();
  const console::ProgramExit exit =
      ending_of([&] { load_picture(console, kUpperPictureName, *buffer); });
  EXPECT_EQ(exit.status, 75);
  EXPECT_EQ(exit.note,
            "the title picture morav.lgt in /home/user cannot be used: Path/File access error");
  EXPECT_NE(platform.report_text().find("Path/File access error in line"), std::string::npos);
  EXPECT_EQ(std::count(buffer->begin(), buffer->end(), 0), 56004);
}

}  // namespace
}  // namespace morav
