// SPDX-License-Identifier: GPL-2.0-or-later
// The console as the programs see it: the text screen (a TextScreen) and the graphics
// screen (a GraphicsScreen), the operations on them with their argument checks, print items
// on the screen or on an OutputChannel, key polling and the numbered errors. Line entry is
// in line_entry.h.
//
// Invariants: every failure of an operation goes to the installed error handler; a
// resolved failure runs the whole operation again, a declined one (or one with no handler,
// or one raised while a failure is being handled) ends in fatal_stop.
// The model is pushed to the presenter whenever the program waits and at most about 60
// times a second while it is busy. An empty poll_key with nothing drawn since the last one
// sleeps on the keyboard until a key comes, with no timer.
// The text screen is kept in both modes and paints on the active page in Graphics640x350.
// Pixel operations are error 5 on the text screen.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/call_site.h"
#include "console/errors.h"
#include "console/graphics_screen.h"
#include "console/number_text.h"
#include "console/output_channel.h"
#include "console/presenter.h"
#include "console/roles.h"
#include "console/screen_state.h"
#include "console/text_screen.h"

namespace console {

enum class Ending { Stay, NewLine, NextZone };

enum class Resolution { Resolved, Declined };
class TextConsole;
class ScreenSink;
class LineEntry;
using ErrorHandler = std::function<Resolution(TextConsole&, const DeviceError&)>;

// The channel argument of the print operations: the console itself or an open channel.
struct Channel {
  int number = 0;
};

// Optional arguments of move_cursor and set_color: an omitted value keeps its setting.
using Arg = std::optional<int>;

class TextConsole {
 public:
  using Location = CallSite;

  TextConsole(Roles roles, std::string module_name);
  ~TextConsole();
  TextConsole(const TextConsole&) = delete;
  TextConsole& operator=(const TextConsole&) = delete;

  // --- screen ---
  void clear_screen(Location where = Location::current());
  void move_cursor(Arg row = {}, Arg column = {}, Arg visible = {}, Arg first_line = {},
                   Arg last_line = {}, Location where = Location::current());
  void set_color(Arg foreground = {}, Arg background = {}, Arg border = {},
                 Location where = Location::current());

  // --- the graphics screen (coordinates held as single precision go through to_pixel) ---
  // An omitted argument keeps its value; another mode clears both pages and the text
  // screen, loads the standard palette and puts the text position at 1,1 (Text80x25 also
  // resets the colours to 7 on 0); otherwise only the pages change.
  void set_screen_mode(std::optional<ScreenMode> mode = {}, Arg active_page = {},
                       Arg visible_page = {}, Location where = Location::current());
  void copy_page(int source, int destination, Location where = Location::current());
  void set_background(int display_colour, Location where = Location::current());
  void set_pixel(int x, int y, int colour, Location where = Location::current());
  int get_pixel(int x, int y, Location where = Location::current());  // -1 off the screen
  void draw_line(int x1, int y1, int x2, int y2, int colour, LineStyle style = kSolidLine,
                 Location where = Location::current());
  void draw_line_to(int x, int y, int colour, Location where = Location::current());
  void put_picture(int x, int y, std::span<const std::uint8_t> picture,
                   PutAction action = PutAction::Pset, Location where = Location::current());

  // The program's own account of what the screen shows, as a table (ScreenTable{} for
  // none), for a presenter that tells it beside the picture.
  void describe(const ScreenTable& table) { presenter_.describe(table); }

  // --- print items, on the screen or on a channel ---
  void print_text(std::string_view text, Ending ending = Ending::Stay,
                  Location where = Location::current());
  void print_text(Channel channel, std::string_view text, Ending ending = Ending::Stay,
                  Location where = Location::current());
  void print_number(double value, Precision precision = Precision::Single,
                    Ending ending = Ending::Stay, Location where = Location::current());
  void print_number(Channel channel, double value, Precision precision = Precision::Single,
                    Ending ending = Ending::Stay, Location where = Location::current());
  void tab_to(int column, Location where = Location::current());
  void tab_to(Channel channel, int column, Location where = Location::current());
  void print_spaces(int count, Location where = Location::current());
  void print_spaces(Channel channel, int count, Location where = Location::current());

  // --- channels ---
  void open_channel(std::string_view name, int number, Location where = Location::current());
  void close_channel(int number, Location where = Location::current());
  void close_all_channels(Location where = Location::current());

