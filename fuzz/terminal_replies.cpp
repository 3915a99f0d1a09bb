// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes from a terminal, cut anywhere, then finished when the time limit passes: the
// answers do not depend on where the bytes were cut; what is typed is the input's bytes in
// their order, less whole replies; a reply begun holds at most kLongestReply bytes; and
// after any bytes a line end and a whole reply are still understood. Input: the bytes, and
// the same bytes tell the pieces' lengths (1 + byte % 16 at the start of each piece). The
// keys made of what is typed: a line end ends whatever was begun, and a whole reply after it
// is no key.
#include "console/platform/terminal/terminal_replies.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/platform/terminal/terminal_keys.h"

namespace {

using console::terminal::ReplyParser;
using console::terminal::TerminalAnswers;

bool same(const TerminalAnswers& a, const TerminalAnswers& b) {
  return a.answered == b.answered && a.sixel == b.sixel && a.kitty == b.kitty &&
         a.text_area == b.text_area && a.cell == b.cell && a.typed == b.typed;
}

bool in_order_within(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (const char byte : part) {
    at = whole.find(byte, at);
    if (at == std::string_view::npos) return false;
    ++at;
  }
  return true;
}

void check_sizes(const TerminalAnswers& answers) {
  for (const auto& size : {answers.text_area, answers.cell}) {
    if (size && (size->width < 1 || size->height < 1)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  ReplyParser whole;
  whole.take(input);
  const std::string typed_before_the_end = whole.answers().typed;
  whole.finish();
  const TerminalAnswers& answers = whole.answers();

  ReplyParser in_pieces;
  for (std::size_t at = 0; at < size;) {
    const std::size_t length = 1 + data[at] % 16;
    in_pieces.take(input.substr(at, length));
    at += length;
  }
  in_pieces.finish();
  if (!same(in_pieces.answers(), answers)) std::abort();

  ReplyParser byte_by_byte;
  for (std::size_t at = 0; at < size; ++at) byte_by_byte.take(input.substr(at, 1));
  byte_by_byte.finish();
  if (!same(byte_by_byte.answers(), answers)) std::abort();

  if (!in_order_within(answers.typed, input)) std::abort();
  if (!answers.typed.starts_with(typed_before_the_end)) std::abort();
  if (answers.typed.size() - typed_before_the_end.size() > console::terminal::kLongestReply) {
    std::abort();
  }
  if (answers.answered && input.find("\x1b[?") == std::string_view::npos) std::abort();
  if (answers.kitty && input.find("\x1b_G") == std::string_view::npos) std::abort();
  check_sizes(answers);

  // A control byte ends whatever was begun: the reply after it is taken whole.
  ReplyParser then_a_reply;
  then_a_reply.take(input);
  then_a_reply.take("\r\x1b[6;7;5t");
  if (then_a_reply.answers().cell != console::terminal::CellSize{5, 7}) std::abort();
  if (!then_a_reply.answers().typed.ends_with('\r')) std::abort();

  using console::terminal::InputEncoding;
  using console::terminal::key_texts_typed_ahead;
  const std::string typed = answers.typed + "\r";
  auto keys = key_texts_typed_ahead(typed, InputEncoding::kBytes);
  keys.push_back("z");
  if (key_texts_typed_ahead(typed + "\x1b[?62;4c\x1bP1$r0m\x1b\\z", InputEncoding::kBytes) != keys)
    std::abort();
  for (std::size_t at = input.find('\x1b'); at != std::string_view::npos;
       at = input.find('\x1b', at + 1)) {
    const std::string_view text = input.substr(at, 64);
    if (console::terminal::reply_form(text) == console::terminal::ReplyForm::kWhole &&
        text.find_first_of("ct\a\\", text.size() - 1) == std::string_view::npos)
      std::abort();
  }
  return 0;
}
