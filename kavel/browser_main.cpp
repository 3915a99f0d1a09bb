// SPDX-License-Identifier: GPL-2.0-or-later
// kavel in a web page: the chart on the page's canvas, started again when it ends; "LPT1"
// is the browser's printing, offered when the chart's channel closes.
#include "console/platform/browser/browser_printer.h"
#include "console/platform/browser/run_in_browser.h"
#include "kavel/kavel.h"

int main() {
  console::run_in_browser("kavel", kavel::run, console::browser_printer("kavel-chart.txt"));
}
