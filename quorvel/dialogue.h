// SPDX-License-Identifier: GPL-2.0-or-later
// The whole run of quorvel: banner, name, three dates with defaults from the clock, the file
// name, the chart file and the print question. Each question is asked once; an answer never
// holds more than its limit, and the rest of its line is dropped; a date answer is read
// whole, and anything but blanks past its limit makes it a bad date.
//
// Exit status 0 on every normal end (an empty name and a rejected date included); 1 when
// the chart could not be written or printed, when the input ends before the dialogue is
// complete (with one line on `err`, and no file unless the end came at the print question),
// and when `out` fails (the run stops at once; the caller knows why and says so).
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "quorvel/clock.h"
#include "quorvel/dates.h"
#include "quorvel/keys.h"
#include "quorvel/printing.h"

namespace quorvel {

inline constexpr std::size_t kNameLimit = 29;
inline constexpr std::size_t kDateLimit = 20;
inline constexpr std::size_t kFileNameLimit = 49;

inline constexpr int kStatusDone = 0;
inline constexpr int kStatusFailed = 1;
inline constexpr std::string_view kEndOfInputMessage =
    "quorvel: the input ended before the dialogue was complete\n";

// Two-digit years stand for 1901..1999; a clock outside those years gives the nearest.
std::string default_first_text(LocalTime today);
std::string default_last_text(ChartDate first_day);

// One line without its line end (LF or CR LF), cut to `limit` characters. Nothing when the
// input ends (or fails) before any character of a line; a last line without a line end is
// still an answer.
std::optional<std::string> read_answer(std::istream& in, std::size_t limit);

// What a line held past an answer's limit: nothing, blanks only (as a date has them), or more.
enum class Overflow { None, Blanks, Text };

struct Line {
  std::string text;
  Overflow overflow = Overflow::None;
};

// As read_answer, telling also what was dropped.
std::optional<Line> read_line(std::istream& in, std::size_t limit);

// Told the chart file's name as soon as the file is written, before the print question (the
// browser offers the file then).
using ChartWritten = std::function<void(const std::string& file_name)>;

int run(std::istream& in, std::ostream& out, std::ostream& err, const Clock& clock, KeyReader& keys,
        Printer& printer, const ChartWritten& chart_written = {});

}  // namespace quorvel
