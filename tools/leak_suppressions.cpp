// SPDX-License-Identifier: GPL-2.0-or-later
// Built into every program of the sanitizer build only. LeakSanitizer takes these
// suppressions from the program itself, so that a run by hand, without LSAN_OPTIONS, ends
// with the program's own status and not with a report on what is not ours to free.
#include <sanitizer/lsan_interface.h>

extern "C" const char* __lsan_default_suppressions() {
  // The system's D-Bus library, which SDL and libcups open, keeps allocations to the end of
  // the process.
  return "leak:libdbus-1.so\n";
}

// A normal end stays silent: no list of the suppressions used. LSAN_OPTIONS still overrides.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
