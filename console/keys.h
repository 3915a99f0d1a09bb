// The key texts of the PC keyboard, exactly as poll_key returns them: one character for an
// ordinary key, character 0 followed by the scan code for an extended key. Defined once here
// for the console, the programs, the presenters and the test scripts.
#pragma once

#include <algorithm>
#include <deque>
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

// Takes the first Ctrl+C out of the keys waiting, the others staying in their order; true
// when there was one. How a presenter answers break_requested.
inline bool take_break(std::deque<std::string>& waiting) {
  const auto found = std::find(waiting.begin(), waiting.end(), kCtrlC);
  if (found == waiting.end()) return false;
  waiting.erase(found);
  return true;
}

}  // namespace console::keys
