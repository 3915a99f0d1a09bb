// SPDX-License-Identifier: GPL-2.0-or-later
// The PC display and keyboard in a canvas of a web page (emscripten): the picture as the
// window composes it (the text screen in the 8x14 glyphs with its blinking cursor and cells,
// the graphics page in its palette, the border colour in the bars around), the 4:3 shape
// scaled evenly into the canvas's box (to the nearest pixel when the page's address ends in
// "?scale=nearest") and letterboxed. The browser does the scaling: the canvas holds the
// 640x350 page at the largest whole multiple that fits its rect and the compositor makes the
// one smooth step to the rect, as the window's even scaling is defined; for nearest it holds
// the rect's device pixels, drawn from the page with smoothing off. Its box (the rect) is
// placed in its parent, whose background shows the bars, and the whole is drawn afresh when
// the parent's size changes. Keys come from the page's keydown events.
//
// A wait gives the page back to the browser: it sleeps (Asyncify) until a key, a resize or
// its timer wakes it, and the only timer of its own is the blink, which runs only while a
// cursor or a blinking cell is shown. A busy program gives the page back at most about 60
// times a second, as it looks at the keys, so that the picture shows and Ctrl+C reaches it.
//
// Invariants: `frame_` holds the picture of the last present (with the blink phase of the
// last redraw); the canvas shows it but for the rows in `unsent_`, or not at all while
// `repaint_all_` is set. The frame's pixels are the bytes the browser takes (R, G, B, A), sent
// as they are; `maps_` maps the page onto the canvas. Key texts are queued in the order the
// keys went down.
// `mirrored_` holds the characters of the rows last sent to the page's text of the screen
// (the text screen, or the text written on the visible graphics page).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/event_keyboard.h"
#include "console/platform/picture_frame.h"
#include "console/platform/picture_scale.h"
#include "console/platform/report_screen.h"
#include "console/presenter.h"

namespace console {

class CanvasPresenter final : public Presenter, public EventKeyboard {
 public:
  // On the page's canvas "#screen"; the program's name goes with the fatal report.
  explicit CanvasPresenter(std::string_view title);
  CanvasPresenter(const CanvasPresenter&) = delete;
  CanvasPresenter& operator=(const CanvasPresenter&) = delete;

  void present(const Display& display) override;
  void bell() override;
  // Forwarded to the page, which keeps the table beside its text of the screen.
  void describe(const ScreenTable& table) override;
  void report(std::string_view text) override;
  void wait_for_any_key_on_report() override;

  // Whether Ctrl+C has been typed: waiting among the keys, or handed out already. The
  // wiring hands it to the printer.
  bool break_typed() const { return break_typed_; }
  // Once the program has ended: the page's status line says so until a key goes down. A
  // program stopped by a failure (`failure`: its line) shows that line on the screen, and
  // the status says it too.
  void wait_for_restart(std::string_view failure = {});

  // The page's clock is a call into JavaScript, dear to a drawing loop that asks for the
  // time at every step: it is read at every kClockStride-th question, and afresh after
  // taking the page's events.
  std::chrono::milliseconds now() noexcept override;

 private:
  Clock::time_point busy_now();

  void take_events() override;
  // While busy: takes what the page has for us at most every frame interval, giving it
  // the page back for a moment.
  void take_events_if_due() override;
  void render_if_pending() override;
  void wait_until(const std::function<bool()>& done,
                  std::optional<Clock::time_point> deadline) override;
  // The next moment the picture changes by itself; none = none comes.
  std::optional<Clock::time_point> next_timer() const;
  void on_timer();
  void show(const picture::FrameChange& change);
  // The rows that differ from what the page holds, sent to the page as text.
  void mirror_text(const Display& display);
  void tell_line_entry(const Display& display);
  void fit_canvas();
  void render();
  void render_soon();

  std::string title_;
  picture::Scaling scaling_ = picture::Scaling::kEven;
  picture::ScaleMaps maps_;  // nearest, onto the canvas's pixels: the rows a page row shows on
  picture::PictureFrame frame_{picture::PixelOrder::kRgbaBytes};
  RowSpan unsent_;           // picture rows the canvas does not show yet
  bool repaint_all_ = true;  // bars and picture, after a resize or new bars
  Clock::time_point start_;  // the blink phases count from here
  Clock::time_point last_render_;
  Clock::time_point last_look_;  // at the page's events
  bool render_pending_ = false;
  Clock::time_point clock_read_;  // by busy_now()
  int clock_questions_ = 0;       // since it read the clock

  ScreenState report_screen_ = blank_report_screen();  // what the reports wrote
  PageText mirrored_{};  // all 0 at first: no row the screen can show, so every row is sent

  bool break_typed_ = false;
  bool line_entry_told_ = false;  // what the page was told of the text cursor
  std::string described_;         // the caption and cells of the table last told, as sent
};

}  // namespace console
