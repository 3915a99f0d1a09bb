// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/text_console.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "console/keys.h"

namespace console {

namespace {

// Turns a program's calls into changes to the text and graphics screens, output to channels, or
// waits for a key. An operation runs as a lambda inside guarded, which catches device errors,
// consults the handler, and afterwards presents the screen if it changed and a frame is due. Print
// items pass through on_sink, which picks the screen or a file channel, so one layout routine
// serves both. dirty_ records that the display has changes not yet shown, and
// drawn_since_empty_poll_ lets poll_key tell a busy program from a waiting one. Fatal errors,
// Ctrl+C and end_program all leave by throwing ProgramExit, which run_program turns into a status.
constexpr std::chrono::milliseconds kPresentInterval{16};  // about 60 a second while busy
constexpr std::chrono::milliseconds kFatalPause{300};
constexpr int kZoneWidth = 14;
constexpr std::size_t kLongestItem = 255;
// Counted in completed operations, so a program that draws without polling keys still notices
// Ctrl+C.
constexpr unsigned kOperationsPerBreakCheck = 256;

// Meant for use inside an operation run by guarded, whose catch hands the number to the handler.
void raise(int number) { throw DeviceError{number}; }

// An omitted argument passes, because the caller then keeps the current setting; both bounds are
// included.
bool in_range(const Arg& value, int low, int high) {
  return !value || (*value >= low && *value <= high);
}

}  // namespace

// The screen as a print sink: width 80, the cursor column as the print position.
class ScreenSink final : public PrintSink {
 public:
  explicit ScreenSink(TextConsole& console) : console_(console) {}
  int width() const override { return kColumns; }
  bool unlimited() const override { return false; }
  // Can be 81 while a wrap is pending. print_item then finds a room of 80 - 80 = 0 and starts a
  // new line before any non-empty text.
  int column() const override { return console_.text_.cursor_column(); }
  // Writes directly instead of through guarded, because the print step calling it already runs
  // there. Presenting and the break check therefore happen once per item, not per character.
  void put(std::uint8_t character) override { console_.put_character(character); }
  // A run in one call: where exceptions are those of the browser's runtime, every call that
  // may throw from a place that must clean up goes through the page's script, one a
  // character else.
  void put_text(std::string_view text) override {
    for (const char c : text) console_.put_character(static_cast<std::uint8_t>(c));
  }
  void put_spaces(int count) override {
    for (int i = 0; i < count; ++i) console_.put_character(' ');
  }
  void newline() override { console_.newline(); }

