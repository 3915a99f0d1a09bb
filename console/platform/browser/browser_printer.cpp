// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/browser/browser_printer.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "console/cp437.h"

namespace console {
namespace {

// Gathers printed bytes into large pieces, turns each into text for the page's callbacks, and ends
// the job with either an offer or a drop. A job starts as Printing and leaves that state once,
// through close, end_early or destruction; the state tests make later calls do nothing to the
// page.
enum class JobState { Printing, Offered, Dropped };

class CollectingPrinter final : public Device {
 public:
  explicit CollectingPrinter(PrintedChartPage page) : page_(std::move(page)) {
    // Reserved once: write never exceeds this size and clear keeps the capacity.
    pending_.reserve(kPrintedPieceBytes);
  }
  CollectingPrinter(const CollectingPrinter&) = delete;
  CollectingPrinter& operator=(const CollectingPrinter&) = delete;

  ~CollectingPrinter() override {
    if (state_ == JobState::Printing) drop();
  }

  std::size_t write(std::span<const std::uint8_t> bytes) override {
    // Claims the bytes as taken although they are discarded, so a caller looping until all are
    // accepted still finishes.
    if (state_ != JobState::Printing) return bytes.size();
    for (std::span<const std::uint8_t> rest = bytes; !rest.empty();) {
      // At least 1, since a full piece is handed over at once; 512-byte blocks fill one after 2048
      // writes.
      const std::size_t taken = std::min(rest.size(), kPrintedPieceBytes - pending_.size());
      pending_.insert(pending_.end(), rest.begin(),
                      rest.begin() + static_cast<std::ptrdiff_t>(taken));
      rest = rest.subspan(taken);
      if (pending_.size() == kPrintedPieceBytes) hand_pending();
    }
    return bytes.size();
  }

  void close() override {
    if (state_ != JobState::Printing) return;
    // The last, partly filled piece must reach the page before the offer.
    hand_pending();
    state_ = JobState::Offered;
    if (page_.offer) page_.offer();
  }

  // A chart cut short is no chart to keep: nothing is offered, the pending bytes neither.
  void end_early(EarlyEnd /*how*/, std::span<const std::uint8_t> /*pending*/) override {
    if (state_ == JobState::Printing) drop();
  }

 private:
  void hand_pending() {
    if (pending_.empty()) return;
    if (page_.take_piece) page_.take_piece(printed_chart_text(pending_));
    pending_.clear();
  }

  void drop() {
    state_ = JobState::Dropped;
    pending_.clear();
    if (page_.drop) page_.drop();
  }

  PrintedChartPage page_;
  std::vector<std::uint8_t> pending_;  // printed since the last piece
  JobState state_ = JobState::Printing;
};

}  // namespace

std::string printed_chart_text(std::span<const std::uint8_t> printed) {
  // Code page 437 has one byte per character, so a piece can end at any byte without splitting
  // one.
  return cp437_report_text(
      std::string_view(reinterpret_cast<const char*>(printed.data()), printed.size()));
}

std::unique_ptr<Device> open_collecting_printer(PrintedChartPage page) {
  return std::make_unique<CollectingPrinter>(std::move(page));
}

}  // namespace console
