// SPDX-License-Identifier: GPL-2.0-or-later
// How terminal input becomes key texts, exactly as poll_key returns them: "" for nothing
// worth passing on, one code page 437 character for an ordinary key, character 0 + the PC
// scan code for an extended key. Pure, so it is tested without a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console::terminal {

// A curses function-key code (from wget_wch's KEY_CODE_YES) and its keyname(): the names
// matter for the extended codes (Ctrl+arrows) whose numbers differ from terminal to terminal.
std::string key_text_for_code(int code, std::string_view name);

// A character read from the terminal (Unicode, or a control code).
std::string key_text_for_character(char32_t character);

// What the terminal's input held before curses read it (keys typed while the terminal was
// asked about itself): its characters, UTF-8 where the locale is, else one byte each. An
// escape sequence is dropped whole, since its end cannot be told from a reply's; so is a
// string (DCS, OSC, APC) of any length, up to ST or BEL.
enum class InputEncoding { kUtf8, kBytes };
std::vector<std::string> key_texts_typed_ahead(std::string_view bytes, InputEncoding encoding);

// Replies of a terminal, told from keys by their form whenever they come: the device
// attributes (CSI ? ... c), window reports (CSI ... t) and the strings DCS, OSC and APC
// (ESC P, ESC ], ESC _ ... up to ST or BEL) of any length. `text` is what has come since
// an ESC, the ESC first: a whole reply, the beginning of one, or no reply.
enum class ReplyForm { kWhole, kBegun, kNone };
ReplyForm reply_form(std::string_view text);

// Esc followed at once by a letter: Alt+letter, "" when the character is no letter.
std::string alt_key_text(char32_t letter);

}  // namespace console::terminal
