#include "console/platform/window.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"
#include "console/errors.h"
#include "console/glyphs.h"
#include "console/keys.h"
#include "console/platform/window_keys.h"
#include "console/platform/window_look.h"

namespace console {
namespace {

using std::chrono::milliseconds;

// The adapter's blink: the cursor every 16 frames of 60 Hz, blinking cells every 32.
constexpr milliseconds kCursorHalfPeriod{267};
constexpr milliseconds kCellBlinkHalfPeriod{533};
// While the program is busy, a present faster than this only updates the texture; the
// next present or wait shows it.
constexpr milliseconds kFrameInterval{16};
// A busy program polls for keys after every drawing step; the event queue (a read of the X
// socket) is looked at no more often than this, which a key still waits at most.
constexpr milliseconds kEventLookInterval{1};

bool is_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// libwayland looks for a relative WAYLAND_DISPLAY in XDG_RUNTIME_DIR only, and says so in
// lines of its own where that is not set.
bool wayland_display_lacks_its_folder() {
  return is_set("WAYLAND_DISPLAY") && std::getenv("WAYLAND_DISPLAY")[0] != '/' &&
         !is_set("XDG_RUNTIME_DIR");
}

std::string display_names() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string names = "DISPLAY=";
  names += x11 != nullptr ? x11 : "(not set)";
  names += ", WAYLAND_DISPLAY=";
  names += wayland != nullptr ? wayland : "(not set)";
  if (wayland_display_lacks_its_folder()) names += ", XDG_RUNTIME_DIR=(not set)";
  return names;
}

// SDL's drivers for the displays the environment names, X11 first as in SDL's own order;
// empty when it names none that could be reached.
std::string drivers_of_named_displays() {
  std::string drivers;
  if (is_set("DISPLAY")) drivers = "x11";
  if ((is_set("WAYLAND_DISPLAY") && !wayland_display_lacks_its_folder()) ||
      is_set("WAYLAND_SOCKET"))
    drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

[[noreturn]] void fail_to_open(const std::string& what) {
  const std::string cause = SDL_GetError();
  SDL_Quit();
  throw NoWindowError("cannot open a window (" + display_names() + "): " + what +
                      (cause.empty() ? "" : ": " + cause));
}

std::array<std::uint32_t, 16> colours_of(const Palette& palette) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t number = 0; number < colours.size(); ++number) {
    colours[number] = window::argb_of(window::rgb_of_adapter_value(palette[number]));
  }
  return colours;
}

const std::array<std::uint32_t, 16>& text_colours() {
  static const auto colours = [] {
    Palette standard{};
    for (int colour = 0; colour < 16; ++colour) {
      standard[static_cast<std::size_t>(colour)] = window::standard_adapter_value(colour);
    }
    return colours_of(standard);
  }();
  return colours;
}

bool phase_on(std::chrono::steady_clock::duration since, milliseconds half_period) {
  return (since / half_period) % 2 == 0;
}

bool shows_cursor(const ScreenState& screen) {
  return screen.cursor_visible && screen.cursor_first_line <= screen.cursor_last_line &&
         screen.cursor_first_line < kGlyphHeight;
}

bool has_blinking_cells(const ScreenState& screen) {
  for (const auto& row : screen.cells) {
    for (const Cell& cell : row) {
      if (blinks(cell.attribute)) return true;
    }
  }
  return false;
}

}  // namespace

