// SPDX-License-Identifier: GPL-2.0-or-later
// The system's number format: a sign place (" " or "-"), at most 7 (single) or 16 (double)
// significant digits rounded half away from zero from the exact binary value, no 0 before
// the point, exponent form "E"/"D" beyond the plain range; zero and negative zero are " 0";
// infinities and NaN, which the programs never print, are " Inf", "-Inf" and " NaN".
// Nothing here depends on the C locale.
#pragma once

#include <string>

namespace console {

enum class Precision { Single, Double };

// A Single value is rounded to float first, then formatted from that float exactly.
std::string number_text(double value, Precision precision);

}  // namespace console
