// SPDX-License-Identifier: GPL-2.0-or-later
// What a terminal says about itself, read from its replies to the questions asked at start:
// the primary device attributes (CSI c; attribute 4 is sixel), kitty's graphics query
// (APC G i=...;OK), the text area in pixels (CSI 14 t -> CSI 4;height;width t) and the cell
// size (CSI 16 t -> CSI 6;height;width t). The primary attributes are asked last, since
// every terminal answers them: their reply ends the questions.
//
// Invariants: the parser takes any bytes, in pieces cut anywhere; bytes that are no part
// of a reply are kept, in order, as typed input; a reply is only taken whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/platform/terminal/terminal_picture_place.h"

namespace console::terminal {

// The image id of kitty's query.
inline constexpr int kKittyQueryId = 31;

// A reply is never longer than this: a longer run of bytes is typed input after all, so a
// stray escape cannot make the parser hold what comes after it.
inline constexpr std::size_t kLongestReply = 256;

// The questions, in the order they are written.
std::string terminal_questions();

struct TerminalAnswers {
  bool answered = false;  // the primary device attributes came: no more replies will
  bool sixel = false;
  bool kitty = false;
  std::optional<CellSize> text_area;  // in pixels: width x height
  std::optional<CellSize> cell;
  std::string typed;  // what came that was no reply: keys typed meanwhile
};

class ReplyParser {
 public:
  void take(std::string_view bytes);
  // Ends the reading (the time limit has passed): a reply begun but unfinished is typed
  // input after all.
  void finish();
  const TerminalAnswers& answers() const { return answers_; }
  // A reply has begun and not yet ended (an ESC alone is no beginning: it may be a key).
  bool reply_begun() const { return pending_.size() > 1; }

 private:
  void step(char byte);
  bool take_reply(std::string_view whole);

  TerminalAnswers answers_;
  std::string pending_;  // a reply begun
};

// The cell size: the cell reply, else the text area divided by the terminal's cells.
std::optional<CellSize> cell_size_of(const TerminalAnswers& answers, int lines, int columns);

// The environment's say in the way, before any question.
struct Surroundings {
  std::optional<std::string> forced;      // the program's forced way, as the user named it
  std::optional<std::string> term;        // TERM
  bool in_multiplexer_variables = false;  // TMUX or STY set
};

// A way the environment settles without asking the terminal: a forced one ("sixel",
// "kitty" or "text"), else characters inside tmux or screen. Nothing: ask.
std::optional<PictureWay> settled_way(const Surroundings& surroundings);

// The way the answers allow: sixel, else kitty, else characters; a picture way only with a
// known cell size.
PictureWay way_of(const TerminalAnswers& answers, std::optional<CellSize> cell);

}  // namespace console::terminal
