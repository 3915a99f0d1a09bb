// Files of the current directory read whole, as the graphics program reads its pictures.
#include "console/platform/machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/errors.h"
#include "tests/support/scratch_folder.h"

namespace console::machine {
namespace {

// Checks that a file is read byte for byte by its name and that failures arrive as a DeviceError
// with the right number. Every test writes its own files under relative names, next to the scratch
// folder member of the fixture.
class CurrentFolder : public ::testing::Test {
 protected:
  static int error_of_reading(std::string_view name) {
    try {
      read_file(name);
    } catch (const DeviceError& error) {
      return error.number;
    }
    // Stands for a read that succeeded, so a missing error shows up as a failed comparison.
    return 0;
  }
  testing_support::ScratchFolder folder_;
};

TEST_F(CurrentFolder, AFileIsReadWholeByItsName) {
  std::vector<std::uint8_t> bytes(200'000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  // The stream is a temporary: it is closed at the end of the statement, so all bytes are in the
  // file before it is read.
  std::ofstream("picture.lgt", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(read_file("picture.lgt"), bytes);
  std::ofstream("empty");
  EXPECT_TRUE(read_file("empty").empty());
}

TEST_F(CurrentFolder, WhatCannotBeReadIsReportedByItsErrorNumber) {
  std::filesystem::create_directory("folder");
  EXPECT_EQ(error_of_reading("missing"), error::kFileNotFound);
  EXPECT_EQ(error_of_reading("folder"), error::kPathFileAccessError);
  EXPECT_EQ(error_of_reading(""), error::kBadFileName);
}

}  // namespace
}  // namespace console::machine
