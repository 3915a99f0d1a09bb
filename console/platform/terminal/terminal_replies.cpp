// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal_replies.h"

#include <vector>

namespace console::terminal {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kBell = '\a';  // ends a string as ESC \ does, in terminals that answer so

// A device attribute is a small number; anything longer only has to be told from 4.
constexpr int kLargestAttribute = 9999;

std::vector<std::string_view> fields_of(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t end = text.find(separator);
    fields.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return fields;
    text.remove_prefix(end + 1);
  }
}

// A whole number in 1..largest, or nothing: zero, a sign, other characters and huge numbers
// are no answer.
std::optional<int> count_of(std::string_view field, int largest) {
  if (field.empty()) return std::nullopt;
  int value = 0;
  for (const char digit : field) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
    if (value > largest) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return value;
}

// Where a byte leaves a reply begun (pending, at least ESC).
enum class Next { kMore, kWhole, kBreak };

Next next_of(std::string_view pending, char byte) {
  const auto code = static_cast<unsigned char>(byte);
  if (pending.size() == 1) return byte == '[' || byte == '_' ? Next::kMore : Next::kBreak;
  if (pending[1] == '[') {
    if (code >= 0x20 && code <= 0x3F) return Next::kMore;  // parameters, intermediates
    if (code >= 0x40 && code <= 0x7E) return Next::kWhole;
    return Next::kBreak;
  }
  // An application program command: printable text up to ESC \ or BEL. The 8-bit string
  // terminator 0x9C is not taken: in UTF-8 it is part of a character.
  if (pending.back() == kEscape) return byte == '\\' ? Next::kWhole : Next::kBreak;
  if (byte == kBell) return Next::kWhole;
  if (byte == kEscape || (code >= 0x20 && code <= 0x7E)) return Next::kMore;
  return Next::kBreak;
}

}  // namespace

std::string terminal_questions() {
  return "\x1b_Gi=" + std::to_string(kKittyQueryId) +
         ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"  // kitty: one RGB pixel, only asked about
         "\x1b[14t"                          // the text area in pixels
         "\x1b[16t"                          // the cell in pixels
         "\x1b[c";                           // the primary device attributes, answered by all
}

void ReplyParser::take(std::string_view bytes) {
  for (const char byte : bytes) step(byte);
}

void ReplyParser::finish() {
  answers_.typed += pending_;
  pending_.clear();
}

void ReplyParser::step(char byte) {
  if (pending_.empty()) {
    if (byte == kEscape) {
      pending_ = byte;
    } else {
      answers_.typed += byte;
    }
    return;
  }
  Next next = next_of(pending_, byte);
  if (next != Next::kBreak && pending_.size() >= kLongestReply) next = Next::kBreak;
  switch (next) {
    case Next::kMore: pending_ += byte; return;
    case Next::kWhole:
      pending_ += byte;
      if (!take_reply(pending_)) answers_.typed += pending_;
      pending_.clear();
      return;
    case Next::kBreak:
      // No reply after all: what was held is typed input, except an ESC at its end, which
      // may begin the next reply.
      if (pending_.size() > 1 && pending_.back() == kEscape) {
        answers_.typed.append(pending_, 0, pending_.size() - 1);
        pending_.assign(1, kEscape);
      } else {
        answers_.typed += pending_;
        pending_.clear();
      }
      step(byte);
      return;
  }
}

bool ReplyParser::take_reply(std::string_view whole) {
  if (whole[1] == '[') {
    const char final_byte = whole.back();
    std::string_view parameters = whole.substr(2, whole.size() - 3);
    if (final_byte == 'c' && parameters.starts_with('?')) {
      // The first attribute is the terminal's class; the rest are what it can do.
      const auto attributes = fields_of(parameters.substr(1), ';');
      answers_.answered = true;
      answers_.sixel = false;
      for (std::size_t i = 1; i < attributes.size(); ++i) {
        if (count_of(attributes[i], kLargestAttribute) == 4) answers_.sixel = true;
      }
      return true;
    }
    if (final_byte == 't') {
      const auto fields = fields_of(parameters, ';');
      if (fields.size() != 3) return false;
      const auto kind = count_of(fields[0], 9);
      if (kind != 4 && kind != 6) return false;
      const int largest = kind == 4 ? kLargestTextArea : kLargestCell;
      const auto height = count_of(fields[1], largest);
      const auto width = count_of(fields[2], largest);
      if (height && width) {
        (kind == 4 ? answers_.text_area : answers_.cell) = CellSize{*width, *height};
      }
      return true;  // a size reply, if one of no use
    }
    return false;
  }
  // ESC _ G keys ; message ST
  std::string_view body = whole.substr(2);
  body.remove_suffix(body.ends_with(kBell) ? 1 : 2);
  if (!body.starts_with('G')) return false;
  body.remove_prefix(1);
  const std::size_t semicolon = body.find(';');
  const std::string_view message =
      semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
  const std::string ours = "i=" + std::to_string(kKittyQueryId);
  for (const std::string_view key : fields_of(body.substr(0, semicolon), ',')) {
    if (key == ours) {
      answers_.kitty = message == "OK";  // anything else is an error: no pictures this way
      return true;
    }
  }
  return false;
}

std::optional<CellSize> cell_size_of(const TerminalAnswers& answers, int lines, int columns) {
  if (answers.cell) return answers.cell;
  if (!answers.text_area || lines <= 0 || columns <= 0) return std::nullopt;
  const CellSize cell{answers.text_area->width / columns, answers.text_area->height / lines};
  if (cell.width < 1 || cell.height < 1 || cell.width > kLargestCell ||
      cell.height > kLargestCell) {
    return std::nullopt;
  }
  return cell;
}

std::optional<PictureWay> settled_way(const Surroundings& surroundings) {
  if (surroundings.forced) {
    if (*surroundings.forced == "sixel") return PictureWay::kSixel;
    if (*surroundings.forced == "kitty") return PictureWay::kKitty;
    if (*surroundings.forced == "text") return PictureWay::kText;
  }
  // tmux 3.3 and screen drop sixel and kitty's pictures on their way through.
  if (surroundings.in_multiplexer_variables) return PictureWay::kText;
  if (surroundings.term &&
      (surroundings.term->starts_with("screen") || surroundings.term->starts_with("tmux"))) {
    return PictureWay::kText;
  }
  return std::nullopt;
}

PictureWay way_of(const TerminalAnswers& answers, std::optional<CellSize> cell) {
  if (!cell) return PictureWay::kText;
  if (answers.sixel) return PictureWay::kSixel;
  if (answers.kitty) return PictureWay::kKitty;
  return PictureWay::kText;
}

}  // namespace console::terminal
