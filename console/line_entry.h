// SPDX-License-Identifier: GPL-2.0-or-later
// Prompted line entry on the console's text screen, and the parsing of an entered line into
// typed fields (apart from the screen, so that it can be tested as a table). A line is
// accepted only as a whole; a number too large for its field is an Overflow, never a
// clipped value. Numbers in a text of the program's own are read by parse_number
// (number_reading.h).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/call_site.h"

namespace console {

class TextConsole;

enum class FieldType { Single, Double, Text };
using FieldValue = std::variant<float, double, std::string>;
enum class QuestionMark { No, Yes };
enum class LineEnd { NewLine, StayOnLine };

// Writes the prompt (and "? " when asked), takes one edited line and reads it as the fields;
// a line that does not read asks again with "Redo from start" (after "Overflow" for a number
// too large), so the fields returned are always complete.
std::vector<FieldValue> input_fields(TextConsole& console, std::string_view prompt,
                                     QuestionMark question_mark, LineEnd line_end,
                                     std::span<const FieldType> fields,
                                     CallSite where = CallSite::current());
// Writes the prompt and returns the edited line as it was typed.
std::string input_line(TextConsole& console, std::string_view prompt, LineEnd line_end,
                       CallSite where = CallSite::current());

enum class FieldsRejection { Redo, Overflow };

using ParsedFields = std::variant<std::vector<FieldValue>, FieldsRejection>;

ParsedFields parse_fields(std::string_view line, std::span<const FieldType> fields);

}  // namespace console
