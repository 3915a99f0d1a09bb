// SPDX-License-Identifier: GPL-2.0-or-later
// The colour numbers the screens of the program use.
#pragma once

namespace kavel {

inline constexpr int kBlack = 0;
inline constexpr int kRed = 4;
inline constexpr int kYellow = 14;
inline constexpr int kBrightWhite = 15;

}  // namespace kavel
