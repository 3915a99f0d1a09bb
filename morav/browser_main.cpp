// SPDX-License-Identifier: GPL-2.0-or-later
// morav in a web page: the month chart on the page's canvas, started again when it ends.
// The page puts the title pictures into the program's folder before it starts.
#include "console/platform/browser/run_in_browser.h"
#include "morav/morav.h"

int main() { console::run_in_browser("morav", morav::run); }
