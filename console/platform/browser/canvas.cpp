// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/platform/browser/canvas.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/keys.h"
#include "console/platform/browser/browser_keys.h"
#include "console/platform/picture_look.h"

// The page's side, in canvas_library.js beside this file.
extern "C" {
int biorhythm_canvas_nearest();
void biorhythm_canvas_size(int* width_height);
int biorhythm_canvas_resized();
void biorhythm_canvas_place(int x, int y, int width, int height, int canvas_width,
                            int canvas_height, int smooth);
void biorhythm_canvas_bars(int rgb);
void biorhythm_canvas_put(const std::uint32_t* page, int first_row, int rows, int canvas_first_row,
                          int canvas_rows);
void biorhythm_canvas_picture_rect(int x, int y, int width, int height);
int biorhythm_canvas_take_key(char* key, int key_size, char* code, int code_size);
void biorhythm_canvas_idle(int idle);
void biorhythm_canvas_ended(const char* line);
void biorhythm_canvas_report(const char* utf8);
void biorhythm_canvas_title(const char* utf8);
void biorhythm_canvas_text_row(int row, const char* utf8);
void biorhythm_canvas_describe(const char* caption, const char* cells);
void biorhythm_canvas_line_entry(int entering);
}

// Sleeps until a key or a resize comes, or `milliseconds` have passed (below 0: no limit).
EM_ASYNC_JS(void, biorhythm_canvas_wait, (double milliseconds),
            { await BiorhythmCanvas.wait(milliseconds); });
// Gives the page back to the browser for a moment: it draws and takes its events.
EM_ASYNC_JS(void, biorhythm_canvas_yield, (), { await BiorhythmCanvas.yield(); });

namespace console {
namespace {

using std::chrono::milliseconds;

// While the program is busy, a present faster than this only updates the picture; the
// next present or wait shows it. A busy program gives the page back as often.
constexpr milliseconds kFrameInterval{16};

// A busy drawing loop asks the time some thousand times a millisecond.
constexpr int kClockStride = 128;

constexpr char kEndedLine[] = "ended, press a key to start again";
constexpr char kFailureRestart[] = " (press a key to start again)";

}  // namespace

CanvasPresenter::CanvasPresenter(std::string_view title)
    : title_(title),
      scaling_(biorhythm_canvas_nearest() != 0 ? picture::Scaling::kNearest
                                               : picture::Scaling::kEven),
      start_(Clock::now()) {
  // Measured before anything is put into the page, which would make the browser lay it out
  // again first. Drawn at the first present: the page counts its frames from there.
  fit_canvas();
  biorhythm_canvas_title(title_.c_str());
  describe(ScreenTable{});  // a table left by the run before
}

// ---- the picture ----

void CanvasPresenter::present(const Display& display) {
  show(frame_.compose(display, picture::blink_phase_at(Clock::now() - start_)));
  mirror_text(display);
  tell_line_entry(display);
}

void CanvasPresenter::mirror_text(const Display& display) {
  PageText text;
  if (display.mode == ScreenMode::Graphics640x350) {
    if (display.visible_text != nullptr) {
      text = *display.visible_text;
    } else {
      for (auto& row : text) row.fill(' ');
    }
  } else {
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column)
        text[row][column] = display.text->cells[row][column].character;
    }
  }
  for (int row = 0; row < kRows; ++row) {
    if (text[row] == mirrored_[row]) continue;
    std::string cells(text[row].begin(), text[row].end());
    cells.erase(cells.find_last_not_of(' ') + 1);
    biorhythm_canvas_text_row(row, cp437_to_utf8(cells).c_str());
  }
  mirrored_ = text;
}

