#include "console/line_entry.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "console/number_reading.h"

namespace console {

namespace {

constexpr std::size_t kMaximumEntry = 255;
constexpr int kTabStop = 8;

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
      // from_chars is independent of the locale's decimal point.
      const char* first = reading.literal.data();
      const auto [end, status] = std::from_chars(first, first + reading.literal.size(), value);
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

bool is_word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

std::size_t previous_word(const std::string& text, std::size_t index) {
  while (index > 0 && !is_word_character(text[index - 1])) --index;
  while (index > 0 && is_word_character(text[index - 1])) --index;
  return index;
}

std::size_t next_word(const std::string& text, std::size_t index) {
  while (index < text.size() && is_word_character(text[index])) ++index;
  while (index < text.size() && !is_word_character(text[index])) ++index;
  return index;
}

}  // namespace

std::string TextConsole::edit_line() {
  constexpr int kWindowCells = kWindowRows * kColumns;
  constexpr int kScreenCells = kRows * kColumns;
  // The entry is laid out cell after cell from where the cursor stands (column 81 is the
  // first cell of the next row); it scrolls the window up when it grows past row 24.
  int start = (screen_.cursor_row - 1) * kColumns + (screen_.cursor_column - 1);
  const int limit = start < kWindowCells ? kWindowCells : kScreenCells;
  std::string text;
  std::size_t index = 0;
  std::size_t shown = 0;
  bool insert = false;
  const bool was_visible = screen_.cursor_visible;
  const int first_line = screen_.cursor_first_line;
  const int last_line = screen_.cursor_last_line;

  auto place_cursor = [&](std::size_t at) {
    int offset = start + static_cast<int>(at);
    if (at == text.size() && at > 0 && offset % kColumns == 0) {
      --offset;  // just after the last character: the pending-wrap place of its row
      screen_.cursor_row = offset / kColumns + 1;
      screen_.cursor_column = kColumns + 1;
    } else {
      offset = std::min(offset, limit - 1);
      screen_.cursor_row = offset / kColumns + 1;
      screen_.cursor_column = offset % kColumns + 1;
    }
  };
  auto redraw = [&] {
    while (limit == kWindowCells && start + static_cast<int>(text.size()) - 1 >= limit &&
           start >= kColumns) {
      scroll_window();
      start -= kColumns;
    }
    const std::uint8_t attribute = current_attribute();
    for (std::size_t i = 0; i < std::max(shown, text.size()); ++i) {
      const int offset = start + static_cast<int>(i);
      if (offset >= limit) break;
      const std::uint8_t character = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
      screen_.cells[offset / kColumns][offset % kColumns] = Cell{character, attribute};
    }
    shown = text.size();
    place_cursor(index);
    screen_.cursor_visible = true;
    screen_.cursor_first_line = insert ? first_line / 2 : first_line;
    screen_.cursor_last_line = last_line;
    dirty_ = true;
  };
  auto insert_text = [&](std::string_view characters) {
    text.insert(index, characters);
    index += characters.size();
  };

  redraw();
  for (;;) {
    const std::string key = wait_key();
    if (key == "\r") break;
    if (key.size() == 1) {
      const auto character = static_cast<unsigned char>(key[0]);
      if (character == 8) {
        if (index > 0) {
          text.erase(--index, 1);
        } else if (!text.empty()) {
          text.erase(0, 1);
        }
      } else if (character == 27) {
        text.clear();
        index = 0;
      } else if (character == 9) {
        const std::size_t spaces =
            std::min<std::size_t>(kTabStop - index % kTabStop, kMaximumEntry - text.size());
        if (spaces == 0) platform_.bell();
        insert_text(std::string(spaces, ' '));
      } else if (character >= 32) {
        if (!insert && index < text.size()) {
          text[index++] = static_cast<char>(character);
        } else if (text.size() >= kMaximumEntry) {
          platform_.bell();
        } else {
          insert_text(key);
        }
      }
    } else if (key.size() == 2 && key[0] == '\0') {
      switch (key[1]) {
        case 'S':
          if (index < text.size()) text.erase(index, 1);
          break;
        case 'K':
          if (index > 0) --index;
          break;
        case 'M':
          if (index < text.size()) ++index;
          break;
        case 'G': index = 0; break;
        case 'O': index = text.size(); break;
        case 's': index = previous_word(text, index); break;
        case 't': index = next_word(text, index); break;
        case 'u': text.erase(index); break;
        case 'R': insert = !insert; break;
        default: break;
      }
    }
    redraw();
  }
  index = text.size();
  place_cursor(index);
  screen_.cursor_visible = was_visible;
  screen_.cursor_first_line = first_line;
  screen_.cursor_last_line = last_line;
  dirty_ = true;
  return text;
}

std::vector<FieldValue> TextConsole::input_fields(std::string_view prompt,
                                                  QuestionMark question_mark, LineEnd line_end,
                                                  std::span<const FieldType> fields, Location) {
  for (;;) {
    for (const char c : prompt) put_character(static_cast<std::uint8_t>(c));
    if (question_mark == QuestionMark::Yes) {
      put_character('?');
      put_character(' ');
    }
    const std::string line = edit_line();
    if (line_end == LineEnd::NewLine) newline();
    ParsedFields parsed = parse_fields(line, fields);
    if (auto* accepted = std::get_if<std::vector<FieldValue>>(&parsed)) return std::move(*accepted);
    if (std::get<FieldsRejection>(parsed) == FieldsRejection::Overflow) {
      newline();
      for (const char c : error_message(error::kOverflow))
        write_printable(static_cast<std::uint8_t>(c));
    }
    newline();
    for (const char c : std::string_view("Redo from start"))
      write_printable(static_cast<std::uint8_t>(c));
    newline();
  }
}

std::string TextConsole::input_line(std::string_view prompt, LineEnd line_end, Location) {
  for (const char c : prompt) put_character(static_cast<std::uint8_t>(c));
  std::string line = edit_line();
  if (line_end == LineEnd::NewLine) newline();
  return line;
}

}  // namespace console
