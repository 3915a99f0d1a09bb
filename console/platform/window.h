// The PC display and keyboard in a window of its own, through SDL2: the text screen (80x25
// cells of the 8x14 glyphs, the blinking cursor in the shape move_cursor gives, blinking
// attributes, the border colour in the bars around) or the visible graphics page in its
// palette. The 640x350 picture keeps the 4:3 shape of the original display, is scaled to
// the nearest pixel and letterboxed; the window opens at a whole multiple of 640x480,
// resizes, and Alt+Enter toggles full screen. Closing the window ends the program with
// status 0, at once when it waits or reads keys, else at its next look at the keyboard;
// losing the X server ends the process at once (kDisplayLostStatus). A wait sleeps in SDL
// until an event comes; the only timer is the blink, which runs only while a cursor or a
// blinking cell is shown.
//
// Invariants: `frame_` holds the picture of the last present (with the blink phase of the
// last redraw); the window shows it but for the rows in `unsent_`, or not at all while
// `repaint_all_` is set. We scale to the nearest pixel ourselves and send the window only the
// rows that changed: the GPU-less renderer stretching the whole picture every frame costs
// many times more. Key texts are queued in the order the keys went down.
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

#include "console/keyboard.h"
#include "console/platform/report_screen.h"
#include "console/platform/window_scale.h"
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

class WindowPlatform final : public Presenter, public Keyboard {
 public:
  // Opens the window, titled; throws NoWindowError.
  explicit WindowPlatform(std::string_view title);
  ~WindowPlatform() override;
  WindowPlatform(const WindowPlatform&) = delete;
  WindowPlatform& operator=(const WindowPlatform&) = delete;

  void present(const Display& display) override;
  void bell() override;
  std::string read_key() override;
  void wait_for_input(std::chrono::milliseconds limit) override;
  void discard_keys() override;
  bool wait_for_key_press(std::chrono::milliseconds limit) override;
  bool break_requested() override;
  std::chrono::milliseconds now() override;
  void sleep(std::chrono::milliseconds duration) override;
  void report(std::string_view text) override;
  void wait_for_any_key_on_report() override;

  // For the benchmark: how often a wait woke without an event to take (blink redraws).
  long timer_wake_ups() const { return timer_wake_ups_; }
  // For the benchmark: how many pictures have reached the window so far.
  long renders() const { return renders_; }

 private:
  enum class OnClose { kEndProgram, kEndWait };
  using Clock = std::chrono::steady_clock;

  // A close seen while presenting ends the program at the next read or wait: a present
  // does not throw.
  enum class OnCloseSeen { kEndNow, kEndLater };
  void take_events(OnCloseSeen seen = OnCloseSeen::kEndNow);
  // take_events(), unless the queue was looked at less than a millisecond ago.
  void take_events_if_due();
  void take(const SDL_Event& event);
  void close_window();
  void end_if_closed();
  // Handles events until done() or the deadline; none = no deadline.
  void wait_until(const std::function<bool()>& done, std::optional<Clock::time_point> deadline);
  std::optional<Clock::time_point> next_blink() const;
  void redraw_text();
  void paint_cell(int row, int column, const Cell& cell, bool blink_on, bool with_cursor);
  void send_rows(int first, int last);
  bool open_surface();
  void close_surface();
  void render();
  void render_soon();
  void toggle_full_screen();

  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's own; none after a resize until we draw
  SDL_Surface* canvas_ = nullptr;   // ours, 32-bit, when the window's pixels are not
  window::ScaleMaps maps_;          // for the size of surface_
  std::string title_;
  std::vector<std::uint32_t> frame_;  // 640x350
  RowSpan unsent_;                    // picture rows the window does not show yet
  bool repaint_all_ = true;           // bars and picture, after a resize, expose or new bars
  Clock::time_point start_;           // the blink phases count from here
  Clock::time_point last_render_;
  Clock::time_point last_event_look_;
  bool render_pending_ = false;
  bool has_blinking_cells_ = false;

  ScreenMode mode_ = ScreenMode::Text80x25;
  ScreenState report_screen_ = blank_report_screen();  // what the reports wrote
  ScreenState wanted_text_;                            // the text screen last presented
  ScreenState shown_text_;                             // what the frame shows of it
  bool shown_cursor_on_ = false;                       // the cursor is in the frame
  bool shown_blink_on_ = true;                         // blinking cells show their character
  bool text_drawn_ = false;                            // the frame holds a text screen at all
  Palette shown_palette_{};
  bool graphics_drawn_ = false;
  std::uint8_t bars_adapter_value_ = 0;

  std::deque<std::string> keys_;
  long key_presses_ = 0;
  bool drop_text_ = false;  // the text input of a key already given as a key text
  OnClose on_close_ = OnClose::kEndProgram;
  bool closed_ = false;         // the window closed during a wait that it ends
  bool close_pending_ = false;  // the window closed: the program ends
  long timer_wake_ups_ = 0;
  long renders_ = 0;
};

}  // namespace console
