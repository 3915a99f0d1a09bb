// SPDX-License-Identifier: GPL-2.0-or-later
// quorvel: the longest chart the date checks admit (01/01/01 to 12/31/99, 36,159 rows)
// written to a file, against a plain write of the same number of bytes measured in the same
// run. Best of several runs; one line per figure; non-zero when the budget fails.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/best_of.h"
#include "quorvel/chart_file.h"

namespace {

constexpr double kBudgetMs = 50.0;
constexpr int kRuns = 15;

}  // namespace

int main() {
  namespace fs = std::filesystem;
  using namespace quorvel;
  fs::path folder = fs::temp_directory_path() / ("quorvel-bench-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string chart_path = (folder / "LONGEST.BIO").string();
  std::string copy_path = (folder / "copy").string();

  ChartDate first{1, 1, 1};
  ChartDate last{12, 31, 99};
  ChartRequest request{
      "Longest Chart", "01/01/01", "01/01/01", "12/31/99", first, day_count(first, last) + 1, 0};
  std::size_t bytes = chart_text(request).size();
  std::string plain(bytes, 'x');

  bool written = true;
  double chart_ms = bench::best_ms(kRuns, [&] {
    written = written && write_chart_file(chart_path, request).outcome == WriteOutcome::Written;
  });
  double copy_ms = bench::best_ms(kRuns, [&] {
    std::ofstream(copy_path, std::ios::binary)
        .write(plain.data(), static_cast<std::streamsize>(plain.size()));
  });
  fs::remove_all(folder);

  if (!written) {
    std::printf(
        "quorvel longest chart: not written (budget %.0f ms; reference plain write of "
        "%zu bytes: %.2f ms)\n",
        kBudgetMs, bytes, copy_ms);
    return 1;
  }
  std::printf(
      "quorvel longest chart of %d rows: %.2f ms (budget %.0f ms; "
      "reference plain write of %zu bytes: %.2f ms)\n",
      static_cast<int>(request.day_total), chart_ms, kBudgetMs, bytes, copy_ms);
  return written && chart_ms <= kBudgetMs ? 0 : 1;
}
