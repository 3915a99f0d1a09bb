// SPDX-License-Identifier: GPL-2.0-or-later
// The print command of quorvel against the private print service that `start` set up; its
// state folder comes in PRINT_SERVICE_STATE.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "quorvel/printing.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps carriage returns and 0x1A as they are on any platform. A file that cannot be
// opened reads as an empty string rather than failing here.
std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case works in a folder of its own as current directory, so the chart names can be relative
// and a file that a name causes to be made shows up there.
class PrintService : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const char* state = std::getenv("PRINT_SERVICE_STATE");
    ASSERT_NE(state, nullptr) << "PRINT_SERVICE_STATE is not set";
    fs::path root = bytes_of(fs::path(state) / "root");
    // A line end left in the text would become part of every path built from it; the empty check
    // keeps back() off an empty string.
    while (!root.empty() && root.string().back() == '\n')
      root = root.string().substr(0, root.string().size() - 1);
    jobs = root / "jobs";
    ::setenv("CUPS_SERVER", (root / "cups.sock").c_str(), 1);
    // The process id keeps test processes that run at the same time out of each other's folder.
    work = fs::temp_directory_path() / ("quorvel-print-" + std::to_string(::getpid()));
    fs::create_directories(work);
    previous = fs::current_path();
    fs::current_path(work);
  }
  void TearDown() override {
    // The names are relative to the current directory, so the process leaves the folder before it
    // is deleted.
    fs::current_path(previous);
    fs::remove_all(work);
  }
  std::size_t job_count() const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(jobs))
      count += entry.path().filename().string().starts_with("job-");
    return count;
  }
  fs::path newest_job() const {
    fs::path newest;
    auto newest_time = fs::file_time_type::min();
    for (const auto& entry : fs::directory_iterator(jobs))
      if (entry.path().filename().string().starts_with("job-") &&
          entry.last_write_time() >= newest_time) {
        // Equal times go to the entry visited later; with no job at all the path stays empty.
        newest = entry.path();
        newest_time = entry.last_write_time();
      }
    return newest;
  }

  fs::path jobs, work, previous;
};

TEST_P(PrintService, GetsExactlyTheChartFilesBytesWhateverItsName) {
  const std::string& name = GetParam();
  std::string chart = "\r\n\r\n  Biorhythm Chart for " + name + "\r\n\x1a\xff\r\n";
  std::ofstream(name, std::ios::binary) << chart;
  // Counted before printing, since only a rise above this number shows that this case's job came
  // in.
  std::size_t before = job_count();

  quorvel::ShellPrinter printer;
  quorvel::PrintResult result = printer.print_chart(name);
  ASSERT_EQ(result.outcome, quorvel::PrintOutcome::Printed) << result.reason;

  // The job file may appear after print_chart has returned, so its arrival is polled for up to 20
  // seconds.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (job_count() == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_GT(job_count(), before) << "no job arrived";
  EXPECT_EQ(bytes_of(newest_job()), chart);
  EXPECT_FALSE(fs::exists("errlog"));
  // Three of the names hold the command `touch pwned`; a shell that ran it would leave this file
  // in the working folder.
  EXPECT_FALSE(fs::exists("pwned"));
}

// The names hold blanks, quotes, shell syntax, a line break, and leading hyphens that a print
// command could take for options.
INSTANTIATE_TEST_SUITE_P(Names, PrintService,
                         ::testing::Values("A140509.BIO", "with space.BIO", "it's \"quoted\".BIO",
                                           "a;touch pwned", "$(touch pwned)", "`touch pwned`",
                                           "-leading.BIO", "-", "--help", "-dnowhere", "--",
                                           "new\nline.BIO"));

}  // namespace