namespace {

using XErrorHandlerFunction = int (*)(::Display*, XErrorEvent*);
XErrorHandlerFunction previous_x_error_handler = nullptr;

// SDL wakes its own event wait by sending its window a message over a second connection;
// one sent while the window is being destroyed finds it gone, and Xlib's default handler
// would end the program with status 1 for that. Every other X error goes on as before.
int pass_over_wake_ups_to_gone_windows(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previous_x_error_handler != nullptr ? previous_x_error_handler(display, error) : 0;
}

// Before SDL starts: SDL keeps the handler it finds and puts it back as it closes its
// connections, which is when such an error is read.
void pass_over_late_wake_ups() {
  if (previous_x_error_handler == nullptr)
    previous_x_error_handler = XSetErrorHandler(pass_over_wake_ups_to_gone_windows);
}

std::string& lost_display_line() {
  static std::string line;
  return line;
}

// The connection to the X server is gone (the server ended, or the network to it): nothing
// can be shown or read any more, and Xlib ends the process once this returns. So the
// program ends here, with a line of its own in place of Xlib's and the status of a failure.
// Nothing else is left to give back: the window went with the server.
int end_on_lost_display(::Display* /*display*/) {
  const std::string& line = lost_display_line();
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  ::_exit(kDisplayLostStatus);
}

void end_on_lost_display_with(std::string_view module_name) {
  lost_display_line() = std::string(module_name) + ": the display was lost\n";
  XSetIOErrorHandler(end_on_lost_display);
}

}  // namespace

WindowPlatform::WindowPlatform(std::string_view title)
    : title_(title),
      frame_(static_cast<std::size_t>(kGraphicsWidth) * kGraphicsHeight, 0xFF000000u) {
  // Ctrl+C in the shell that started us stops us as any program; in the window it is a key.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own pixels (shared memory on X11), not an OpenGL texture standing in for
  // them: with no GPU that is software GL redrawing the whole window for every change.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Where no display it tries can be reached, SDL falls back on its offscreen driver, which
  // shows the window to nobody: only SDL_VIDEODRIVER may ask for that one, or any other.
  if (!is_set("SDL_VIDEODRIVER")) {
    const std::string drivers = drivers_of_named_displays();
    if (drivers.empty())
      throw NoWindowError("no display to open a window on (" + display_names() + ")");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  pass_over_late_wake_ups();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) fail_to_open("no video");
  end_on_lost_display_with(title_);
  SDL_Rect usable{0, 0, window::kShownWidth, window::kShownHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const window::Size size = window::opening_size(usable.w, usable.h);
  window_ =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) fail_to_open("no window");
  SDL_SetWindowMinimumSize(window_, kGraphicsWidth / 4, window::kShownHeight / 4);
  SDL_StartTextInput();
  start_ = Clock::now();
  render();
}

WindowPlatform::~WindowPlatform() {
  close_surface();
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// ---- the picture ----

void WindowPlatform::present(const Display& display) {
  if (display.mode != mode_) {
    mode_ = display.mode;
    text_drawn_ = false;
    graphics_drawn_ = false;
  }
  if (mode_ == ScreenMode::Text80x25) {
    wanted_text_ = *display.text;
    redraw_text();
    return;
  }
  RowSpan rows = display.changed_rows;
  if (!graphics_drawn_ || display.palette != shown_palette_) rows = RowSpan{0, kGraphicsHeight - 1};
  rows.first = std::max(rows.first, 0);
  rows.last = std::min(rows.last, kGraphicsHeight - 1);
  const auto colours = colours_of(display.palette);
  const GraphicsPage& page = *display.visible_page;
  for (int y = rows.first; y <= rows.last; ++y) {
    const std::size_t start = static_cast<std::size_t>(y) * kGraphicsWidth;
    for (std::size_t x = start; x < start + kGraphicsWidth; ++x)
      frame_[x] = colours[page[x] & 0x0F];
  }
  const bool changed = !rows.empty() || bars_adapter_value_ != 0 || !graphics_drawn_;
  if (bars_adapter_value_ != 0) repaint_all_ = true;
  shown_palette_ = display.palette;
  graphics_drawn_ = true;
  bars_adapter_value_ = 0;
  send_rows(rows.first, rows.last);
  if (changed) render_soon();
}

void WindowPlatform::redraw_text() {
  const auto since = Clock::now() - start_;
  const bool cursor_on = shows_cursor(wanted_text_) && phase_on(since, kCursorHalfPeriod);
  const bool blink_on = phase_on(since, kCellBlinkHalfPeriod);
  has_blinking_cells_ = has_blinking_cells(wanted_text_);
  auto cursor_place = [](const ScreenState& screen) {
    return std::pair{screen.cursor_row, std::min(screen.cursor_column, kColumns)};
  };
  const bool cursor_changed = cursor_on != shown_cursor_on_ ||
                              cursor_place(wanted_text_) != cursor_place(shown_text_) ||
                              wanted_text_.cursor_first_line != shown_text_.cursor_first_line ||
                              wanted_text_.cursor_last_line != shown_text_.cursor_last_line;
  int first = kRows;
  int last = -1;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = wanted_text_.at(row, column);
      const bool new_cursor = cursor_on && cursor_place(wanted_text_) == std::pair{row, column};
      const bool old_cursor =
          shown_cursor_on_ && cursor_place(shown_text_) == std::pair{row, column};
      const bool repaint = !text_drawn_ || cell != shown_text_.at(row, column) ||
                           (blinks(cell.attribute) && blink_on != shown_blink_on_) ||
                           (cursor_changed && (new_cursor || old_cursor));
      if (!repaint) continue;
      paint_cell(row, column, cell, blink_on, new_cursor);
      first = std::min(first, row);
      last = std::max(last, row);
    }
  }
  const std::uint8_t bars = window::standard_adapter_value(wanted_text_.border);
  const bool changed = last >= 0 || bars != bars_adapter_value_ || !text_drawn_;
  if (bars != bars_adapter_value_) repaint_all_ = true;
  shown_text_ = wanted_text_;
  shown_cursor_on_ = cursor_on;
  shown_blink_on_ = blink_on;
  text_drawn_ = true;
  bars_adapter_value_ = bars;
  if (last >= 0) send_rows((first - 1) * kGlyphHeight, last * kGlyphHeight - 1);
  if (changed) render_soon();
}