 private:
  TextConsole& console_;
};

// The sink stores a reference to this console while it is still being built, and uses it only
// later. Since the console cannot be copied, that reference stays valid for the sink's whole life.
TextConsole::TextConsole(Roles roles, std::string module_name)
    : presenter_(roles.presenter),
      keyboard_(roles.keyboard),
      machine_(roles.machine),
      module_name_(std::move(module_name)),
      screen_sink_(std::make_unique<ScreenSink>(*this)) {}

// Defined here because the header only declares ScreenSink, and destroying the unique_ptr needs
// the complete type.
TextConsole::~TextConsole() = default;

// The operation may run more than once, so it must either check everything before changing state
// or use the attempt to recognise a repeat. The loop ends when the operation returns normally;
// otherwise an exception leaves the function.
template <typename Operation>
void TextConsole::guarded(Location where, Operation&& operation) {
  Attempt attempt = Attempt::First;
  for (;;) {
    try {
      operation(attempt);
      break;
    } catch (const DeviceError& error) {
      // A Ctrl+C typed while the operation failed wins: the user asked to stop, and a
      // device may have given up waiting because of it.
      if (keyboard_.break_requested()) break_program();
      if (!handler_ || handling_error_) fatal_stop(error.number, where);
      // Set while the handler runs: if the handler itself uses the console and that fails, the
      // nested guarded call sees the flag and goes to fatal_stop instead of calling the handler
      // again.
      handling_error_ = true;
      const Resolution resolution = handler_(*this, error);
      handling_error_ = false;
      if (resolution == Resolution::Declined) fatal_stop(error.number, where);
      attempt = Attempt::Repeat;
    }
  }
  // Reached only after success. If the frame is not due yet, dirty_ stays set and a later
  // operation or poll shows the change.
  if (dirty_) {
    drawn_since_empty_poll_ = true;
    present_if_due();
  }
  if (++operations_since_break_check_ == kOperationsPerBreakCheck) {
    operations_since_break_check_ = 0;
    if (keyboard_.break_requested()) break_program();
  }
}

// --- screen ---

void TextConsole::clear_screen(Location where) {
  guarded(where, [&](Attempt) { text_to_change().clear_scroll_area(); });
}

void TextConsole::move_cursor(Arg row, Arg column, Arg visible, Arg first_line, Arg last_line,
                              Location where) {
  guarded(where, [&](Attempt) {
    // All arguments are checked before anything changes, so a failed call leaves the cursor as it
    // was. A last line without a first line is refused.
    if (!in_range(row, 1, kRows) || !in_range(column, 1, kColumns) || !in_range(visible, 0, 1) ||
        !in_range(first_line, 0, 31) || !in_range(last_line, 0, 31) || (last_line && !first_line)) {
      raise(error::kIllegalFunctionCall);
    }
    TextScreen& text = text_to_change();
    text.place_cursor(row.value_or(text.cursor_row()), column.value_or(text.cursor_column()));
    CursorStyle style = text.cursor_style();
    if (visible) style.visible = *visible == 1;
    if (first_line) {
      style.first_line = *first_line;
      // A first line alone gives a cursor one scan line high: 7 becomes 7 to 7.
      style.last_line = last_line.value_or(*first_line);
    }
    text.set_cursor_style(style);
  });
}

void TextConsole::set_color(Arg foreground, Arg background, Arg border, Location where) {
  guarded(where, [&](Attempt) {
    if ((!foreground && !background && !border) || !in_range(foreground, 0, 31) ||
        !in_range(background, 0, 15) || !in_range(border, 0, 15)) {
      raise(error::kIllegalFunctionCall);
    }
    if (foreground) text_.set_foreground(*foreground);
    if (background) text_.set_background(*background);
    // Of the three, only the border goes through text_to_change and requests a present. The other
    // two calls leave dirty_ alone.
    if (border) text_to_change().set_border(*border);
  });
}

// --- the graphics screen ---

void TextConsole::require_graphics() const {
  if (mode_ != ScreenMode::Graphics640x350) raise(error::kIllegalFunctionCall);
}

void TextConsole::set_screen_mode(std::optional<ScreenMode> mode, Arg active_page, Arg visible_page,
                                  Location where) {
  guarded(where, [&](Attempt) {
    if (!in_range(active_page, 0, kGraphicsPages - 1) ||
        !in_range(visible_page, 0, kGraphicsPages - 1)) {
      raise(error::kIllegalFunctionCall);
    }
    // Pages are set even when the mode stays the same; the resets below are skipped in that case.
    graphics_.set_pages(active_page.value_or(graphics_.active_page()),
                        visible_page.value_or(graphics_.visible_page()));
    if (mode && *mode != mode_) {
      mode_ = *mode;
      graphics_.reset();
      if (mode_ == ScreenMode::Text80x25) {
        text_.reset_colours();
        text_.paint_on(nullptr);
      } else {
        // The text screen is attached to the graphics screen before clear_all, so the clearing
        // already applies to the new mode.
        text_.paint_on(&graphics_);
      }
      text_.clear_all();
    }
    dirty_ = true;
  });
}

// Has no graphics mode check, unlike the pixel operations, so it also runs while the text screen
// is selected.
void TextConsole::copy_page(int source, int destination, Location where) {
  guarded(where, [&](Attempt) {
    graphics_.copy_page(source, destination);
    dirty_ = true;
  });
}

void TextConsole::set_background(int display_colour, Location where) {
  guarded(where, [&](Attempt) {
    graphics_.set_background(display_colour);
    dirty_ = true;
  });
}

// One drawing step on the active page: only in graphics mode, through the error handling.
template <typename Draw>
void TextConsole::on_page(Location where, Draw&& draw) {
  guarded(where, [&](Attempt) {
    require_graphics();
    draw(graphics_);
    dirty_ = true;
  });
}

void TextConsole::set_pixel(int x, int y, int colour, Location where) {
  on_page(where, [&](GraphicsScreen& page) { page.set_pixel(x, y, colour); });
}

// Does not use on_page, because reading a pixel must not mark the display as changed.
int TextConsole::get_pixel(int x, int y, Location where) {
  int colour = 0;
  guarded(where, [&](Attempt) {
    require_graphics();
    colour = graphics_.get_pixel(x, y);
  });
  return colour;
}

void TextConsole::draw_line(int x1, int y1, int x2, int y2, int colour, LineStyle style,
                            Location where) {
  on_page(where, [&](GraphicsScreen& page) { page.draw_line(x1, y1, x2, y2, colour, style); });
}

void TextConsole::draw_line_to(int x, int y, int colour, Location where) {
  on_page(where, [&](GraphicsScreen& page) { page.draw_line_to(x, y, colour); });
}

void TextConsole::put_picture(int x, int y, std::span<const std::uint8_t> picture, PutAction action,
                              Location where) {
  on_page(where, [&](GraphicsScreen& page) { page.put_picture(x, y, picture, action); });
}

// --- print items ---

namespace {

// One print item on a sink of either kind (a template, so the calls need no dispatch).
template <typename Sink>
void print_item(Sink& sink, std::string_view text, Ending ending) {
  // Cells left on the line, counting the cursor's own: at column 71 of 80 there are 10, so an item
  // of 11 characters moves to a new line first. At column 1 no new line is made, and a longer item
  // simply starts there.
  const int room = sink.width() - (sink.column() - 1);
  // The length limit is tested first, so the cast to int is only made for sizes up to 255.
  if (!sink.unlimited() && sink.column() != 1 &&
      (text.size() > kLongestItem || static_cast<int>(text.size()) > room)) {
    sink.newline();
  }
  sink.put_text(text);
  switch (ending) {
    case Ending::Stay: break;
    case Ending::NewLine: sink.newline(); break;
    case Ending::NextZone: {
      const int position = sink.column() - 1;
      // Between 1 and 14 spaces: column 6 is position 5 and gets 9, reaching column 15, while
      // column 15 gets a full 14.
      const int spaces = kZoneWidth - position % kZoneWidth;
      // The next zone must fit whole. On 80 columns, position 55 needs 1 + 14 of the 25 left and
      // moves on, but position 56 needs 14 + 14 of 24 and starts a new line.
      if (!sink.unlimited() && sink.column() != 1 &&
          spaces + kZoneWidth > sink.width() - position) {
        sink.newline();
      } else {
        sink.put_spaces(spaces);
      }
      break;
    }
  }
}

template <typename Sink>
void tab_item(Sink& sink, int column) {
  // Columns past the width wrap round: 85 on a width of 80 gives 84 % 80 + 1 = 5. Zero and
  // negative columns count as 1.
  const int target = column < 1 ? 1 : (column - 1) % sink.width() + 1;
  // A target left of the current position is reached on the next line; being exactly there already
  // writes nothing.
  if (sink.column() > target) sink.newline();
  sink.put_spaces(target - sink.column());
}

template <typename Sink>
void spaces_item(Sink& sink, int count) {
  // Whole lines drop out: on a width of 80, a count of 85 writes 5 spaces and 80 writes none.
  if (count > 0) sink.put_spaces(count % sink.width());
}

}  // namespace

// The step is a generic lambda, because it is called with either a ScreenSink or a FileChannel.
template <typename Step>
void TextConsole::on_sink(Channel channel, Attempt attempt, Step&& step) {
  if (channel.number == 0) {
    step(*screen_sink_);
    return;
  }
  // The range test comes first, so the array is never indexed outside its bounds.
  if (channel.number < 1 || channel.number > kMaximumChannel || !channels_[channel.number]) {
    raise(error::kBadFileNumber);
  }
  OutputChannel& open = *channels_[channel.number];
  if (open.kind == ChannelKind::Screen) {
    step(*screen_sink_);
  } else {
    // Tells the file channel, before anything is written, whether this is a new operation or a
    // repeat after a failure.
    open.file->begin_operation(attempt);
    step(*open.file);
  }
}

void TextConsole::print_text(std::string_view text, Ending ending, Location where) {
  print_text(Channel{0}, text, ending, where);
}

void TextConsole::print_text(Channel channel, std::string_view text, Ending ending,
                             Location where) {
  guarded(where, [&](Attempt attempt) {
    on_sink(channel, attempt, [&](auto& sink) { print_item(sink, text, ending); });
  });
}

void TextConsole::print_number(double value, Precision precision, Ending ending, Location where) {
  print_text(Channel{0}, number_item(value, precision), ending, where);
}

// The trailing space is part of the item, so it counts when print_item decides whether the number
// still fits.
void TextConsole::print_number(Channel channel, double value, Precision precision, Ending ending,
                               Location where) {
  print_text(channel, number_item(value, precision), ending, where);
}

void TextConsole::tab_to(int column, Location where) { tab_to(Channel{0}, column, where); }

void TextConsole::tab_to(Channel channel, int column, Location where) {
  guarded(where, [&](Attempt attempt) {
    on_sink(channel, attempt, [&](auto& sink) { tab_item(sink, column); });
  });
}

void TextConsole::print_spaces(int count, Location where) {
  print_spaces(Channel{0}, count, where);
}

void TextConsole::print_spaces(Channel channel, int count, Location where) {
  guarded(where, [&](Attempt attempt) {
    on_sink(channel, attempt, [&](auto& sink) { spaces_item(sink, count); });
  });
}

// --- the text screen ---

void TextConsole::put_character(std::uint8_t character) {
  // A bell changes nothing on the screen, so it returns without marking the display.
  if (text_.put_character(character) == Bell::Ring) {
    presenter_.bell();
    return;
  }
  dirty_ = true;
}

void TextConsole::write_printable(std::uint8_t character) {
  text_to_change().write_printable(character);
}

void TextConsole::newline() { text_to_change().newline(); }

// --- presenting and waiting ---

void TextConsole::present_if_due() {
  if (keyboard_.now() - last_present_ >= kPresentInterval) present_now();
}

void TextConsole::present_now() {
  Display display{mode_, &text_.state()};
  // In text mode the page, page text, palette and changed rows keep the defaults of Display.
  if (mode_ == ScreenMode::Graphics640x350) {
    display.visible_page = &graphics_.page(graphics_.visible_page());
    display.visible_text = &graphics_.page_text(graphics_.visible_page());
    display.palette = graphics_.palette();
    display.changed_rows = graphics_.take_changed_rows();
  }
  presenter_.present(display);
  dirty_ = false;
  // Read after the drawing, so the interval runs from the end of one present to the next check,
  // and slow drawing does not make the next frame due at once.
  last_present_ = keyboard_.now();
}

// The first empty poll after drawing returns at once, and the next one without drawing in between
// sleeps. A loop that draws and polls therefore keeps running, while one that only polls stops
// using the processor.
std::string TextConsole::poll_key() {
  std::string key = keyboard_.read_key();
  if (key.empty()) {
    if (drawn_since_empty_poll_) {
      // A busy program polls between drawing steps: show its progress at the usual rate.
      drawn_since_empty_poll_ = false;
      if (dirty_) present_if_due();
    } else {
      // Nothing drawn since the last empty poll: the program waits. Show everything and
      // sleep until a key comes; a timer here would wake an idle program for nothing.
      if (dirty_) present_now();
      keyboard_.wait_for_input(kNoTimeLimit);
      key = keyboard_.read_key();
    }
  }
  if (key == keys::kCtrlC) break_program();
  return key;
}

// Does not spin: at the latest, the second empty poll in a row blocks in poll_key.
std::string TextConsole::wait_key() {
  for (;;) {
    std::string key = poll_key();
    if (!key.empty()) return key;
  }
}

std::string TextConsole::wait_key(std::initializer_list<std::string_view> wanted) {
  for (;;) {
    std::string key = wait_key();
    if (std::find(wanted.begin(), wanted.end(), key) != wanted.end()) return key;
  }
}

// Pending changes are shown first, since nothing is presented during the sleep.
void TextConsole::pause(std::chrono::milliseconds duration) {
  if (dirty_) present_now();
  keyboard_.sleep(duration);
}

bool TextConsole::wait_for_key(int seconds, Location where) {
  // Only the argument check is guarded. The wait lies outside, so it is not repeated by the error
  // handling.
  guarded(where, [&](Attempt) {
    if (seconds < 0) raise(error::kIllegalFunctionCall);
  });
  present_now();
  const std::chrono::milliseconds limit =
      seconds == 0 ? kNoTimeLimit : std::chrono::milliseconds(std::chrono::seconds(seconds));
  const bool pressed = keyboard_.wait_for_key_press(limit);
  // The program goes on after its wait: a poll right after it must not sleep.
  drawn_since_empty_poll_ = true;
  return pressed;
}

std::string TextConsole::date_text() {
  const CalendarDate date = machine_.today();
  // Large enough for any three int values: 11 characters each, two hyphens and the terminator make
  // 36.
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

// --- channels ---

void TextConsole::open_channel(std::string_view name, int number, Location where) {
  guarded(where, [&](Attempt) {
    if (number < 1 || number > kMaximumChannel) raise(error::kBadFileNumber);
    if (channels_[number]) raise(error::kFileAlreadyOpen);
    // Built aside and stored only at the end, so a failed open leaves the number free for the
    // repeat.
    auto channel = std::make_unique<OutputChannel>();
    if (const auto device = console_device(name)) {
      if (*device == "SCRN" || *device == "CONS") {
        channel->kind = ChannelKind::Screen;
      } else if (device->starts_with("LPT")) {
        channel->kind = ChannelKind::File;
        channel->file = std::make_unique<FileChannel>(machine_.open_device(*device));
      } else if (*device == "KYBD") {
        raise(error::kBadFileMode);  // the keyboard cannot take output
      } else {
        raise(error::kDeviceUnavailable);
      }
    } else {
      if (name.empty()) raise(error::kBadFileName);
      channel->kind = ChannelKind::File;
      channel->file = std::make_unique<FileChannel>(machine_.open_device(name));
    }
    channels_[number] = std::move(channel);
  });
}

void TextConsole::close_channel(int number, Location where) {
  guarded(where, [&](Attempt attempt) {
    // Closing a number that is out of range or not open does nothing, which lets
    // close_all_channels walk through all of them.
    if (number < 1 || number > kMaximumChannel || !channels_[number]) return;
    if (channels_[number]->kind == ChannelKind::File) channels_[number]->file->close(attempt);
    // Freed only after close has succeeded; if it throws, the channel is still there for the
    // repeat.
    channels_[number].reset();
  });
}

void TextConsole::close_all_channels(Location where) {
  // Each channel gets its own guarded call, so a failure repeats that one close and not the
  // earlier ones.
  for (int number = 1; number <= kMaximumChannel; ++number) close_channel(number, where);
}

// --- errors and the end ---

void TextConsole::set_error_handler(ErrorHandler handler) { handler_ = std::move(handler); }

namespace {

// Keeps the low 16 bits: 0x12345 gives 2345.
std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
  return text;
}

// A stable code position for a statement: its file as the segment, its line as the offset.
std::string code_position(const CallSite& where) {
  unsigned segment = 0;
  std::string_view file = where.file_name();
  if (const auto slash = file.rfind('/'); slash != std::string_view::npos)
    file.remove_prefix(slash + 1);
  for (const char c : file) segment = segment * 31u + static_cast<unsigned char>(c);
  return hex4(segment) + ":" + hex4(where.line());
}

}  // namespace

void TextConsole::fatal_stop(int error_number, Location where) {
  fatal_stop(error_number, std::string(), where);
}

void TextConsole::fatal_stop(int error_number, std::string note, Location where) {
  std::string module = module_name_;
  // Pads short names to 8 characters with spaces and leaves longer ones whole.
  module.resize(std::max<std::size_t>(module.size(), 8), ' ');
  // The last state of the screen must be shown now, as nothing may be presented after the report.
  if (dirty_) present_now();
  presenter_.report("\n" + std::string(error_message(error_number)) + " in line " +
                    std::to_string(where.line()) + " of module " + module + " at address " +
                    code_position(where) + "\n" + "Hit any key to return to system");
  keyboard_.sleep(kFatalPause);
  presenter_.wait_for_any_key_on_report();
  presenter_.report("\n");
  close_channels_quietly(EarlyEnd::Failure);
  throw ProgramExit{error_number, std::move(note)};
}

// Writes through the unguarded text functions, so no error handler or further break check gets in
// the way. The waiting keys are dropped first.
void TextConsole::break_program() {
  keyboard_.discard_keys();
  newline_if_needed_then_write("*Break*");
  present_now();
  presenter_.report("*Break*\n");
  close_channels_quietly(EarlyEnd::Break);
  throw ProgramExit{kBreakStatus};
}

// Closes through guarded, so a failing close still reaches the handler; if that ends in
// fatal_stop, its error number replaces the given status.
void TextConsole::end_program(int status) {
  close_all_channels();
  throw ProgramExit{status};
}

void TextConsole::close_channels_quietly(EarlyEnd how) {
  handler_ = nullptr;
  // Every file channel is told of the early end before the second loop frees any channel.
  for (auto& channel : channels_) {
    if (channel && channel->kind == ChannelKind::File) channel->file->end_early(how);
  }
  for (auto& channel : channels_) channel.reset();
}

void TextConsole::newline_if_needed_then_write(std::string_view text) {
  if (text_.cursor_column() != 1) newline();
  for (const char c : text) write_printable(static_cast<std::uint8_t>(c));
  newline();
}

int run_program(TextConsole& console, const std::function<void()>& body) {
  try {
    body();
    // Inside the try, so a fatal error or Ctrl+C during the final closing also becomes a status.
    // Exceptions other than ProgramExit pass through to the caller.
    console.close_all_channels();
    return 0;
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace console
