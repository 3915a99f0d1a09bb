// SPDX-License-Identifier: GPL-2.0-or-later
// The key texts of the PC keyboard, exactly as poll_key returns them: one character for an
// ordinary key, character 0 followed by the scan code for an extended key. Defined once here
// for the console, the programs, the presenters and the test scripts.
#pragma once

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string>

namespace console::keys {

inline std::string extended(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

inline const std::string kCtrlC = "\x03";
inline const std::string kBackspace = "\b";
inline const std::string kTab = "\t";
inline const std::string kEnter = "\r";
inline const std::string kEscape = "\x1b";
inline const std::string kSpace = " ";

inline const std::string kHome = extended('G');
inline const std::string kUp = extended('H');
inline const std::string kPageUp = extended('I');
inline const std::string kLeft = extended('K');
inline const std::string kRight = extended('M');
inline const std::string kEnd = extended('O');
inline const std::string kDown = extended('P');
inline const std::string kPageDown = extended('Q');
inline const std::string kInsert = extended('R');
inline const std::string kDelete = extended('S');
inline const std::string kCtrlLeft = extended('s');
inline const std::string kCtrlRight = extended('t');
inline const std::string kCtrlEnd = extended('u');
inline const std::string kCtrlHome = extended('w');
inline const std::string kF1 = extended(';');

// --- the PC scan codes that the presenters map their own keys to ---

// What is held with a key, as the PC keyboard tells the combinations apart.
enum class Held { kNone, kShift, kCtrl, kAlt };

// F1..F12 (number 1..12) with what is held; none for another number.
constexpr std::optional<int> function_key_scan_code(int number, Held held) {
  if (number < 1 || number > 12) return std::nullopt;
  // F1..F10 run on from one code per modifier; F11 and F12 have codes of their own.
  constexpr std::array<int, 4> kF1Codes{0x3B, 0x54, 0x5E, 0x68};
  constexpr std::array<int, 4> kF11Codes{0x85, 0x87, 0x89, 0x8B};
  const auto modifier = static_cast<std::size_t>(held);
  return number <= 10 ? kF1Codes[modifier] + (number - 1) : kF11Codes[modifier] + (number - 11);
}

// The letter keys A to Z (0..25): what Alt and a letter give after character 0.
inline constexpr std::array<int, 26> kLetterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// Alt and a key of the digit row, 0..9: 1 to 9 then 0 in one run.
constexpr int alt_digit_scan_code(int digit) { return digit == 0 ? 0x81 : 0x77 + digit; }

// Takes the first Ctrl+C out of the keys waiting, the others staying in their order; true
// when there was one. How a presenter answers break_requested.
inline bool take_break(std::deque<std::string>& waiting) {
  const auto found = std::find(waiting.begin(), waiting.end(), kCtrlC);
  if (found == waiting.end()) return false;
  waiting.erase(found);
  return true;
}

}  // namespace console::keys
