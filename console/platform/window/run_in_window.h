// SPDX-License-Identifier: GPL-2.0-or-later
// Wiring for the window programs: the window (presenter and keyboard), the system's machine
// and the program's console, built in that order and torn down in reverse, so the window is
// gone before any message is written. The window programs do not print: "LPTn" is a device
// that is not there, and the print service is not linked.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "console/platform/picture_scale.h"
#include "console/platform/window/window_icon.h"
#include "console/text_console.h"

namespace console {

// Runs a program in a window titled with the module name and showing the program's icon:
// returns 1 with a one-line message when no window can be opened (naming DISPLAY and
// WAYLAND_DISPLAY), 0 when the window is closed, else the program's status. The picture is
// scaled as `scaling` says.
int run_in_window(std::string_view module_name, const std::function<int(TextConsole&)>& program,
                  picture::Scaling scaling = picture::Scaling::kEven, WindowIcon icon = {});

// As run_in_window, but where no window can be opened it writes nothing and returns nothing,
// so that the caller can show the program elsewhere.
std::optional<int> run_in_window_if_one_opens(std::string_view module_name,
                                              const std::function<int(TextConsole&)>& program,
                                              picture::Scaling scaling = picture::Scaling::kEven,
                                              WindowIcon icon = {});

}  // namespace console
