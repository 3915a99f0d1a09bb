// SPDX-License-Identifier: GPL-2.0-or-later
// The page's folder of a program's files, as the programs read it: through the system's
// calls and the machine's reading of a file, with what the page put there before.
#include <emscripten.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/platform/system/system_machine.h"

// What the page does before main: the bytes as the contents of the file of that name.
EM_JS(void, page_put_file, (const char* name, const std::uint8_t* bytes, int size),
      { Module.putFile(UTF8ToString(name), HEAPU8.subarray(bytes, bytes + size)); });

namespace {

// The script sees these bytes through a view of the program's own memory, and the vectors that
// callers pass may be gone once this returns.
void put_file(const char* name, const std::vector<std::uint8_t>& bytes) {
  page_put_file(name, bytes.data(), static_cast<int>(bytes.size()));
}

// The values wrap at 256: byte 7 is 49, byte 37 is 259 - 256 = 3. Neighbours always differ, so a
// lost or shifted byte shows in a comparison.
std::vector<std::uint8_t> counting_bytes(std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  return bytes;
}

// Gives the number of the DeviceError, or 0 when the read succeeds. An exception of another type
// passes through and fails the test.
int error_of_reading(std::string_view name) {
  try {
    console::machine::read_file(name, 1'000'000);
  } catch (const console::DeviceError& error) {
    return error.number;
  }
  return 0;
}

// Success is judged by the descriptor and not by errno, which the close may change. The mode 0644
// matters only with O_CREAT.
int errno_of_open(const char* path, int flags) {
  errno = 0;
  const int fd = ::open(path, flags, 0644);
  if (fd >= 0) ::close(fd);
  return fd >= 0 ? 0 : errno;
}

TEST(PageFolder, AFilePutByThePageIsReadWholeByAnyOfItsNames) {
  const auto bytes = counting_bytes(200'000);  // more than one read of the machine's
  put_file("picture.lgt", bytes);
  // No folder x is put there by any test, yet x/.. leads back to the file.
  for (const char* name : {"picture.lgt", "./picture.lgt", "/picture.lgt", "x/../picture.lgt"}) {
    EXPECT_EQ(console::machine::read_file(name, 1'000'000), bytes) << name;
  }
  // The second argument limits how much is read: a longer file gives its first 10 bytes and no
  // error.
  EXPECT_EQ(console::machine::read_file("picture.lgt", 10),
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 10));
}

TEST(PageFolder, WhatIsNotAFileOfTheFolderIsReportedAsTheSystemWould) {
  put_file("there.txt", {1, 2, 3});
  struct Case {
    const char* name;
    int error;
  };
  // A missing folder on the way counts as a missing file, but a file used as a folder is a path
  // error, and a folder read as a file is an access error.
  for (const Case& each : {Case{"missing.txt", console::error::kFileNotFound},
                           Case{"folder/there.txt", console::error::kFileNotFound},
                           Case{"there.txt/inside", console::error::kPathNotFound},
                           Case{".", console::error::kPathFileAccessError},
                           Case{"/", console::error::kPathFileAccessError}}) {
    EXPECT_EQ(error_of_reading(each.name), each.error) << each.name;
  }
}

TEST(PageFolder, TakesNoWriteNorNewFile) {
  put_file("kept.txt", {1, 2, 3});
  // O_TRUNC must not empty the file when the open is refused; the read further down checks that
  // the three bytes are still there.
  EXPECT_EQ(errno_of_open("kept.txt", O_WRONLY | O_TRUNC), EROFS);
  EXPECT_EQ(errno_of_open("kept.txt", O_RDWR), EROFS);
  EXPECT_EQ(errno_of_open("new.txt", O_WRONLY | O_CREAT | O_TRUNC), EROFS);
  // Shows that the refused O_CREAT just before left no file behind.
  EXPECT_EQ(errno_of_open("new.txt", O_RDONLY), ENOENT);
  EXPECT_EQ(errno_of_open(".", O_WRONLY), EISDIR);
  EXPECT_EQ(console::machine::read_file("kept.txt", 10), (std::vector<std::uint8_t>{1, 2, 3}));
  // No test opens descriptor 42. errno is looked at straight after, before another call can change
  // it.
  EXPECT_EQ(::write(42, "x", 1), -1);
  EXPECT_EQ(errno, EBADF);
}

// The steps build on each other: each seek and read starts from the offset that the one before
// left.
TEST(PageFolder, DescriptorsSeekStatAndCloseAsOnLinux) {
  put_file("ten.bin", counting_bytes(10));
  const int first = ::open("ten.bin", O_RDONLY);
  const int second = ::open("ten.bin", O_RDONLY);
  ASSERT_GE(first, 3);
  // Holds only while no lower number is free, so descriptors opened earlier must not leave gaps.
  EXPECT_EQ(second, first + 1);
  struct stat facts {};
  ASSERT_EQ(::fstat(first, &facts), 0);
  EXPECT_TRUE(S_ISREG(facts.st_mode));
  EXPECT_EQ(facts.st_size, 10);
  ASSERT_EQ(::stat(".", &facts), 0);
  EXPECT_TRUE(S_ISDIR(facts.st_mode));
  EXPECT_EQ(::stat("none", &facts), -1);
  EXPECT_EQ(errno, ENOENT);

  // Three before the end of ten bytes is 7; the read of one byte then moves the offset to 8.
  EXPECT_EQ(::lseek(first, -3, SEEK_END), 7);
  std::uint8_t byte = 0;
  EXPECT_EQ(::read(first, &byte, 1), 1);
  EXPECT_EQ(byte, 49);  // 7 * 7
  EXPECT_EQ(::lseek(first, 0, SEEK_CUR), 8);
  // 8 - 9 would be before the start, so it is refused, whereas a seek past the end is allowed.
  EXPECT_EQ(::lseek(first, -9, SEEK_CUR), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(::lseek(first, 20, SEEK_SET), 20);
  EXPECT_EQ(::read(first, &byte, 1), 0);  // past the end: nothing, as on Linux

  ASSERT_EQ(::close(first), 0);
  EXPECT_EQ(::close(first), -1);
  EXPECT_EQ(errno, EBADF);
  EXPECT_EQ(::read(first, &byte, 1), -1);
  // The second descriptor is still open, so the number just freed is the lowest one to give out.
  EXPECT_EQ(::open("ten.bin", O_RDONLY), first);  // the lowest free again
  ::close(first);
  ::close(second);
}

TEST(PageFolder, TheCurrentFolderIsTheFolderItself) {
  console::SystemMachine machine(nullptr, [] { return false; });
  EXPECT_EQ(machine.current_folder(), "/");
}

}  // namespace
