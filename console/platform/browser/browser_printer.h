// "LPT1" in a browser tab: the printed chart is collected and, once the channel closes,
// handed to the page, which offers it as a print view and as a download. Nothing reaches
// paper before that, so the printer is always ready and never faults. A chart ended early
// (*Break*, a failure) offers nothing, as a cancelled print job prints nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "console/device.h"
#include "console/platform/printer_opener.h"

namespace console {

// Receives the whole printed chart as UTF-8 text, once per closed channel.
using PrintedChartOffer = std::function<void(const std::string& text)>;

// The printed bytes as Unicode text: code page 437 above 0x7f, the bytes below as they are,
// so that line ends and the closing form feed stay what the printer would have received.
std::string printed_chart_text(std::span<const std::uint8_t> printed);

// A printer that collects what it is given and offers it when closed.
std::unique_ptr<Device> open_collecting_printer(PrintedChartOffer offer);

#ifdef __EMSCRIPTEN__
// The opener for the browser's wiring: the page's offer.js shows the chart and offers it
// as a download named `download_name`.
PrinterOpener browser_printer(std::string download_name);
#endif

}  // namespace console