void CanvasPresenter::describe(const ScreenTable& table) {
  // One line a row, the head first; a tab between cells (no cell holds one). Written into a
  // string of its length: a month's table is some 130 cells, and in the browser's runtime
  // each append that may throw would be a call through the page's script.
  const auto each_row = [&table](const auto& visit) {
    if (!table.head.empty() || !table.rows.empty()) visit(table.head);
    for (const auto& row : table.rows) visit(row);
  };
  std::size_t length = 0;
  each_row([&length](const std::vector<std::string>& row) {
    length += std::max<std::size_t>(row.size(), 1);  // its tabs and its line end
    for (const auto& cell : row) length += cell.size();
  });
  std::string cells(length, '\n');
  char* out = cells.data();
  each_row([&out](const std::vector<std::string>& row) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i != 0) *out++ = '\t';
      out = std::copy(row[i].begin(), row[i].end(), out);
    }
    *out++ = '\n';
  });
  // A month drawn again keeps its table: the page builds one only for a new month.
  std::string described = table.caption + '\n' + cells;
  if (described == described_) return;
  described_ = std::move(described);
  biorhythm_canvas_describe(table.caption.c_str(), cells.c_str());
}

// The text cursor shows only while a line is being entered: a tap on the screen then opens
// the phone's keyboard.
void CanvasPresenter::tell_line_entry(const Display& display) {
  const bool entering = display.mode == ScreenMode::Text80x25 && display.text->cursor_visible;
  if (entering == line_entry_told_) return;
  line_entry_told_ = entering;
  biorhythm_canvas_line_entry(entering ? 1 : 0);
}

void CanvasPresenter::show(const picture::FrameChange& change) {
  if (change.bars_changed) repaint_all_ = true;
  unsent_ = unsent_.joined(change.rows);
  if (change.shows_anew) render_soon();
}

void CanvasPresenter::render_soon() {
  if (Clock::now() - last_render_ < kFrameInterval) {
    render_pending_ = true;
    return;
  }
  render();
}

namespace {

// The canvas's pixels for a picture rect: for even scaling the largest whole multiple of the
// page within it (the browser makes the last smooth step), for nearest the rect's own.
picture::Rect canvas_size_for(picture::Rect rect, picture::Scaling scaling) {
  if (scaling == picture::Scaling::kNearest) {
    return picture::Rect{0, 0, std::max(rect.width, 1), std::max(rect.height, 1)};
  }
  return picture::Rect{0, 0, kGraphicsWidth * std::max(rect.width / kGraphicsWidth, 1),
                       kGraphicsHeight * std::max(rect.height / kGraphicsHeight, 1)};
}

}  // namespace

void CanvasPresenter::fit_canvas() {
  std::array<int, 2> size{};
  biorhythm_canvas_size(size.data());
  // the canvas's parent, in device pixels
  const picture::Rect rect = picture::picture_rect(std::max(size[0], 1), std::max(size[1], 1));
  const picture::Rect canvas = canvas_size_for(rect, scaling_);
  maps_ = picture::scale_maps(canvas, kGraphicsWidth, kGraphicsHeight, picture::Scaling::kNearest);
  biorhythm_canvas_place(rect.x, rect.y, rect.width, rect.height, canvas.width, canvas.height,
                         scaling_ == picture::Scaling::kEven ? 1 : 0);
  biorhythm_canvas_picture_rect(0, 0, canvas.width, canvas.height);
  repaint_all_ = true;
}

void CanvasPresenter::render() {
  render_pending_ = false;
  last_render_ = Clock::now();
  if (repaint_all_) {
    const picture::Rgb bars = picture::rgb_of_adapter_value(frame_.bars_adapter_value());
    biorhythm_canvas_bars(static_cast<int>(picture::argb_of(bars) & 0xFFFFFFu));
    unsent_ = RowSpan{0, kGraphicsHeight - 1};
  }
  if (unsent_.empty()) return;
  const RowSpan rows = unsent_;
  unsent_ = RowSpan{};
  const RowSpan shown = repaint_all_ ? RowSpan{0, maps_.at.height - 1}
                                     : picture::target_rows_of(maps_, rows.first, rows.last);
  biorhythm_canvas_put(frame_.pixels().data(), rows.first, rows.last - rows.first + 1, shown.first,
                       shown.empty() ? 0 : shown.last - shown.first + 1);
  repaint_all_ = false;
}

// ---- events and waits ----

