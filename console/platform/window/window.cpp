// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/window/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "console/cp437.h"
#include "console/errors.h"
#include "console/glyphs.h"
#include "console/keys.h"
#include "console/platform/picture_look.h"
#include "console/platform/png.h"
#include "console/platform/window/window_keys.h"
#include "console/platform/window/window_screenshot.h"

namespace console {
namespace {

using std::chrono::milliseconds;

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

// How long a note stays in the title.
constexpr std::chrono::seconds kNoteTime{4};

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

WindowPresenter::WindowPresenter(std::string_view title, picture::Scaling scaling, WindowIcon icon)
    : scaling_(scaling), title_(title), shown_title_(title) {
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
  SDL_Rect usable{0, 0, picture::kShownWidth, picture::kShownHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const picture::Size size = picture::opening_size(usable.w, usable.h);
  window_ =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                       size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) fail_to_open("no window");
  set_icon(icon);
  SDL_SetWindowMinimumSize(window_, kGraphicsWidth / 4, picture::kShownHeight / 4);
  SDL_StartTextInput();
  start_ = Clock::now();
  render();
}

// SDL gives the window one picture, the largest; on X11 the window then gets all of them
// (_NET_WM_ICON holds any number), so that a task bar shows the one drawn for its size
// rather than a scaled one.
void WindowPresenter::set_icon(const WindowIcon& icon) {
  if (icon.pictures.empty()) return;
  const IconPicture& largest =
      *std::max_element(icon.pictures.begin(), icon.pictures.end(),
                        [](const IconPicture& a, const IconPicture& b) { return a.side < b.side; });
  // SDL only reads the pixels: it converts them into a surface of its own.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(largest.pixels), largest.side, largest.side, 32,
      largest.side * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;  // the window keeps the window system's icon
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
  if (icon.pictures.size() < 2) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  std::vector<unsigned long> cardinals;  // Xlib's items of format 32 are longs
  for (const IconPicture& picture : icon.pictures) {
    const std::size_t count = static_cast<std::size_t>(picture.side) * picture.side;
    cardinals.push_back(static_cast<unsigned long>(picture.side));
    cardinals.push_back(static_cast<unsigned long>(picture.side));
    cardinals.insert(cardinals.end(), picture.pixels, picture.pixels + count);
  }
  ::Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(cardinals.data()),
                  static_cast<int>(cardinals.size()));
  XFlush(display);
}

WindowPresenter::~WindowPresenter() {
  close_surface();
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

// ---- the picture ----

void WindowPresenter::present(const Display& display) {
  end_note_if_due();
  show(frame_.compose(display, picture::blink_phase_at(Clock::now() - start_)));
}

void WindowPresenter::show(const picture::FrameChange& change) {
  if (change.bars_changed) repaint_all_ = true;
  unsent_ = unsent_.joined(change.rows);
  if (change.shows_anew) render_soon();
}

void WindowPresenter::render_soon() {
  if (Clock::now() - last_render_ < kFrameInterval) {
    render_pending_ = true;
    return;
  }
  // What the window system said while the program was busy (exposure, focus, keys) is taken
  // now: left queued, it would wake the next wait for nothing but its own bookkeeping.
  take_events(OnCloseSeen::kEndLater);
  render();
}

// SDL's idea of the size can be wrong: asked for full screen with no window manager to
// carry it out, SDL takes the display's size (and keeps it after full screen is left)
// while X keeps the window as it was. The X server's size is the one that is seen.
picture::Size WindowPresenter::shown_size() const {
  picture::Size size{surface_->w, surface_->h};
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
      size.width = std::min(size.width, attributes.width);
      size.height = std::min(size.height, attributes.height);
    }
  }
  return size;
}

bool WindowPresenter::open_surface() {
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
  shown_ = shown_size();
  maps_ = picture::scale_maps(picture::picture_rect(shown_.width, shown_.height), kGraphicsWidth,
                              kGraphicsHeight, scaling_);
  return true;
}

void WindowPresenter::close_surface() {
  SDL_FreeSurface(canvas_);
  canvas_ = nullptr;
  surface_ = nullptr;
}

void WindowPresenter::render() {
  render_pending_ = false;
  last_render_ = Clock::now();
  if (surface_ == nullptr) {
    repaint_all_ = true;
    if (!open_surface()) return;  // nothing to draw on now; the next resize or expose retries
  }
  SDL_Surface* target = canvas_ != nullptr ? canvas_ : surface_;
  RowSpan rows;
  if (repaint_all_) {
    rows = RowSpan{maps_.at.y, maps_.at.y + maps_.at.height - 1};
  } else if (!unsent_.empty()) {
    rows = picture::target_rows_of(maps_, unsent_.first, unsent_.last);
  }
  if (!repaint_all_ && rows.empty()) {
    unsent_ = RowSpan{};
    return;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  if (repaint_all_) {
    const picture::Rgb bars = picture::rgb_of_adapter_value(frame_.bars_adapter_value());
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, bars.red, bars.green, bars.blue));
  }
  picture::scale_rows(maps_, frame_.pixels().data(), static_cast<std::uint32_t*>(target->pixels),
                      target->pitch / static_cast<int>(sizeof(std::uint32_t)), rows);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_Rect changed{maps_.at.x, rows.first, maps_.at.width, rows.last - rows.first + 1};
  if (repaint_all_) changed = SDL_Rect{0, 0, shown_.width, shown_.height};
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
}

void WindowPresenter::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  close_surface();
  render();
}

// ---- events and waits ----

void WindowPresenter::take_events(OnCloseSeen seen) {
  last_event_look_ = Clock::now();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) take(event);
  if (seen == OnCloseSeen::kEndNow) end_if_closed();
}

