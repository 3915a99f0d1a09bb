// SPDX-License-Identifier: GPL-2.0-or-later
// The PC display and keyboard in a window of its own, through SDL2: the text screen (80x25
// cells of the 8x14 glyphs, the blinking cursor in the shape move_cursor gives, blinking
// attributes, the border colour in the bars around) or the visible graphics page in its
// palette, as picture_frame composes it. The 640x350 picture keeps the 4:3 shape of the
// original display, is scaled evenly (or to the nearest pixel, as the program asks) and
// letterboxed; the window opens at the largest step of 320x240 that fits 85% of the display,
// with the program's icon (on X11 at every size given), resizes, and Alt+Enter toggles full
// screen. Ctrl+F5 saves the picture as a PNG in the
// user's pictures folder and says so in the title. Closing the window ends the program with
// status 0, at once when it waits or reads keys, else at its next look at the keyboard;
// losing the X server ends the process at once (kDisplayLostStatus). A wait sleeps in SDL
// until an event comes; the only timer is the blink, which runs only while a cursor or a
// blinking cell is shown.
//
// Invariants: `frame_` holds the picture of the last present (with the blink phase of the
// last redraw); the window shows it but for the rows in `unsent_`, or not at all while
// `repaint_all_` is set. The picture fits the size the window really has on the screen,
// also where SDL believes another (full screen asked with no window manager). We scale
// ourselves and send the window only the rows that changed: the GPU-less renderer
// stretching the whole picture every frame costs many times more. Key texts are queued in
// the order the keys went down.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/event_keyboard.h"
#include "console/platform/picture_frame.h"
#include "console/platform/picture_scale.h"
#include "console/platform/report_screen.h"
#include "console/platform/window/window_icon.h"
#include "console/presenter.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace console {

// The status the program ends with when the display goes away under it (its X server
// ends), after the line "<title>: the display was lost" on standard error.
inline constexpr int kDisplayLostStatus = 1;

// No window can be opened here: no display, or SDL refuses it.
struct NoWindowError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class WindowPresenter final : public Presenter, public EventKeyboard {
 public:
  // Opens the window, titled and with the icon given; throws NoWindowError.
  explicit WindowPresenter(std::string_view title,
                           picture::Scaling scaling = picture::Scaling::kEven,
                           WindowIcon icon = {});
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void present(const Display& display) override;
  void bell() override;
  void report(std::string_view text) override;
  void wait_for_any_key_on_report() override;

 private:
  // What closing the window does: end the program (at once in a wait or read, else at the
  // next look at the keyboard: a present does not throw), or, once a report is shown, end
  // the waits left while the report's own status stands.
  enum class Closing {
    kOpen,            // a close ends the program
    kEndingProgram,   // closed: the program ends at its next look
    kOnReport,        // a report is shown: a close ends the waits only
    kClosedOnReport,  // closed with a report shown: every wait ends at once
  };
  // A close seen while presenting ends the program at the next read or wait: a present
  // does not throw.
  enum class OnCloseSeen { kEndNow, kEndLater };
  void take_events() override { take_events(OnCloseSeen::kEndNow); }
  void take_events(OnCloseSeen seen);
  // take_events(), unless the queue was looked at less than a millisecond ago.
  void take_events_if_due() override;
  void render_if_pending() override;
  void take(const SDL_Event& event);
  void close_window();
  void end_if_closed();
  void show_report_from_now();
  void wait_until(const std::function<bool()>& done,
                  std::optional<Clock::time_point> deadline) override;
  // The next moment the picture or the title changes by itself; none = none comes.
  std::optional<Clock::time_point> next_timer() const;
  void on_timer();
  void show(const picture::FrameChange& change);
  picture::Size shown_size() const;  // of the window's part of surface_, once it is open
  bool open_surface();
  void close_surface();
  void render();
  void render_soon();
  void set_icon(const WindowIcon& icon);
  void toggle_full_screen();
  void save_picture();
  void set_title(std::string title);
  void note_in_title(const std::string& note);
  void end_note_if_due();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's own; none after a resize until we draw
  SDL_Surface* canvas_ = nullptr;   // ours, 32-bit, when the window's pixels are not
  picture::Scaling scaling_ = picture::Scaling::kEven;
  picture::Size shown_;      // of surface_'s part that the window shows
  picture::ScaleMaps maps_;  // for shown_
  std::string title_;        // the program's
  std::string shown_title_;  // the title but for a note: the program's, or the report's
  std::optional<Clock::time_point> note_ends_;  // a note in the title until then
  picture::PictureFrame frame_;
  RowSpan unsent_;           // picture rows the window does not show yet
  bool repaint_all_ = true;  // bars and picture, after a resize, expose or new bars
  Clock::time_point start_;  // the blink phases count from here
  Clock::time_point last_render_;
  Clock::time_point last_event_look_;
  bool render_pending_ = false;

  ScreenState report_screen_ = blank_report_screen();  // what the reports wrote

  bool drop_text_ = false;  // the text input of a key already given as a key text
  Closing closing_ = Closing::kOpen;
};

}  // namespace console
