// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <stdexcept>
#include <vector>

#include "console/cp437.h"
#include "console/errors.h"
#include "console/keys.h"
#include "console/platform/terminal/terminal_keys.h"
#include "console/platform/terminal/terminal_terminfo.h"
#include "posix/write_all.h"

// Last: curses defines macros that would clash with the console's names.
#include <curses.h>

namespace console {
namespace {

using terminal::ColourMode;
using terminal::Placement;
using terminal::terminfo_capability;

// Short enough not to be felt as a delay after Esc, long enough for a key's escape
// sequence to arrive in one piece over a slow link.
constexpr int kEscapeDelayMs = 25;
// The longest pause within a reply of the terminal that is still taken as one.
constexpr int kReplyPauseMs = 50;

// What puts a terminal back as the shell wants it, for the signal handlers.
std::string reset_text() {
  return terminfo_capability("sgr0") + terminfo_capability("cnorm") + terminfo_capability("rmkx") +
         terminfo_capability("rmcup");
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

attr_t curses_attributes(unsigned emphasis) {
  attr_t attributes = A_NORMAL;
  if ((emphasis & terminal::kBold) != 0) attributes |= A_BOLD;
  if ((emphasis & terminal::kReverse) != 0) attributes |= A_REVERSE;
  if ((emphasis & terminal::kBlink) != 0) attributes |= A_BLINK;
  if ((emphasis & terminal::kInvisible) != 0) attributes |= A_INVIS;
  return attributes;
}

void put_glyph(int y, int x, wchar_t glyph, const terminal::Look& look) {
  const wchar_t text[2] = {glyph, L'\0'};
  cchar_t cell;
  setcchar(&cell, text, curses_attributes(look.emphasis), static_cast<short>(look.pair), nullptr);
  mvwadd_wch(stdscr, y, x, &cell);
}

// Waits up to `limit` for input on fd; false when none came.
bool input_within(int fd, int limit_ms) {
  pollfd wanted{fd, POLLIN, 0};
  for (;;) {
    const int result = ::poll(&wanted, 1, limit_ms);
    if (result < 0 && errno == EINTR) continue;
    return result > 0;
  }
}

std::runtime_error unusable_terminal(std::string_view reason) {
  const char* name = std::getenv("TERM");
  return std::runtime_error("cannot use this terminal (TERM=" +
                            std::string(name != nullptr ? name : "") + ")" + std::string(reason));
}

// Sequences that terminals send for these keys whatever their terminfo entry says (a
// program in tmux or screen under TERM=xterm, rxvt, the Linux console).
void add_common_key_sequences() {
  struct Sequence {
    const char* text;
    int code;
  };
  static constexpr Sequence kSequences[] = {
      {"\x1b[1~", KEY_HOME},   {"\x1b[7~", KEY_HOME},   {"\x1b[H", KEY_HOME},
      {"\x1bOH", KEY_HOME},    {"\x1b[4~", KEY_END},    {"\x1b[8~", KEY_END},
      {"\x1b[F", KEY_END},     {"\x1bOF", KEY_END},     {"\x1b[2~", KEY_IC},
      {"\x1b[3~", KEY_DC},     {"\x1b[5~", KEY_PPAGE},  {"\x1b[6~", KEY_NPAGE},
      {"\x1b[A", KEY_UP},      {"\x1b[B", KEY_DOWN},    {"\x1b[C", KEY_RIGHT},
      {"\x1b[D", KEY_LEFT},    {"\x1bOA", KEY_UP},      {"\x1bOB", KEY_DOWN},
      {"\x1bOC", KEY_RIGHT},   {"\x1bOD", KEY_LEFT},    {"\x1bOM", KEY_ENTER},
      {"\x1b[Z", KEY_BTAB},    {"\x1bOP", KEY_F(1)},    {"\x1bOQ", KEY_F(2)},
      {"\x1bOR", KEY_F(3)},    {"\x1bOS", KEY_F(4)},    {"\x1b[11~", KEY_F(1)},
      {"\x1b[12~", KEY_F(2)},  {"\x1b[13~", KEY_F(3)},  {"\x1b[14~", KEY_F(4)},
      {"\x1b[15~", KEY_F(5)},  {"\x1b[17~", KEY_F(6)},  {"\x1b[18~", KEY_F(7)},
      {"\x1b[19~", KEY_F(8)},  {"\x1b[20~", KEY_F(9)},  {"\x1b[21~", KEY_F(10)},
      {"\x1b[23~", KEY_F(11)}, {"\x1b[24~", KEY_F(12)},
  };
  for (const auto& sequence : kSequences) {
    if (key_defined(sequence.text) == 0) define_key(sequence.text, sequence.code);
  }
}

// Set by the SIGCONT handler: the process was stopped (SIGTSTP, SIGSTOP) and goes on. Curses draws
// its own screen again; the pictures, which it does not know of, are the presenter's to send.
volatile std::sig_atomic_t g_continued = 0;

extern "C" void note_continued(int) { g_continued = 1; }

// Bytes for the terminal that curses does not know of (pictures and their removal), after
// everything curses has written.
void write_past_curses(std::string_view bytes) {
  if (bytes.empty()) return;
  std::fflush(stdout);
  posix::write_all(STDOUT_FILENO, bytes);
}

}  // namespace

// ---- TerminalSession ----

TerminalSession::TerminalSession(std::string picture_removal)
    : signals_(STDIN_FILENO, STDOUT_FILENO), picture_removal_(std::move(picture_removal)) {
  std::setlocale(LC_ALL, "");
  unicode_ = locale_is_utf8();
  refuse_unusable();
  // The measured size, not LINES and COLUMNS left over from elsewhere: they are set from it.
  use_tioctl(TRUE);
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) throw std::runtime_error("cannot start curses on this terminal");
  set_term(screen_);
  active_ = true;
  if (terminfo_capability("cup").empty()) {
    endwin();  // not leave(): no destructor runs after a throwing constructor
    delscreen(screen_);
    active_ = false;
    throw unusable_terminal(": it cannot move the cursor");
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  add_common_key_sequences();
  set_escdelay(kEscapeDelayMs);
  typeahead(-1);  // every present reaches the screen, even while keys are arriving
  curs_set(0);
  if (has_colors()) start_color();
  colour_mode_ = terminal::colour_mode_for(has_colors(), COLORS, COLOR_PAIRS);
  // Every cell has a pair of its own except with 8 colours, where pair 0 is PC 7 on 0.
  // Leaving pair 0 to the terminal's defaults saves a colour reset after every update.
  if (colour_mode_ == ColourMode::kSixteen) use_default_colors();
  terminal::for_each_pair(colour_mode_, [](int pair, int foreground, int background) {
    init_pair(static_cast<short>(pair), static_cast<short>(foreground),
              static_cast<short>(background));
  });
  signals_.arm(picture_removal_ + reset_text());
  struct sigaction continued {};
  continued.sa_handler = note_continued;
  sigemptyset(&continued.sa_mask);
  continued.sa_flags = SA_RESTART;  // the wait for keys is interrupted all the same
  sigaction(SIGCONT, &continued, &previous_continue_);
  continue_handled_ = true;
}

// Asked on its own, before curses: a failing newterm keeps memory that can never be freed.
void TerminalSession::refuse_unusable() {
  switch (terminal::terminfo_verdict()) {
    case terminal::TerminfoVerdict::kUnknown: throw unusable_terminal("");
    case terminal::TerminfoVerdict::kCannotMoveCursor:
      throw unusable_terminal(": it cannot move the cursor");
    case terminal::TerminfoVerdict::kUsable: break;
  }
}

TerminalSession::~TerminalSession() {
  if (continue_handled_) sigaction(SIGCONT, &previous_continue_, nullptr);
  leave();
  if (screen_ != nullptr) delscreen(screen_);
  if (shell_modes_) tcsetattr(STDIN_FILENO, TCSANOW, shell_modes_.get());
}

void TerminalSession::leave() {
  if (!active_) return;
  active_ = false;
  write_past_curses(picture_removal_);
  curs_set(1);
  endwin();
  // Written a second time, rmcup would put the cursor back where curses mode began, and the
  // shell's prompt over the report written since.
  signals_.forget_reset_text();
  shell_modes_ = std::make_unique<termios>();
  if (tcgetattr(STDIN_FILENO, shell_modes_.get()) != 0) {
    shell_modes_.reset();
    return;
  }
  termios quiet = *shell_modes_;
  quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
  tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
}

// ---- TerminalPresenter ----

TerminalPresenter::TerminalPresenter(TerminalSession& session, terminal::TerminalPictures* pictures)
    : session_(session), pictures_(pictures) {
  const std::array<char32_t, 256> shown = terminal::shown_characters(session_.unicode());
  std::transform(shown.begin(), shown.end(), glyphs_.begin(),
                 [](char32_t character) { return static_cast<wchar_t>(character); });
}

namespace {

// While the program is busy, pictures come no more often than this: each may be a large
// part of the screen, and a terminal draws them slower than a window.
constexpr std::chrono::milliseconds kPictureInterval{33};
// A busy program polls for keys after every drawing step; each look is a read of the
// terminal by curses, so the terminal is looked at no more often than this, which a key
// still waits at most.
constexpr std::chrono::milliseconds kInputLookInterval{1};

terminal::TerminalSize terminal_size() {
  terminal::TerminalSize size{LINES, COLS, 0, 0};
  winsize measured{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &measured) == 0) {
    size.pixel_width = measured.ws_xpixel;
    size.pixel_height = measured.ws_ypixel;
  }
  return size;
}

}  // namespace

void TerminalPresenter::present(const Display& display) {
  wanted_ = *display.text;
  wanted_mode_ = display.mode;
  if (shows_pictures()) {
    pictures_->take(display);
    const bool due = std::chrono::steady_clock::now() - last_picture_ >= kPictureInterval;
    if (pictures_on_screen_ && !due) {
      picture_deferred_ = true;
      return;
    }
  }
  draw();
}

bool TerminalPresenter::shows_pictures() const {
  return pictures_ != nullptr && wanted_mode_ == ScreenMode::Graphics640x350;
}

// Before any wait: the program shows nothing more until it goes on.
void TerminalPresenter::show_deferred_picture() {
  if (picture_deferred_) draw();
}

bool TerminalPresenter::too_small() const {
  return session_.active() && !terminal::place_screen(LINES, COLS).fits;
}

void TerminalPresenter::draw() {
  if (!session_.active()) return;
  const Placement at = terminal::place_screen(LINES, COLS);
  if (!at.fits) {
    picture_deferred_ = false;
    draw_notice(LINES, COLS);
    return;
  }
  if (shows_pictures()) {
    draw_pictures();
    return;
  }
  if (pictures_on_screen_) {
    // Back to the text screen: every cell is drawn again.
    take_pictures_off();
    redraw_all_ = true;
  }
  const bool everything = redraw_all_ || wanted_.border != shown_.border;
  if (everything) draw_border(LINES, COLS);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = wanted_.at(row, column);
      if (everything || cell != shown_.at(row, column)) draw_cell(at, row, column, cell);
    }
  }
  shown_ = wanted_;
  redraw_all_ = false;
  notice_size_ = {};
  place_cursor(at);
  wnoutrefresh(stdscr);
  doupdate();
}