void CanvasPresenter::take_events() {
  last_look_ = Clock::now();
  clock_questions_ = 0;
  std::array<char, 64> key{};
  std::array<char, 64> code{};
  for (;;) {
    const int taken = biorhythm_canvas_take_key(key.data(), static_cast<int>(key.size()),
                                                code.data(), static_cast<int>(code.size()));
    if (taken < 0) break;
    const bool repeated = (taken & 16) != 0;
    if (!repeated) ++key_presses_;
    std::string text = browser::key_text_for_key_down(key.data(), code.data(), taken & 15);
    if (text == keys::kCtrlC) break_typed_ = true;
    if (!text.empty()) keys_.push_back(std::move(text));
  }
  if (biorhythm_canvas_resized() != 0) {
    fit_canvas();
    render();
  }
}

CanvasPresenter::Clock::time_point CanvasPresenter::busy_now() {
  if (clock_questions_ == 0) clock_read_ = Clock::now();
  clock_questions_ = (clock_questions_ + 1) % kClockStride;
  return clock_read_;
}

std::chrono::milliseconds CanvasPresenter::now() noexcept {
  return std::chrono::duration_cast<milliseconds>(busy_now().time_since_epoch());
}

void CanvasPresenter::take_events_if_due() {
  if (busy_now() - last_look_ < kFrameInterval) return;
  if (render_pending_) render();
  biorhythm_canvas_yield();
  take_events();
}

std::optional<CanvasPresenter::Clock::time_point> CanvasPresenter::next_timer() const {
  if (const auto half = frame_.blink_half_period()) {
    const auto since = Clock::now() - start_;
    return start_ + (since / *half + 1) * *half;
  }
  return std::nullopt;
}

void CanvasPresenter::on_timer() {
  show(frame_.reblink(picture::blink_phase_at(Clock::now() - start_)));
}

void CanvasPresenter::wait_until(const std::function<bool()>& done,
                                 std::optional<Clock::time_point> deadline) {
  take_events();
  for (;;) {
    if (render_pending_) render();
    if (done()) break;
    const auto now = Clock::now();
    if (deadline && now >= *deadline) break;
    std::optional<Clock::time_point> wake = next_timer();
    if (deadline && (!wake || *deadline < *wake)) wake = deadline;
    // Rounded up, so that the wait never ends just before its time and spins.
    const double left = wake ? static_cast<double>(std::max<long long>(
                                   std::chrono::ceil<milliseconds>(*wake - now).count(), 1))
                             : -1.0;
    biorhythm_canvas_idle(1);
    biorhythm_canvas_wait(left);
    take_events();
    on_timer();
  }
  biorhythm_canvas_idle(0);
}

void CanvasPresenter::render_if_pending() {
  if (render_pending_) render();
}

// ---- the rest ----

void CanvasPresenter::bell() {}  // a page may not make a sound before the user asks for one

void CanvasPresenter::report(std::string_view text) {
  // The browser's console stands in for the system's; the canvas shows it where the user
  // looks.
  biorhythm_canvas_report((title_ + ": " + cp437_report_text(text)).c_str());
  write_report(report_screen_, text);
  present(Display{ScreenMode::Text80x25, &report_screen_});
  // As the window's title: the tab's points at the report.
  const std::size_t start = std::min(text.find_first_not_of('\n'), text.size());
  const std::string_view line = text.substr(start, text.find('\n', start) - start);
  if (!line.empty()) {
    biorhythm_canvas_title((title_ + ": " + cp437_to_utf8(line) + " (press a key)").c_str());
  }
}

void CanvasPresenter::wait_for_any_key_on_report() {
  discard_keys();
  wait_for_new_key_press();
  keys_.clear();
  biorhythm_canvas_title(title_.c_str());
}

void CanvasPresenter::wait_for_restart(std::string_view failure) {
  if (failure.empty()) {
    biorhythm_canvas_ended(kEndedLine);
  } else {
    report_screen_ = blank_report_screen();
    write_report(report_screen_, failure);
    present(Display{ScreenMode::Text80x25, &report_screen_});
    biorhythm_canvas_ended((cp437_to_utf8(failure) + kFailureRestart).c_str());
  }
  if (render_pending_) render();
  discard_keys();
  wait_for_new_key_press();
  biorhythm_canvas_ended("");
}

}  // namespace console
