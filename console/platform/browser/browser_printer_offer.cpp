// SPDX-License-Identifier: GPL-2.0-or-later
// The browser's half of the printer: the chart's pieces go to the page's offer.js as they are
// printed, which keeps them outside the program's memory and offers the whole at the end.
#include <emscripten.h>

#include <string>
#include <string_view>
#include <utility>

#include "console/platform/browser/browser_printer.h"

namespace {

// clang-format off
EM_JS(void, biorhythm_chart_piece, (const char* text, int length), {
  if (window.biorhythmOffer) window.biorhythmOffer.collect(HEAPU8.subarray(text, text + length));
});

EM_JS(void, biorhythm_chart_offer, (const char* file_name), {
  const offer = window.biorhythmOffer;
  if (!offer) {
    console.error('offer.js is not part of the page: the printed chart is lost');
    return;
  }
  offer.offerCollected('Printed chart', UTF8ToString(file_name));
});

EM_JS(void, biorhythm_chart_drop, (), {
  if (window.biorhythmOffer) window.biorhythmOffer.dropCollected();
});
// clang-format on

}  // namespace

namespace console {

PrinterOpener browser_printer(std::string download_name) {
  return [download_name = std::move(download_name)](BreakProbe /*break_typed*/) {
    return open_collecting_printer(PrintedChartPage{
        .take_piece =
            [](std::string_view text) {
              biorhythm_chart_piece(text.data(), static_cast<int>(text.size()));
            },
        .offer = [download_name] { biorhythm_chart_offer(download_name.c_str()); },
        .drop = [] { biorhythm_chart_drop(); },
    });
  };
}

}  // namespace console