  // --- files ---
  // The first bytes of a file of the current directory, at most `most_bytes` of them;
  // throws DeviceError (53 when there is no such file, 75 for anything but a plain file).
  // No error handler runs: the caller says what a failure means.
  std::vector<std::uint8_t> read_file(std::string_view name, std::size_t most_bytes) {
    return machine_.read_file(name, most_bytes);
  }
  // The folder read_file looks in, or empty where the machine cannot tell.
  std::string current_folder() { return machine_.current_folder(); }

  // --- keys and waiting ---
  std::string poll_key();
  // Blocks until a key arrives, the screen shown while it waits; Ctrl+C ends the program.
  std::string wait_key();
  // The same, until one of the wanted keys arrives; every other key is passed over.
  std::string wait_key(std::initializer_list<std::string_view> wanted);
  void pause(std::chrono::milliseconds duration);
  // The keyboard's clock, for a program that paces an animation of its own.
  std::chrono::milliseconds now() noexcept { return keyboard_.now(); }
  // Shows the screen, then waits until a key goes down or the whole seconds have passed
  // (0: no limit); the key stays for poll_key. True when a key went down.
  bool wait_for_key(int seconds, Location where = Location::current());
  std::string date_text();  // "MM-DD-YYYY"

  // --- errors and the end ---
  void set_error_handler(ErrorHandler handler);
  [[noreturn]] void fatal_stop(int error_number, Location where = Location::current());
  // The same, with a line of the program's own for standard error once the platform is
  // gone (ProgramExit::note): what the report, kept as it always was, cannot say.
  [[noreturn]] void fatal_stop(int error_number, std::string note,
                               Location where = Location::current());
  [[noreturn]] void end_program(int status);  // closes channels, unwinds to run_program

  // --- for presenters and tests ---
  const ScreenState& screen() const { return text_.state(); }
  const TextScreen& text_screen() const { return text_; }
  ScreenMode screen_mode() const { return mode_; }
  const GraphicsScreen& graphics() const { return graphics_; }
  int current_foreground() const { return text_.foreground(); }
  int current_background() const { return text_.background(); }
  std::uint8_t current_attribute() const { return text_.attribute(); }
  void present_now();

 private:
  friend class ScreenSink;
  friend class LineEntry;

  template <typename Operation>
  void guarded(Location where, Operation&& operation);
  [[noreturn]] void break_program();
  void close_channels_quietly(EarlyEnd how);
  void newline_if_needed_then_write(std::string_view text);

  // Runs one print step on the channel's sink (the screen or a file channel).
  template <typename Step>
  void on_sink(Channel channel, Attempt attempt, Step&& step);

  // Writing on the text screen; each marks the screen for the next present.
  void put_character(std::uint8_t character);
  void write_printable(std::uint8_t character);
  void newline();
  TextScreen& text_to_change() {
    dirty_ = true;
    return text_;
  }
  void present_if_due();
  void require_graphics() const;
  template <typename Draw>
  void on_page(Location where, Draw&& draw);

  Presenter& presenter_;
  Keyboard& keyboard_;
  Machine& machine_;
  std::string module_name_;
  ScreenMode mode_ = ScreenMode::Text80x25;
  GraphicsScreen graphics_;
  TextScreen text_;
  std::unique_ptr<ScreenSink> screen_sink_;
  static constexpr int kMaximumChannel = 255;
  std::array<std::unique_ptr<OutputChannel>, kMaximumChannel + 1> channels_;  // [0] unused
  ErrorHandler handler_;
  bool handling_error_ = false;
  unsigned operations_since_break_check_ = 0;
  bool dirty_ = true;
  bool drawn_since_empty_poll_ = true;
  std::chrono::milliseconds last_present_{-1000};
};

// The exit status after *Break* (Ctrl+C during the program).
inline constexpr int kBreakStatus = 130;

// Runs a program body on the console: returns 0 on a normal end, the status of
// fatal_stop or *Break* otherwise; all channels are closed either way.
int run_program(TextConsole& console, const std::function<void()>& body);

// The text of a number item: number_text and its trailing space.
inline std::string number_item(double value, Precision precision) {
  std::string item = number_text(value, precision);
  item.push_back(' ');
  return item;
}

}  // namespace console
