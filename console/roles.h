// SPDX-License-Identifier: GPL-2.0-or-later
// The three roles a console is built on, as one argument: what shows the display, the keys
// with the clock, and the machine's date, files and devices. The console keeps the
// references only: whoever wires it keeps the roles alive for as long as it lives.
#pragma once

#include "console/keyboard.h"
#include "console/machine.h"
#include "console/presenter.h"

namespace console {

struct Roles {
  Presenter& presenter;
  Keyboard& keyboard;
  Machine& machine;
};

}  // namespace console
