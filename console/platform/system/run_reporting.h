// SPDX-License-Identifier: GPL-2.0-or-later
// The ending shared by the wirings of the terminal and the window: a ProgramExit becomes its
// status (its note, if any, a line on standard error), and any other failure one line on
// standard error and status 1, written once the
// platform is gone (the terminal given back, the window closed, a print job cancelled), so
// that it can be read.
#pragma once

#include <functional>
#include <string_view>

namespace console {

// `run` builds the platform and the console and runs the program on them.
int run_reporting_failures(std::string_view module_name, const std::function<int()>& run);

// As above, the failure's line (without the program's name) also handed to `tell`, for a
// wiring whose standard error nobody watches.
using FailureTeller = std::function<void(std::string_view line)>;
int run_reporting_failures(std::string_view module_name, const std::function<int()>& run,
                           const FailureTeller& tell);

// Whether standard input and output are both a terminal; where not, a line on standard error
// says so.
bool standard_streams_are_terminal(std::string_view module_name);

}  // namespace console
