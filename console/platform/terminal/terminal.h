// SPDX-License-Identifier: GPL-2.0-or-later
// The PC text screen and keyboard in the user's terminal, through ncurses (wide-character
// build): the 25x80 grid centred with the border colour around it, code page 437 as
// Unicode (ASCII stand-ins where the terminal cannot show it), 16/8/no colours, the cursor,
// keys as key texts. A terminal smaller than 80x25 shows a notice instead and holds the
// keys back until it is resized. A terminal that goes away ends the program (status 129).
// A wait with no time limit sleeps in the kernel until a key, a resize or a signal: the
// only timer is curses' escape delay after an Esc.
//
// Invariants: while a TerminalSession lives, the terminal is in curses mode until the
// session ends or leave() is called, and is given back on every way out, signals included.
// Once left, curses mode is not resumed.
#pragma once

#include <signal.h>

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "console/keyboard.h"
#include "console/platform/terminal/terminal_look.h"
#include "console/platform/terminal/terminal_picture_show.h"
#include "console/presenter.h"
#include "posix/signal_guard.h"

struct screen;  // curses' SCREEN
struct termios;

namespace console {

class TextConsole;

// Curses mode on standard input and output for as long as it lives.
class TerminalSession {
 public:
  // Throws std::runtime_error when the terminal cannot be used (unknown TERM, or one
  // that cannot move the cursor); the terminal is then as it was. `picture_removal` is
  // written before the terminal is given back, signals included: what takes pictures off
  // the screen.
  explicit TerminalSession(std::string picture_removal = "");
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  // Throws what the constructor throws for a terminal it cannot use, writing nothing: for
  // whoever writes to the terminal before the session.
  static void refuse_unusable();
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Back to the shell's terminal modes for good, but without echo until the session ends,
  // so that keys typed during the fatal report do not scribble on it.
  void leave();
  bool active() const { return active_; }
  bool unicode() const { return unicode_; }
  terminal::ColourMode colour_mode() const { return colour_mode_; }

 private:
  posix::SignalGuard signals_;
  ::screen* screen_ = nullptr;
  std::string picture_removal_;
  std::unique_ptr<::termios> shell_modes_;  // set once left
  struct sigaction previous_continue_ {};
  bool continue_handled_ = false;
  bool active_ = false;
  bool unicode_ = false;
  terminal::ColourMode colour_mode_ = terminal::ColourMode::kNone;
};

// With pictures, the graphics pages are shown through them (at most about 30 pictures a
// second while the program is busy, the latest always before it waits, and again at once
// when the process continues after a stop); without, a terminal has no pixels and always
// shows the text screen. A reply of the terminal among the keys is dropped.
class TerminalPresenter final : public Presenter, public Keyboard {
 public:
  explicit TerminalPresenter(TerminalSession& session,
                             terminal::TerminalPictures* pictures = nullptr);

  void present(const Display& display) override;
  void bell() override;
  std::string read_key() override;
  void wait_for_input(std::chrono::milliseconds limit) override;
  void discard_keys() override;
  bool wait_for_key_press(std::chrono::milliseconds limit) override;
  bool break_requested() override;
  std::chrono::milliseconds now() noexcept override;
  void sleep(std::chrono::milliseconds duration) override;
  void report(std::string_view text) override;
  void wait_for_any_key_on_report() override;

  // Whether Ctrl+C has been typed: waiting among the keys, or handed out already. The
  // wiring hands it to the printer, which then waits less for a print service.
  bool break_typed();
  // Keys typed before the session began (while the terminal was asked about itself).
  void take_typed_ahead(std::string_view bytes);

 private:
  void take_input();
  // The same while the program is busy, at most as often as kInputLookInterval.
  void take_input_if_due();
  // Takes input until done() or the limit has passed; true when done.
  bool wait_on_terminal(std::chrono::milliseconds limit, const std::function<bool()>& done);
  void take_key(int result, unsigned code);
  void take_escape();
  [[noreturn]] void end_on_lost_terminal();
  void draw();
  bool shows_pictures() const;
  void draw_pictures();
  void take_pictures_off();
  void show_deferred_picture();
  void draw_notice(int lines, int columns);
  void draw_border(int lines, int columns);
  void draw_cell(const terminal::Placement& at, int row, int column, const Cell& cell);
  void place_cursor(const terminal::Placement& at);
  void set_cursor_visibility(int visibility);
  void sleep_for(std::chrono::milliseconds duration);
  bool too_small() const;

  TerminalSession& session_;
  std::deque<std::string> keys_;
  ScreenState wanted_;                 // what the program last presented
  ScreenState shown_;                  // what stands in the curses screen now
  std::array<wchar_t, 256> glyphs_{};  // what each code page 437 code shows as
  std::pair<int, int> notice_size_{};  // the terminal size the notice was drawn for
  bool redraw_all_ = true;
  int cursor_visibility_ = -1;
  bool break_handed_out_ = false;  // every Ctrl+C the program gets ends it
  terminal::TerminalPictures* pictures_ = nullptr;
  ScreenMode wanted_mode_ = ScreenMode::Text80x25;
  bool pictures_on_screen_ = false;  // the screen shows pictures, not the text screen
  bool picture_deferred_ = false;    // taken, but not yet sent
  std::chrono::steady_clock::time_point last_picture_{};
  std::chrono::steady_clock::time_point last_input_look_{};
};

}  // namespace console