void WindowPlatform::paint_cell(int row, int column, const Cell& cell, bool blink_on,
                                bool with_cursor) {
  const auto& colours = text_colours();
  const std::uint32_t foreground = colours[static_cast<std::size_t>(foreground_of(cell.attribute))];
  const std::uint32_t background = colours[static_cast<std::size_t>(background_of(cell.attribute))];
  const bool glyph_shown = !blinks(cell.attribute) || blink_on;
  const Glyph& glyph = cp437_glyphs()[cell.character];
  const int first_line = wanted_text_.cursor_first_line;
  const int last_line = wanted_text_.cursor_last_line;
  for (int line = 0; line < kGlyphHeight; ++line) {
    const bool cursor_line = with_cursor && line >= first_line && line <= last_line;
    const unsigned bits = cursor_line   ? 0xFFu
                          : glyph_shown ? glyph[static_cast<std::size_t>(line)]
                                        : 0u;
    std::uint32_t* pixel =
        &frame_[static_cast<std::size_t>((row - 1) * kGlyphHeight + line) * kGraphicsWidth +
                static_cast<std::size_t>((column - 1) * kGlyphWidth)];
    for (int x = 0; x < kGlyphWidth; ++x)
      pixel[x] = (bits & (0x80u >> x)) != 0 ? foreground : background;
  }
}

void WindowPlatform::send_rows(int first, int last) {
  if (last < first) return;
  if (unsent_.empty()) {
    unsent_ = RowSpan{first, last};
  } else {
    unsent_ = RowSpan{std::min(unsent_.first, first), std::max(unsent_.last, last)};
  }
}

void WindowPlatform::render_soon() {
  if (Clock::now() - last_render_ < kFrameInterval) {
    render_pending_ = true;
    return;
  }
  // What the window system said while the program was busy (exposure, focus, keys) is taken
  // now: left queued, it would wake the next wait for nothing but its own bookkeeping.
  take_events(OnCloseSeen::kEndLater);
  render();
}

bool WindowPlatform::open_surface() {
  surface_ = SDL_GetWindowSurface(window_);
  if (surface_ == nullptr) return false;
  const auto format = surface_->format->format;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
    canvas_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (canvas_ == nullptr) {
      surface_ = nullptr;
      return false;
    }
  }
  maps_ = window::scale_maps(window::picture_rect(surface_->w, surface_->h), kGraphicsWidth,
                             kGraphicsHeight);
  return true;
}

