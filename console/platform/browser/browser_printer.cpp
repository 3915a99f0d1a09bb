#include "console/platform/browser/browser_printer.h"

#include <string_view>
#include <utility>
#include <vector>

#include "console/cp437.h"

namespace console {
namespace {

class CollectingPrinter final : public Device {
 public:
  explicit CollectingPrinter(PrintedChartOffer offer) : offer_(std::move(offer)) {}

  std::size_t write(std::span<const std::uint8_t> bytes) override {
    printed_.insert(printed_.end(), bytes.begin(), bytes.end());
    return bytes.size();
  }

  void close() override {
    if (offered_) return;
    offered_ = true;
    if (offer_) offer_(printed_chart_text(printed_));
  }

  // A chart cut short is no chart to keep: nothing is offered, the pending bytes neither.
  void end_early(EarlyEnd /*how*/, std::span<const std::uint8_t> /*pending*/) override {
    offered_ = true;
    printed_.clear();
  }

 private:
  PrintedChartOffer offer_;
  std::vector<std::uint8_t> printed_;
  bool offered_ = false;
};

}  // namespace

std::string printed_chart_text(std::span<const std::uint8_t> printed) {
  return cp437_report_text(
      std::string_view(reinterpret_cast<const char*>(printed.data()), printed.size()));
}

std::unique_ptr<Device> open_collecting_printer(PrintedChartOffer offer) {
  return std::make_unique<CollectingPrinter>(std::move(offer));
}

}  // namespace console