// Curses clears the screen to black when the pictures start or must all come again; after
// that only the pictures' own bytes travel, written past curses, which never draws over
// them: stdscr stays untouched until the text screen comes back.
void TerminalPresenter::draw_pictures() {
  if (redraw_all_ || !pictures_on_screen_) {
    if (pictures_on_screen_) take_pictures_off();
    const auto look = terminal::border_look(0, session_.colour_mode());
    for (int y = 0; y < LINES; ++y) {
      for (int x = 0; x < COLS; ++x) put_glyph(y, x, L' ', look);
    }
    clearok(curscr, TRUE);
    set_cursor_visibility(0);
    leaveok(stdscr, TRUE);
    wnoutrefresh(stdscr);
    doupdate();
    pictures_->invalidate();
    pictures_on_screen_ = true;
    redraw_all_ = false;
    notice_size_ = {};
  }
  write_past_curses(pictures_->update(terminal_size()));
  picture_deferred_ = false;
  last_picture_ = std::chrono::steady_clock::now();
}

// The pictures off the screen; curses draws its whole screen again at its next update.
void TerminalPresenter::take_pictures_off() {
  write_past_curses(pictures_->removal());
  pictures_on_screen_ = false;
  clearok(curscr, TRUE);
}

void TerminalPresenter::draw_notice(int lines, int columns) {
  if (notice_size_ == std::pair{lines, columns}) return;
  notice_size_ = {lines, columns};
  redraw_all_ = true;  // the screen comes back whole once the terminal is big enough
  if (pictures_on_screen_) take_pictures_off();
  const auto notice = terminal::small_terminal_notice(lines, columns);
  werase(stdscr);
  const int top = std::max(0, (lines - static_cast<int>(notice.size())) / 2);
  for (std::size_t i = 0; i < notice.size(); ++i) {
    const int left = std::max(0, (columns - static_cast<int>(notice[i].size())) / 2);
    mvwaddstr(stdscr, top + static_cast<int>(i), left, notice[i].c_str());
  }
  set_cursor_visibility(0);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPresenter::draw_border(int lines, int columns) {
  const auto look = terminal::border_look(wanted_.border, session_.colour_mode());
  const Placement at = terminal::place_screen(lines, columns);
  for (int y = 0; y < lines; ++y) {
    const bool beside = y >= at.top && y < at.top + kRows;
    for (int x = 0; x < columns; ++x) {
      if (beside && x >= at.left && x < at.left + kColumns) {
        x = at.left + kColumns - 1;
        continue;
      }
      put_glyph(y, x, L' ', look);
    }
  }
}

void TerminalPresenter::draw_cell(const Placement& at, int row, int column, const Cell& cell) {
  put_glyph(at.top + row - 1, at.left + column - 1, glyphs_[cell.character],
            terminal::look_of(cell.attribute, session_.colour_mode()));
}

void TerminalPresenter::place_cursor(const Placement& at) {
  const int visibility = terminal::cursor_visibility(
      wanted_.cursor_visible, wanted_.cursor_first_line, wanted_.cursor_last_line);
  set_cursor_visibility(visibility);
  // A hidden cursor may stay wherever the last write left it: fewer bytes to the terminal.
  leaveok(stdscr, visibility == 0 ? TRUE : FALSE);
  if (visibility != 0) {
    // Column 81 is the pending wrap, shown in column 80.
    wmove(stdscr, at.top + std::clamp(wanted_.cursor_row, 1, kRows) - 1,
          at.left + std::clamp(wanted_.cursor_column, 1, kColumns) - 1);
  }
}

void TerminalPresenter::set_cursor_visibility(int visibility) {
  if (visibility == cursor_visibility_) return;
  cursor_visibility_ = visibility;
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
}

// ---- keys ----

// Takes every key curses can give without waiting, leaving its own buffer empty.
void TerminalPresenter::take_input() {
  if (!session_.active()) return;
  if (g_continued != 0) {
    g_continued = 0;
    if (pictures_on_screen_) {
      redraw_all_ = true;
      draw();
    }
  }
  last_input_look_ = std::chrono::steady_clock::now();
  wtimeout(stdscr, 0);
  wint_t code = 0;
  int result = wget_wch(stdscr, &code);
  while (result != ERR) {
    take_key(result, static_cast<unsigned>(code));
    result = wget_wch(stdscr, &code);
  }
}

void TerminalPresenter::take_input_if_due() {
  if (std::chrono::steady_clock::now() - last_input_look_ >= kInputLookInterval) take_input();
}

void TerminalPresenter::take_key(int result, unsigned code) {
  std::string text;
  if (result == KEY_CODE_YES) {
    if (code == KEY_RESIZE) {
      redraw_all_ = true;
      notice_size_ = {};
      clearok(curscr, TRUE);  // the terminal may have moved things about on its own
      draw();
      return;
    }
    const char* name = keyname(static_cast<int>(code));
    text = terminal::key_text_for_code(static_cast<int>(code), name != nullptr ? name : "");
  } else if (code == 0x1B) {
    take_escape();
    return;
  } else {
    text = terminal::key_text_for_character(static_cast<char32_t>(code));
  }
  if (!text.empty()) keys_.push_back(std::move(text));
}

// Curses has already waited the escape delay, so a letter sent with the Esc is buffered; so
// is the rest of a reply of the terminal (one that came late, or unasked), which curses
// knows nothing of and hands on character by character. A reply is no key.
void TerminalPresenter::take_escape() {
  wint_t code = 0;
  const int result = wget_wch(stdscr, &code);
  std::string sequence{'\x1b'};
  std::vector<std::pair<int, wint_t>> after;  // what came after the first character
  if (result == OK && code < 0x80) {
    sequence += static_cast<char>(code);
    // A terminal writes its reply at once: a pause means keys after all.
    wtimeout(stdscr, kReplyPauseMs);
    while (terminal::reply_form(sequence) == terminal::ReplyForm::kBegun) {
      wint_t next = 0;
      const int got = wget_wch(stdscr, &next);
      if (got == ERR) break;
      after.emplace_back(got, next);
      if (got != OK || next >= 0x80) break;
      sequence += static_cast<char>(next);
    }
    wtimeout(stdscr, 0);
    if (terminal::reply_form(sequence) == terminal::ReplyForm::kWhole) return;
  }
  std::string alt =
      result == OK ? terminal::alt_key_text(static_cast<char32_t>(code)) : std::string();
  if (!alt.empty()) {
    keys_.push_back(std::move(alt));
  } else {
    keys_.push_back(keys::kEscape);
    if (result != ERR) take_key(result, static_cast<unsigned>(code));
  }
  for (const auto& [got, next] : after) take_key(got, static_cast<unsigned>(next));
}

std::string TerminalPresenter::read_key() {
  if (keys_.empty()) take_input_if_due();
  if (keys_.empty() || too_small()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  if (key == keys::kCtrlC) break_handed_out_ = true;
  return key;
}

namespace {

// SIGWINCH held back while the input is looked at, so that a resize arriving just before
// the wait still ends it instead of waiting for the next key.
class ResizeSignalHeld {
 public:
  ResizeSignalHeld() {
    sigset_t resize;
    sigemptyset(&resize);
    sigaddset(&resize, SIGWINCH);
    sigprocmask(SIG_BLOCK, &resize, &before_);
  }
  ~ResizeSignalHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  ResizeSignalHeld(const ResizeSignalHeld&) = delete;
  ResizeSignalHeld& operator=(const ResizeSignalHeld&) = delete;
  const sigset_t& before() const { return before_; }

 private:
  sigset_t before_{};
};

}  // namespace

void TerminalPresenter::wait_for_input(std::chrono::milliseconds limit) {
  show_deferred_picture();
  const bool timed = limit != kNoTimeLimit;
  if (!session_.active()) {
    if (timed)
      sleep(limit);
    else
      ::pause();  // no keys can come any more: only a signal ends this
    return;
  }
  // While the terminal is too small the keys wait in the queue, so only the clock or a
  // resize ends the wait.
  wait_on_terminal(limit, [this] { return !keys_.empty() && !too_small(); });
}

// A terminal reports characters, not keys going down: a key press is new input (shift-type
// keys alone cannot be seen).
bool TerminalPresenter::wait_for_key_press(std::chrono::milliseconds limit) {
  show_deferred_picture();
  if (!session_.active()) {
    wait_for_input(limit);
    return false;
  }
  take_input();
  const std::size_t waiting = keys_.size();
  return wait_on_terminal(limit, [&] { return keys_.size() > waiting; });
}

// take_input always empties curses' own buffer (curses itself waits out the escape delay
// after a lone Esc), so waiting on the descriptor misses nothing; a resize interrupts ppoll,
// and the next take_input redraws. With kNoTimeLimit no timer runs.
bool TerminalPresenter::wait_on_terminal(std::chrono::milliseconds limit,
                                         const std::function<bool()>& done) {
  const ResizeSignalHeld held;
  const bool timed = limit != kNoTimeLimit;
  const auto deadline = std::chrono::steady_clock::now() + (timed ? limit : limit.zero());
  for (;;) {
    take_input();
    if (done()) return true;
    timespec left{};
    if (timed) {
      const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(
          deadline - std::chrono::steady_clock::now());
      if (rest.count() <= 0) return false;
      left.tv_sec = static_cast<std::time_t>(rest.count() / 1'000'000'000);
      left.tv_nsec = static_cast<long>(rest.count() % 1'000'000'000);
    }
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::ppoll(&input, 1, timed ? &left : nullptr, &held.before());
    if (ready > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) end_on_lost_terminal();
  }
}

// A terminal that hangs up without SIGHUP (the program runs under nohup) would leave a
// program waiting for keys that never come: end as the hangup would have.
void TerminalPresenter::end_on_lost_terminal() {
  session_.leave();
  throw ProgramExit{128 + SIGHUP};
}

void TerminalPresenter::discard_keys() {
  take_input();
  keys_.clear();
}

bool TerminalPresenter::break_requested() {
  take_input_if_due();
  if (!keys::take_break(keys_)) return false;
  break_handed_out_ = true;
  return true;
}

void TerminalPresenter::take_typed_ahead(std::string_view bytes) {
  for (std::string& key :
       terminal::key_texts_typed_ahead(bytes, session_.unicode() ? terminal::InputEncoding::kUtf8
                                                                 : terminal::InputEncoding::kBytes))
    keys_.push_back(std::move(key));
}

bool TerminalPresenter::break_typed() {
  if (break_handed_out_) return true;
  take_input();
  return std::find(keys_.begin(), keys_.end(), keys::kCtrlC) != keys_.end();
}

// ---- the rest ----

void TerminalPresenter::bell() {
  if (session_.active()) beep();
}

std::chrono::milliseconds TerminalPresenter::now() noexcept {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

void TerminalPresenter::sleep(std::chrono::milliseconds duration) {
  if (picture_deferred_) {
    // A picture waits for its turn: it goes when that comes within the sleep, and the rest
    // is slept after it.
    const auto turn = last_picture_ + kPictureInterval;
    const auto until_turn = std::max(std::chrono::milliseconds{0},
                                     std::chrono::duration_cast<std::chrono::milliseconds>(
                                         turn - std::chrono::steady_clock::now()));
    if (until_turn <= duration) {
      sleep_for(until_turn);
      draw();
      duration -= until_turn;
    }
  }
  sleep_for(duration);
}

void TerminalPresenter::sleep_for(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  timespec wanted{static_cast<std::time_t>(duration.count() / 1000),
                  static_cast<long>(duration.count() % 1000) * 1'000'000L};
  timespec left{};
  while (nanosleep(&wanted, &left) != 0 && errno == EINTR) wanted = left;
}

namespace {

enum class KeyboardSignals { kOn, kOff };

void set_keyboard_signals(KeyboardSignals signals) {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  if (signals == KeyboardSignals::kOff) {
    modes.c_lflag &= static_cast<tcflag_t>(~ISIG);
  } else {
    modes.c_lflag |= ISIG;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

}  // namespace

void TerminalPresenter::report(std::string_view text) {
  session_.leave();
  const std::string shown =
      cp437_report_text(text, session_.unicode() ? nullptr : terminal::ascii_fallback);
  std::fflush(stdout);
  posix::write_all(STDOUT_FILENO, shown);
  // A line left open waits for its key ("Hit any key to return to system"): Ctrl+C is one
  // too, so that the line is ended and the report's status stands; a signal would leave the
  // shell's prompt behind the open line.
  const bool line_open = !text.empty() && text.back() != '\n';
  set_keyboard_signals(line_open ? KeyboardSignals::kOff : KeyboardSignals::kOn);
}

void TerminalPresenter::wait_for_any_key_on_report() {
  session_.leave();
  termios before{};
  if (tcgetattr(STDIN_FILENO, &before) != 0) return;  // no terminal to wait on
  termios waiting = before;
  // Ctrl+C is a key here like any other (see report).
  waiting.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  waiting.c_cc[VMIN] = 1;
  waiting.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &waiting);  // TCSAFLUSH drops keys typed before
  char byte = 0;
  while (::read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
  // The rest of a key's escape sequence must not reach the shell.
  constexpr int kSequenceGapMs = 30;
  while (input_within(STDIN_FILENO, kSequenceGapMs)) {
    if (::read(STDIN_FILENO, &byte, 1) <= 0) break;
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &before);
}

}  // namespace console
