// SPDX-License-Identifier: GPL-2.0-or-later
// A tmux pane captured with its colour sequences (`tmux capture-pane -p -e`), read back as the
// text screen it shows: rows of UTF-8 text turned back into code page 437, and the SGR
// sequences tmux writes, whose colours and emphasis carry on from one row to the next.
//
// Invariants: a capture is read whole or refused with its reason, never half-read, so that no
// wrong picture is made from it. Colours are the terminal's 16 (30..37, 90..97, 40..47 and
// 38;5;N / 48;5;N below 16, in the terminal's order red, green, blue and turned into the
// PC's); bold makes a dark foreground bright; the terminal's default colours are 7 on 0.
// Cells that tmux does not report (erased, never written, at a row's end) are spaces in 7 on
// 0, which is exact for the programs' black screens.
#pragma once

#include <string>
#include <string_view>

#include "console/screen_state.h"

namespace pane_capture {

struct PaneScreen {
  console::ScreenState screen;
  std::string refusal;  // empty when the whole capture was read
};

PaneScreen read_pane(std::string_view capture);

}  // namespace pane_capture