void WindowPlatform::close_surface() {
  SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  surface_ = nullptr;
}

void WindowPlatform::render() {
  render_pending_ = false;
  last_render_ = Clock::now();
  if (surface_ == nullptr) {
    repaint_all_ = true;
    if (!open_surface()) return;  // nothing to draw on now; the next resize or expose retries
  }
  SDL_Surface* target = canvas_ != nullptr ? canvas_ : surface_;
  window::RowRange rows;
  if (repaint_all_) {
    rows = window::RowRange{maps_.at.y, maps_.at.y + maps_.at.height - 1};
  } else if (!unsent_.empty()) {
    rows = window::window_rows_of(maps_, unsent_.first, unsent_.last);
  }
  if (!repaint_all_ && rows.empty()) {
    unsent_ = RowSpan{};
    return;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  if (repaint_all_) {
    const window::Rgb bars = window::rgb_of_adapter_value(bars_adapter_value_);
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, bars.red, bars.green, bars.blue));
  }
  window::scale_rows(maps_, frame_.data(), static_cast<std::uint32_t*>(target->pixels),
                     target->pitch / static_cast<int>(sizeof(std::uint32_t)), rows);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_Rect changed{maps_.at.x, rows.first, maps_.at.width, rows.last - rows.first + 1};
  if (repaint_all_) changed = SDL_Rect{0, 0, surface_->w, surface_->h};
  if (canvas_ != nullptr) {
    SDL_Rect into = changed;
    SDL_BlitSurface(canvas_, &changed, surface_, &into);
  }
  if (SDL_UpdateWindowSurfaceRects(window_, &changed, 1) != 0) {
    close_surface();  // the window changed under us: draw it all afresh next time
    return;
  }
  unsent_ = RowSpan{};
  repaint_all_ = false;
  ++renders_;
}

void WindowPlatform::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  close_surface();
  render();
}

// ---- events and waits ----

void WindowPlatform::take_events(OnCloseSeen seen) {
  last_event_look_ = Clock::now();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) take(event);
  if (seen == OnCloseSeen::kEndNow) end_if_closed();
}

void WindowPlatform::end_if_closed() {
  if (close_pending_) throw ProgramExit{0};
}

void WindowPlatform::close_window() {
  if (on_close_ == OnClose::kEndProgram) {
    close_pending_ = true;
  } else {
    closed_ = true;
  }
}

void WindowPlatform::take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: close_window(); return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: close_window(); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          close_surface();  // SDL makes a new one of the new size
          render();
          return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
          repaint_all_ = true;
          render();
          return;
        default: return;
      }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (event.key.repeat == 0) ++key_presses_;
      if ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0) {
        drop_text_ = true;
        if (event.key.repeat == 0) toggle_full_screen();
        return;
      }
      std::string text = window::key_text_for_key_down(key.sym, key.mod);
      drop_text_ = !text.empty();
      if (!text.empty()) keys_.push_back(std::move(text));
      return;
    }
    case SDL_TEXTINPUT:
      if (drop_text_) return;
      for (auto& text : window::key_texts_for_text(event.text.text))
        keys_.push_back(std::move(text));
      return;
    default: return;
  }
}

std::optional<WindowPlatform::Clock::time_point> WindowPlatform::next_blink() const {
  if (mode_ != ScreenMode::Text80x25 || !text_drawn_) return std::nullopt;
  const bool cursor = shows_cursor(wanted_text_);
  if (!cursor && !has_blinking_cells_) return std::nullopt;
  const milliseconds half = cursor ? kCursorHalfPeriod : kCellBlinkHalfPeriod;
  const auto since = Clock::now() - start_;
  return start_ + (since / half + 1) * half;
}

