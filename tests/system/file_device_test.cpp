// SPDX-License-Identifier: GPL-2.0-or-later
// The plain file device behind file channels: bytes land in the file, failures become
// the console's error numbers.
#include "console/platform/system/file_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "console/errors.h"
#include "tests/support/scratch_folder.h"

namespace console::devices {
namespace {

class FileDevice : public ::testing::Test {
 protected:
  static std::string contents(const std::string& name) { return testing_support::file_bytes(name); }
  testing_support::ScratchFolder folder_;
};

// Gives 0 when the open succeeds, and the device is then dropped at once. Exceptions other than
// DeviceError pass through to the test.
int open_error(std::string_view name) {
  try {
    open_file_device(name);
  } catch (const DeviceError& error) {
    return error.number;
  }
  return 0;
}

TEST_F(FileDevice, WritesReplaceTheOldContents) {
  { std::ofstream("chart") << "old text that is longer"; }
  // The new text has 6 bytes and the old one 23, so without truncation the old tail would remain
  // and the comparison would fail.
  auto device = open_file_device("chart");
  const std::vector<std::uint8_t> bytes{'P', 'S', 'I', '\r', '\n', 0xCD};
  // A write may take fewer bytes than offered, so the loop offers the rest again; it ends only if
  // every call takes at least one byte or throws.
  std::size_t taken = 0;
  while (taken < bytes.size()) taken += device->write(std::span(bytes).subspan(taken));
  device->close();
  device->close();  // a second close is harmless
  // The carriage return and the byte above 127 must arrive unconverted.
  EXPECT_EQ(contents("chart"), std::string("PSI\r\n\xCD"));
}

TEST_F(FileDevice, FailuresBecomeErrorNumbers) {
  EXPECT_EQ(open_error(""), error::kBadFileName);
  // The explicit length keeps the NUL inside the name; built from a plain C string, the view would
  // stop at "a".
  EXPECT_EQ(open_error(std::string_view("a\0b", 3)), error::kBadFileName);
  EXPECT_EQ(open_error("no_such_folder/chart"), error::kPathNotFound);
  std::filesystem::create_directory("locked");
  // The folder can be entered but not written, so creating a file in it is refused.
  std::filesystem::permissions(
      "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root is not held back by permission bits, so the refusal can be expected only of other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(open_error("locked/chart"), error::kPermissionDenied);
  }
  std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
}

TEST(FileDeviceErrors, ErrnoValuesMapToDeviceErrors) {
  // Several causes share one number, as EACCES, EPERM and EROFS all give 70. The literals keep the
  // expectation fixed even if a named constant changes.
  const std::pair<int, int> cases[] = {
      {EACCES, 70}, {EPERM, 70}, {EROFS, 70}, {ENOENT, 76},       {ENOTDIR, 76},
      {ENOSPC, 61}, {EIO, 57},   {EBADF, 57}, {ENAMETOOLONG, 64},
  };
  for (const auto& [code, number] : cases) EXPECT_EQ(device_error_number(code), number) << code;
}

TEST(FileDeviceErrors, FullDiskIsReportedOnWrite) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  auto device = open_file_device("/dev/full");
  const std::vector<std::uint8_t> bytes(16, 'x');
  try {
    // The full device shows at the write, since opening it succeeds. FAIL returns from the test
    // without throwing, so the handler below does not catch it.
    device->write(bytes);
    FAIL() << "the write should fail";
  } catch (const DeviceError& error) {
    EXPECT_EQ(error.number, error::kDiskFull);
  }
}

}  // namespace
}  // namespace console::devices