void WindowPresenter::end_if_closed() {
  if (closing_ == Closing::kEndingProgram) throw ProgramExit{0};
}

void WindowPresenter::close_window() {
  if (closing_ == Closing::kOpen) closing_ = Closing::kEndingProgram;
  if (closing_ == Closing::kOnReport) closing_ = Closing::kClosedOnReport;
}

// The program ends with the report's status: from here a close ends the waits left, never
// the program with status 0; a close not yet acted on ends them at once.
void WindowPresenter::show_report_from_now() {
  if (closing_ == Closing::kOpen) closing_ = Closing::kOnReport;
  if (closing_ == Closing::kEndingProgram) closing_ = Closing::kClosedOnReport;
}

void WindowPresenter::take(const SDL_Event& event) {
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
          // A window manager that carries out full screen after SDL has taken the display's
          // size for the window's grows it with no size change that SDL would tell.
          if (surface_ != nullptr && shown_size() != shown_) close_surface();
          repaint_all_ = true;
          render();
          return;
        default: return;
      }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      if (key.sym == SDLK_F5 && (key.mod & KMOD_CTRL) != 0) {  // the window's, not the program's
        drop_text_ = true;
        if (event.key.repeat == 0) save_picture();
        return;
      }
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

std::optional<WindowPresenter::Clock::time_point> WindowPresenter::next_timer() const {
  std::optional<Clock::time_point> next = note_ends_;
  if (const auto half = frame_.blink_half_period()) {
    const auto since = Clock::now() - start_;
    const Clock::time_point blink = start_ + (since / *half + 1) * *half;
    if (!next || blink < *next) next = blink;
  }
  return next;
}

void WindowPresenter::end_note_if_due() {
  if (note_ends_ && Clock::now() >= *note_ends_) {
    note_ends_.reset();
    SDL_SetWindowTitle(window_, shown_title_.c_str());
  }
}

void WindowPresenter::on_timer() {
  end_note_if_due();
  show(frame_.reblink(picture::blink_phase_at(Clock::now() - start_)));
}

void WindowPresenter::wait_until(const std::function<bool()>& done,
                                 std::optional<Clock::time_point> deadline) {
  take_events();
  for (;;) {
    if (render_pending_) render();
    if (done() || closing_ == Closing::kClosedOnReport) return;
    const auto now = Clock::now();
    if (deadline && now >= *deadline) return;
    std::optional<Clock::time_point> wake = next_timer();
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
    }
    on_timer();
  }
}

void WindowPresenter::take_events_if_due() {
  if (Clock::now() - last_event_look_ >= kEventLookInterval) {
    take_events();
  } else {
    end_if_closed();
  }
}

void WindowPresenter::render_if_pending() {
  if (render_pending_) render();
}

// ---- the rest ----

void WindowPresenter::bell() {}  // SDL has no bell, and a window has no terminal to ring

void WindowPresenter::report(std::string_view text) {
  std::fputs(cp437_report_text(text).c_str(), stderr);
  std::fflush(stderr);
  show_report_from_now();
  // And in the window, where the user looks.
  write_report(report_screen_, text);
  present(Display{ScreenMode::Text80x25, &report_screen_});
  // The window has no console of its own: its title points at the report.
  std::string line(text.substr(text.find_first_not_of('\n') == std::string_view::npos
                                   ? text.size()
                                   : text.find_first_not_of('\n')));
  line = line.substr(0, line.find('\n'));
  if (!line.empty()) set_title(title_ + ": " + cp437_to_utf8(line) + " (press a key)");
}

void WindowPresenter::wait_for_any_key_on_report() {
  // Closing the window ends this wait only: the report's own ending status stands.
  show_report_from_now();
  discard_keys();
  wait_for_new_key_press();
  closing_ = Closing::kOpen;
  keys_.clear();
  set_title(title_);
}

void WindowPresenter::set_title(std::string title) {
  shown_title_ = std::move(title);
  if (!note_ends_) SDL_SetWindowTitle(window_, shown_title_.c_str());
}

void WindowPresenter::note_in_title(const std::string& note) {
  note_ends_ = Clock::now() + kNoteTime;
  SDL_SetWindowTitle(window_, (title_ + ": " + note).c_str());
}

// At model resolution, under a name of its own: an earlier picture of the same second is
// kept, not overwritten.
void WindowPresenter::save_picture() {
  const std::optional<std::string> folder =
      pictures_folder(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"));
  if (!folder) {
    note_in_title("no folder for the picture (set HOME or XDG_PICTURES_DIR)");
    return;
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = picture_file_name(title_, local);
  const std::vector<std::uint8_t> png =
      png_of(frame_.pixels().data(), kGraphicsWidth, kGraphicsHeight);
  std::string path;
  int file = -1;
  for (int copy = 1; copy <= 99 && file < 0; ++copy) {
    path =
        *folder + "/" +
        (copy == 1 ? name : name.substr(0, name.size() - 4) + "-" + std::to_string(copy) + ".png");
    file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0 && errno != EEXIST) break;
  }
  if (file < 0) {
    note_in_title("cannot save the picture in " + *folder + ": " + std::strerror(errno));
    return;
  }
  std::size_t written = 0;
  while (written < png.size()) {
    const ssize_t wrote = ::write(file, png.data() + written, png.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    written += static_cast<std::size_t>(wrote);
  }
  const int write_error = written < png.size() ? errno : 0;
  if (::close(file) != 0 && written == png.size()) written = 0;
  if (written < png.size()) {
    ::unlink(path.c_str());
    note_in_title("cannot save the picture " + path + ": " +
                  std::strerror(write_error != 0 ? write_error : EIO));
    return;
  }
  note_in_title("picture saved as " + path);
}

}  // namespace console