void WindowPlatform::wait_until(const std::function<bool()>& done,
                                std::optional<Clock::time_point> deadline) {
  take_events();
  for (;;) {
    if (render_pending_) render();
    if (done() || closed_) return;
    const auto now = Clock::now();
    if (deadline && now >= *deadline) return;
    std::optional<Clock::time_point> wake = next_blink();
    if (deadline && (!wake || *deadline < *wake)) wake = deadline;
    SDL_Event event;
    int got = 0;
    if (!wake) {
      got = SDL_WaitEvent(&event);
      if (got == 0) return;  // SDL cannot wait: nothing better than to give up the wait
    } else {
      // Rounded up, so that the wait never ends just before its time and spins.
      const auto left = std::chrono::ceil<milliseconds>(*wake - now).count();
      got = SDL_WaitEventTimeout(&event, static_cast<int>(std::clamp<long long>(left, 1, 1 << 30)));
    }
    if (got != 0) {
      take(event);
      take_events();
    } else {
      ++timer_wake_ups_;
    }
    if (mode_ == ScreenMode::Text80x25 && text_drawn_) redraw_text();
  }
}

void WindowPlatform::take_events_if_due() {
  if (Clock::now() - last_event_look_ >= kEventLookInterval) {
    take_events();
  } else {
    end_if_closed();
  }
}

std::string WindowPlatform::read_key() {
  take_events_if_due();
  if (render_pending_) render();
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void WindowPlatform::wait_for_input(milliseconds limit) {
  std::optional<Clock::time_point> deadline;
  if (limit != kNoTimeLimit) deadline = Clock::now() + limit;
  wait_until([this] { return !keys_.empty(); }, deadline);
}

void WindowPlatform::discard_keys() {
  take_events();
  keys_.clear();
}

bool WindowPlatform::wait_for_key_press(milliseconds limit) {
  take_events();  // keys pressed before the wait do not count
  const long before = key_presses_;
  std::optional<Clock::time_point> deadline;
  if (limit != kNoTimeLimit) deadline = Clock::now() + limit;
  wait_until([&] { return key_presses_ > before; }, deadline);
  return key_presses_ > before;
}

bool WindowPlatform::break_requested() {
  take_events_if_due();
  return keys::take_break(keys_);
}

// ---- the rest ----

void WindowPlatform::bell() {}  // SDL has no bell, and a window has no terminal to ring

milliseconds WindowPlatform::now() {
  return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch());
}

void WindowPlatform::sleep(milliseconds duration) {
  wait_until([] { return false; }, Clock::now() + duration);
}

void WindowPlatform::report(std::string_view text) {
  std::fputs(cp437_report_text(text).c_str(), stderr);
  std::fflush(stderr);
  // The program ends with the report's status: from here a close ends the waits left, never
  // the program with status 0.
  on_close_ = OnClose::kEndWait;
  closed_ = closed_ || close_pending_;
  close_pending_ = false;
  // And in the window, where the user looks.
  write_report(report_screen_, text);
  present(Display{ScreenMode::Text80x25, &report_screen_});
  // The window has no console of its own: its title points at the report.
  std::string line(text.substr(text.find_first_not_of('\n') == std::string_view::npos
                                   ? text.size()
                                   : text.find_first_not_of('\n')));
  line = line.substr(0, line.find('\n'));
  if (!line.empty()) {
    SDL_SetWindowTitle(window_, (title_ + ": " + cp437_to_utf8(line) + " (press a key)").c_str());
  }
}

void WindowPlatform::wait_for_any_key_on_report() {
  // Closing the window ends this wait only: the report's own ending status stands.
  on_close_ = OnClose::kEndWait;
  closed_ = closed_ || close_pending_;  // a close not yet acted on ends this wait at once
  close_pending_ = false;
  discard_keys();
  const long before = key_presses_;
  wait_until([&] { return key_presses_ > before; }, std::nullopt);
  on_close_ = OnClose::kEndProgram;
  closed_ = false;
  keys_.clear();
  SDL_SetWindowTitle(window_, title_.c_str());
}

}  // namespace console
