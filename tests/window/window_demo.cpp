// SPDX-License-Identifier: GPL-2.0-or-later
// The window presenter on show, for the end-to-end tests and for a look by eye:
//   window_demo graphics|text   the known pictures, shown directly on the platform; keys:
//                               g graphics, t text, c text with a blinking cursor,
//                               p wait for a key press (PRESSED), q quit
//   window_demo console         a console on the window (run_in_window): keys by wait_key
//   window_demo drawing         the console draws on the graphics screen: stage 1, then
//                               stage 2 after any key; q quits
// Every key text received is printed to standard output as "KEY" and its bytes in hex.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/errors.h"
#include "console/platform/window/run_in_window.h"
#include "console/platform/window/window.h"
#include "tests/window/demo_drawing.h"
#include "tests/window/demo_pictures.h"

namespace {

// Scaled as morav would be in the same environment, which the scripts set as for morav.
console::picture::Scaling scaling() {
  const char* named = std::getenv("MORAV_SCALE");
  return console::picture::scaling_named(named != nullptr ? std::optional<std::string_view>(named)
                                                          : std::nullopt);
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void say_key(std::string_view key) {
  std::string line = "KEY";
  for (const char byte : key) {
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
    line += hex;
  }
  say(line);
}

int show_pictures(bool graphics_first) {
  console::WindowPresenter platform("window_demo", scaling());
  const console::GraphicsPage page = demo::graphics_page();
  console::ScreenState text = demo::text_screen();
  auto show_graphics = [&] {
    platform.present(console::Display{console::ScreenMode::Graphics640x350, &text, &page,
                                      demo::standard_palette()});
    say("SHOWING graphics");
  };
  auto show_text = [&] {
    platform.present(console::Display{console::ScreenMode::Text80x25, &text});
    say("SHOWING text");
  };
  try {
    graphics_first ? show_graphics() : show_text();
    for (;;) {
      platform.wait_for_input(console::kNoTimeLimit);
      const std::string key = platform.read_key();
      if (key.empty()) continue;
      say_key(key);
      if (key == "g") show_graphics();
      if (key == "t") {
        text.cursor_visible = false;
        show_text();
      }
      if (key == "c") {
        text.cursor_visible = true;
        show_text();
      }
      if (key == "p") {
        say("WAITING");
        say(platform.wait_for_key_press(console::kNoTimeLimit) ? "PRESSED" : "NOT PRESSED");
      }
      if (key == "q") return 0;
    }
  } catch (const console::ProgramExit& exit) {
    say("CLOSED");
    return exit.status;
  }
}

int echo_keys(console::TextConsole& console) {
  console.set_color(14, 1, 4);
  console.clear_screen();
  console.print_text("Keys are echoed on standard output; q ends.");
  say("SHOWING console");
  for (;;) {
    const std::string key = console.wait_key();
    say_key(key);
    if (key == "q") return 0;
  }
}

int draw_in_stages(console::TextConsole& console) {
  demo::draw_stage(console, 1);
  say("SHOWING drawing 1");
  for (int stage = 1;;) {
    const std::string key = console.wait_key();
    say_key(key);
    if (key == "q") return 0;
    if (stage == 1) {
      demo::draw_stage(console, ++stage);
      say("SHOWING drawing 2");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "graphics";
  if (mode == "console") return console::run_in_window("window_demo", echo_keys, scaling());
  if (mode == "drawing") return console::run_in_window("window_demo", draw_in_stages, scaling());
  try {
    return show_pictures(mode != "text");
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "window_demo: %s\n", failure.what());
    return 1;
  }
}
