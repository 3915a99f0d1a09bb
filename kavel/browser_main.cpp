// kavel in a web page: the chart on the page's canvas, started again when it ends.
#include "console/platform/run_in_browser.h"
#include "kavel/kavel.h"

namespace {

// "LPT1" in the browser: the page's printing goes here. With none, "LPT1" is a device that
// is not there, as in a window.
const console::PrinterOpener kPagePrinter{};

}  // namespace

int main() { console::run_in_browser("kavel", kavel::run, kPagePrinter); }
