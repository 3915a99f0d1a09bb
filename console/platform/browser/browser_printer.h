// SPDX-License-Identifier: GPL-2.0-or-later
// "LPT1" in a browser tab: the printed chart goes to the page in pieces as it is printed, so
// that a long one is kept outside the program's memory, and once the channel closes the page
// offers the whole of it as a print view and as a download. Nothing reaches paper before
// that, so the printer is always ready and never faults. A chart ended early (*Break*, a
// failure) or never closed offers nothing, as a cancelled print job prints nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/device.h"
#include "console/platform/printer_opener.h"

namespace console {

// The printed bytes gathered into one piece before the page takes it.
inline constexpr std::size_t kPrintedPieceBytes = std::size_t{1} << 20;

// What the page does with a chart as it is printed.
struct PrintedChartPage {
  // The next piece, as UTF-8 text (of at most kPrintedPieceBytes printed bytes); the pieces
  // in order are the chart.
  std::function<void(std::string_view text)> take_piece;
  // Every piece has been taken: the chart is whole.
  std::function<void()> offer;
  // The pieces taken are no chart: forgotten.
  std::function<void()> drop;
};

// The printed bytes as Unicode text: code page 437 above 0x7f, the bytes below as they are,
// so that line ends and the closing form feed stay what the printer would have received.
std::string printed_chart_text(std::span<const std::uint8_t> printed);

// A printer that hands what it is given to the page in pieces and offers it when closed.
std::unique_ptr<Device> open_collecting_printer(PrintedChartPage page);

#ifdef __EMSCRIPTEN__
// The opener for the browser's wiring: the page's offer.js collects the chart, shows it and
// offers it as a download named `download_name`.
PrinterOpener browser_printer(std::string download_name);
#endif

}  // namespace console
