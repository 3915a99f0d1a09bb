// SPDX-License-Identifier: GPL-2.0-or-later
// Files of the current directory read as the graphics program reads its pictures.
#include "console/platform/system/system_machine.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/errors.h"
#include "tests/support/scratch_folder.h"

namespace console::machine {
namespace {

class CurrentFolder : public ::testing::Test {
 protected:
  static int error_of_reading(std::string_view name) {
    try {
      read_file(name, 1'000'000);
    } catch (const DeviceError& error) {
      return error.number;
    }
    return 0;
  }
  testing_support::ScratchFolder folder_;
};

TEST_F(CurrentFolder, AFileIsReadByItsNameAsFarAsAsked) {
  std::vector<std::uint8_t> bytes(200'000);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  std::ofstream("picture.lgt", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(read_file("picture.lgt", bytes.size()), bytes);
  EXPECT_EQ(read_file("picture.lgt", 1'000'000), bytes);
  EXPECT_EQ(read_file("picture.lgt", 70'000),
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 70'000));
  std::ofstream("empty");
  EXPECT_TRUE(read_file("empty", 100).empty());
}

TEST_F(CurrentFolder, WhatCannotBeReadIsReportedByItsErrorNumber) {
  std::filesystem::create_directory("folder");
  EXPECT_EQ(error_of_reading("missing"), error::kFileNotFound);
  EXPECT_EQ(error_of_reading("folder"), error::kPathFileAccessError);
  EXPECT_EQ(error_of_reading(""), error::kBadFileName);
  EXPECT_EQ(error_of_reading(std::string_view("picture\0.lgt", 12)), error::kBadFileName);
}

long peak_memory_kb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Anything but a plain file is refused at once, without waiting for a writer or a device;
// a huge file is read no further than asked, and memory stays small.
TEST_F(CurrentFolder, OnlyPlainFilesAreReadAndNoFurtherThanAsked) {
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  std::filesystem::create_symlink("/dev/zero", "zeros");
  std::filesystem::create_symlink("/dev/urandom", "noise");
  std::ofstream("sparse");
  std::filesystem::resize_file("sparse", std::uintmax_t{1} << 30);
  constexpr std::size_t kAsked = 7 + 65'535;
  const long peak_before = peak_memory_kb();

  for (const char* refused : {"fifo", "zeros", "noise"})
    EXPECT_EQ(error_of_reading(refused), error::kPathFileAccessError) << refused;
  EXPECT_EQ(read_file("sparse", kAsked), std::vector<std::uint8_t>(kAsked, 0));
  EXPECT_LT(peak_memory_kb() - peak_before, 64 * 1024);
}

// A device that keeps what it is given, standing in for the printer.
class KeptDevice final : public Device {
 public:
  std::size_t write(std::span<const std::uint8_t> bytes) override { return bytes.size(); }
  void close() override {}
};

// The printer is the wiring's to give: the machine hands it the keyboard's Ctrl+C check and
// refuses "LPTn" when it has none, while other names stay plain files.
TEST_F(CurrentFolder, ThePrinterIsOpenedOnlyWhenTheWiringGaveOne) {
  int break_checks = 0;
  std::vector<std::string> opened;
  SystemMachine printing(
      [&](BreakProbe break_typed) -> std::unique_ptr<Device> {
        opened.emplace_back("printer");
        if (break_typed) break_typed();
        return std::make_unique<KeptDevice>();
      },
      [&] { return ++break_checks > 0; });
  SystemMachine not_printing;

  for (const char* printer : {"LPT1", "lpt2", "Lpt3"}) {
    EXPECT_NE(printing.open_device(printer), nullptr) << printer;
    try {
      not_printing.open_device(printer);
      ADD_FAILURE() << printer << " opened without a printer";
    } catch (const DeviceError& error) {
      EXPECT_EQ(error.number, error::kDeviceUnavailable) << printer;
    }
  }
  EXPECT_EQ(opened.size(), 3U);
  EXPECT_EQ(break_checks, 3);

  EXPECT_NE(not_printing.open_device("LPT1.TXT"), nullptr);
  EXPECT_TRUE(std::filesystem::is_regular_file("LPT1.TXT"));
  EXPECT_EQ(opened.size(), 3U);
}

}  // namespace
}  // namespace console::machine
