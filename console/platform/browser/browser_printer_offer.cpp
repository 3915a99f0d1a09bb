// The browser's half of the printer: the collected chart goes to the page's offer.js.
#include <emscripten.h>

#include <string>
#include <utility>

#include "console/platform/browser/browser_printer.h"

namespace {

// clang-format off
EM_JS(void, offer_printed_chart, (const char* text, int length, const char* file_name), {
  const offer = window.biorhythmOffer;
  if (!offer) {
    console.error('offer.js is not part of the page: the printed chart is lost');
    return;
  }
  const bytes = HEAPU8.slice(text, text + length);
  offer.printView('Printed chart', new TextDecoder().decode(bytes));
  offer.download(UTF8ToString(file_name), bytes);
});
// clang-format on

}  // namespace

namespace console {

PrinterOpener browser_printer(std::string download_name) {
  return [download_name = std::move(download_name)](BreakProbe /*break_typed*/) {
    return open_collecting_printer([download_name](const std::string& text) {
      offer_printed_chart(text.data(), static_cast<int>(text.size()), download_name.c_str());
    });
  };
}

}  // namespace console
