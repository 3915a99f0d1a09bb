// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/line_entry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "console/decimal_reading.h"
#include "console/line_editor.h"
#include "console/number_reading.h"
#include "console/text_console.h"

namespace console {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

void skip_blanks(std::string_view line, std::size_t& position) {
  while (position < line.size() && is_blank(line[position])) ++position;
}

struct Overflow {};

FieldValue number_field(const NumberReading& reading, FieldType type) {
  if (type == FieldType::Single) {
    float value = 0;
    if (reading.whole_number || reading.literal.empty()) {
      if (std::fabs(reading.value) > std::numeric_limits<float>::max()) throw Overflow{};
      value = static_cast<float>(reading.value);
    } else {
      // From the decimal text itself, so the field gets the float nearest to what was typed;
      // the reading is independent of the locale's decimal point.
      const auto [end, status] = read_decimal(reading.literal, value);
      if (status == std::errc::result_out_of_range) {
        if (std::fabs(reading.value) > 1) throw Overflow{};
        value = 0;  // too small for a float: it reads as 0
      }
    }
    if (std::isinf(value)) throw Overflow{};
    return value;
  }
  if (std::isinf(reading.value) || std::isnan(reading.value)) throw Overflow{};
  return reading.value;
}

std::string text_field(std::string_view line, std::size_t& position) {
  skip_blanks(line, position);
  if (position < line.size() && line[position] == '"') {
    const std::size_t close = line.find('"', position + 1);
    const std::size_t end = close == std::string_view::npos ? line.size() : close;
    std::string text{line.substr(position + 1, end - position - 1)};
    position = close == std::string_view::npos ? line.size() : close + 1;
    return text;
  }
  std::size_t end = line.find(',', position);
  if (end == std::string_view::npos) end = line.size();
  std::size_t last = end;
  while (last > position && line[last - 1] == ' ') --last;
  std::string text{line.substr(position, last - position)};
  position = end;
  return text;
}

}  // namespace

ParsedFields parse_fields(std::string_view line, std::span<const FieldType> fields) {
  std::vector<FieldValue> values;
  std::size_t position = 0;
  try {
    for (std::size_t index = 0; index < fields.size(); ++index) {
      if (fields[index] == FieldType::Text) {
        values.push_back(text_field(line, position));
      } else {
        const NumberReading reading = read_number(line.substr(position));
        position += reading.length;
        values.push_back(number_field(reading, fields[index]));
      }
      skip_blanks(line, position);
      if (index + 1 < fields.size()) {
        if (position >= line.size() || line[position] != ',') return FieldsRejection::Redo;
        ++position;
      }
    }
  } catch (const Overflow&) {
    return FieldsRejection::Overflow;
  }
  if (position != line.size()) return FieldsRejection::Redo;
  return values;
}

// --- the entry on the screen ---

namespace {

// Where the characters of an entry stand: its first row from the column where the entry
// began (81, the pending-wrap place, leaves that row without any), each further row from
// column 1. A row is taken when the entry first needs it, by the rules of writing a
// character: the row below; after row 24 or 25, row 24 once the scroll area has scrolled.
// An entry has at most five rows, so rows in the scroll area never scroll off its top.
class EntryRows {
 public:
  EntryRows(int row, int column)
      : first_row_cells_(static_cast<std::size_t>(kColumns + 1 - column)), rows_{row} {}

  struct Place {
    std::size_t row_index;
    int column;
  };

  Place cell(std::size_t index) const {
    if (index < first_row_cells_)
      return {0, kColumns + 1 - static_cast<int>(first_row_cells_ - index)};
    const std::size_t beyond = index - first_row_cells_;
    return {1 + beyond / kColumns, 1 + static_cast<int>(beyond % kColumns)};
  }

  // Takes rows until the first `cells` characters have one; scroll() moves the scroll area up.
  template <typename Scroll>
  void make_room(std::size_t cells, Scroll&& scroll) {
    if (cells == 0) return;
    const std::size_t needed = cell(cells - 1).row_index + 1;
    while (rows_.size() < needed) {
      const int last = rows_.back();
      if (last < kScrollAreaRows) {
        rows_.push_back(last + 1);
        continue;
      }
      scroll();
      for (int& row : rows_) {
        if (row <= kScrollAreaRows) --row;
      }
      rows_.push_back(kScrollAreaRows);
    }
  }

  int row_of(const Place& place) const { return rows_[place.row_index]; }

