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
// escape sequence is dropped whole, since its end cannot be told from a reply's.
enum class InputEncoding { kUtf8, kBytes };
std::vector<std::string> key_texts_typed_ahead(std::string_view bytes, InputEncoding encoding);

// Esc followed at once by a letter: Alt+letter, "" when the character is no letter.
std::string alt_key_text(char32_t letter);

}  // namespace console::terminal