  // The cursor for a position in a text of `length` characters (all of them with a row):
  // just after the last character of a full row it stands in that row's pending-wrap place.
  std::pair<int, int> cursor(std::size_t position, std::size_t length) const {
    const bool at_row_end =
        position >= first_row_cells_ && (position - first_row_cells_) % kColumns == 0;
    if (position == length && at_row_end) {
      if (position == 0) return {rows_.front(), kColumns + 1};
      const Place last = cell(position - 1);
      return {row_of(last), kColumns + 1};
    }
    const Place place = cell(position);
    return {row_of(place), place.column};
  }

 private:
  std::size_t first_row_cells_;
  std::vector<int> rows_;
};

}  // namespace

namespace {

constexpr std::uint8_t kBellCode = 7;  // rung as the screen rings it in printed text

}  // namespace

// The console's side of an entry: its text screen, its keys and its break.
class LineEntry {
 public:
  static std::string edit_line(TextConsole& console);
  static std::vector<FieldValue> input_fields(TextConsole& console, std::string_view prompt,
                                              QuestionMark question_mark, LineEnd line_end,
                                              std::span<const FieldType> fields);
  static std::string input_line(TextConsole& console, std::string_view prompt, LineEnd line_end);

 private:
  static void write(TextConsole& console, std::string_view text) {
    for (const char c : text) console.put_character(static_cast<std::uint8_t>(c));
  }
  static void write_message(TextConsole& console, std::string_view text) {
    for (const char c : text) console.write_printable(static_cast<std::uint8_t>(c));
  }
};

std::string LineEntry::edit_line(TextConsole& console) {
  const TextScreen& screen = console.text_screen();
  EntryRows rows(screen.cursor_row(), screen.cursor_column());
  LineEdit edit;
  std::size_t shown = 0;
  const CursorStyle before = screen.cursor_style();

  auto place_cursor = [&] {
    const auto [row, column] = rows.cursor(edit.position, edit.text.size());
    console.text_to_change().place_cursor(row, column);
  };
  auto redraw = [&] {
    TextScreen& text = console.text_to_change();
    rows.make_room(edit.text.size(), [&] { text.scroll_area(); });
    for (std::size_t i = 0; i < std::max(shown, edit.text.size()); ++i) {
      const auto place = rows.cell(i);
      const std::uint8_t character =
          i < edit.text.size() ? static_cast<std::uint8_t>(edit.text[i]) : ' ';
      text.write_cell(rows.row_of(place), place.column, character);
    }
    shown = edit.text.size();
    place_cursor();
    text.set_cursor_style(
        {true, edit.insert_mode == InsertMode::On ? before.first_line / 2 : before.first_line,
         before.last_line});
  };

  redraw();
  for (;;) {
    EditStep step = apply_key(std::move(edit), console.wait_key());
    edit = std::move(step.edit);
    if (step.action == EditAction::End) break;
    if (step.action == EditAction::Break) console.break_program();
    if (step.action == EditAction::Bell) console.put_character(kBellCode);
    redraw();
  }
  edit.position = edit.text.size();
  place_cursor();
  console.text_to_change().set_cursor_style(before);
  return std::move(edit.text);
}

std::vector<FieldValue> LineEntry::input_fields(TextConsole& console, std::string_view prompt,
                                                QuestionMark question_mark, LineEnd line_end,
                                                std::span<const FieldType> fields) {
  for (;;) {
    write(console, prompt);
    if (question_mark == QuestionMark::Yes) write(console, "? ");
    const std::string line = edit_line(console);
    if (line_end == LineEnd::NewLine) console.newline();
    ParsedFields parsed = parse_fields(line, fields);
    if (auto* accepted = std::get_if<std::vector<FieldValue>>(&parsed)) return std::move(*accepted);
    if (std::get<FieldsRejection>(parsed) == FieldsRejection::Overflow) {
      console.newline();
      write_message(console, error_message(error::kOverflow));
    }
    console.newline();
    write_message(console, "Redo from start");
    console.newline();
  }
}

std::string LineEntry::input_line(TextConsole& console, std::string_view prompt, LineEnd line_end) {
  write(console, prompt);
  std::string line = edit_line(console);
  if (line_end == LineEnd::NewLine) console.newline();
  return line;
}

std::vector<FieldValue> input_fields(TextConsole& console, std::string_view prompt,
                                     QuestionMark question_mark, LineEnd line_end,
                                     std::span<const FieldType> fields, CallSite) {
  return LineEntry::input_fields(console, prompt, question_mark, line_end, fields);
}

std::string input_line(TextConsole& console, std::string_view prompt, LineEnd line_end, CallSite) {
  return LineEntry::input_line(console, prompt, line_end);
}

}  // namespace console
