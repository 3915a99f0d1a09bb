// SPDX-License-Identifier: GPL-2.0-or-later
// morav_expected_pages PICTURES_FOLDER OUT_FOLDER: the pages morav's end-to-end tests wait
// for, as model page files (tests/support/model_page.h). morav::run itself makes them on the
// scripted platform, with the title pictures of the folder and the keys the tests send; each
// page is the one shown while the program waits for the key of a step. The birthday entry
// names its month, so no page depends on the date of the day: the run is made on two dates
// and must give the same pages.
//
// Each page NAME.pgm has its text screen beside it in NAME.grid, for the terminal's tests.
//
// Pages: 1-title, 2-birthday, 3-march-1988, 4-april-1988, 5-march-1988, 6-march-1989,
// 7-march-1988, 8-title for the whole run; missing-morav.lgt and missing-morav.lgb for a
// start with that file missing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/keys.h"
#include "console/platform/report_screen.h"
#include "console/platform/scripted/scripted.h"
#include "morav/morav.h"
#include "morav/picture_file.h"
#include "tests/support/model_page.h"

namespace {

struct Shown {
  console::GraphicsPage page;
  model_page::Grid grid;
  bool operator==(const Shown& other) const {
    return page == other.page && grid.mode == other.grid.mode &&
           grid.text.cells == other.grid.text.cells;
  }
};
using Pages = std::map<std::string, Shown>;
using Bytes = std::vector<std::uint8_t>;

// How the program waits for a step's keys.
enum class Wait {
  Key,       // reads keys: the first comes when it waits, the others are typed on
  KeyPress,  // waits for a key press (the title): the press, then its key is read
  TimesOut,  // a timed wait for a key press that no key ends (the pause of the dissolve)
};

struct Step {
  const char* page;  // the page shown during the wait; none for a pause
  Wait wait;
  std::vector<std::string> keys;
};

std::vector<std::string> typed(const std::string& text) {
  std::vector<std::string> keys;
  for (const char c : text) keys.emplace_back(1, c);
  keys.push_back(console::keys::kEnter);
  return keys;
}

// What the whole-run test sends, step by step.
std::vector<Step> whole_run() {
  using namespace console::keys;
  return {{"1-title", Wait::KeyPress, {kSpace}},
          {"2-birthday", Wait::Key, typed("5/12/1960-3/1/1988")},
          {"3-march-1988", Wait::Key, {"+"}},
          {"4-april-1988", Wait::Key, {"-"}},
          {"5-march-1988", Wait::Key, {kPageUp}},
          {"6-march-1989", Wait::Key, {kPageDown}},
          {"7-march-1988", Wait::Key, {kEscape}},
          {nullptr, Wait::TimesOut, {}},
          {"8-title", Wait::KeyPress, {kSpace}},
          {nullptr, Wait::TimesOut, {}}};
}

[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

Shown shown_of(const console::ScriptedPlatform& platform) {
  const model_page::Grid grid{platform.shown_mode(), platform.shown()};
  if (platform.shown_mode() == console::ScreenMode::Text80x25)
    return {model_page::text_page(platform.shown()), grid};
  const console::Palette standard = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
  // The screenshot check knows the standard colours only.
  if (platform.shown_palette() != standard) fail("the page is shown in another palette");
  return {platform.shown_page(), grid};
}

Pages run_steps(const std::vector<Step>& steps, const std::map<std::string, Bytes>& files,
                console::CalendarDate today) {
  console::ScriptedPlatform platform;
  platform.set_today(today);
  for (const auto& [name, bytes] : files) platform.add_file(name, bytes);
  for (const Step& step : steps) {
    if (step.wait != Wait::Key) continue;
    platform.key_when_waiting(step.keys.front());
    for (std::size_t k = 1; k < step.keys.size(); ++k) platform.key(step.keys[k]);
  }
  Pages pages;
  std::size_t at = 0;         // the step under way
  std::size_t keys_read = 0;  // of that step
  auto take_page = [&] {
    if (steps[at].page != nullptr) pages[steps[at].page] = shown_of(platform);
  };
  platform.watch_keys([&] {
    if (at == steps.size() || steps[at].wait == Wait::TimesOut) fail("a key read out of step");
    if (keys_read == 0 && steps[at].wait == Wait::Key) take_page();
    if (++keys_read == steps[at].keys.size()) {
      ++at;
      keys_read = 0;
    }
  });
  platform.watch_press_waits([&] {
    if (at == steps.size() || steps[at].wait == Wait::Key) fail("a wait for a press out of step");
    if (steps[at].wait == Wait::TimesOut) {
      ++at;
      return;
    }
    take_page();
    platform.press(steps[at].keys.front());
  });
  console::TextConsole console(platform, "morav");
  const int status = morav::run(console);
  if (status != 0) fail("ended with status " + std::to_string(status));
  if (at != steps.size() || platform.keys_left() != 0) fail("ended before its last step");
  return pages;
}

// A start with a file missing: the error and the report the window shows while it waits.
Shown missing_file_page(const std::map<std::string, Bytes>& files) {
  console::ScriptedPlatform platform;
  for (const auto& [name, bytes] : files) platform.add_file(name, bytes);
  platform.key(console::keys::kSpace);  // the key that ends the report's wait
  console::TextConsole console(platform, "morav");
  try {
    morav::run(console);
  } catch (const console::ProgramExit& exit) {
    if (exit.status != console::error::kFileNotFound)
      fail("a missing file ended it with " + std::to_string(exit.status));
    if (platform.report_text().find("File not found") == std::string::npos)
      fail("a missing file reported " + platform.report_text());
    if (platform.shown_mode() != console::ScreenMode::Text80x25)
      fail("a missing file left the graphics screen shown");
    // The window writes the report on a text screen of its own.
    console::ScreenState report = console::blank_report_screen();
    console::write_report(report, platform.report_text());
    return {model_page::text_page(report), {console::ScreenMode::Text80x25, report}};
  }
  fail("a missing file did not end it");
}

Bytes file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: morav_expected_pages PICTURES_FOLDER OUT_FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path pictures = argv[1];
    const std::string upper(morav::kUpperPictureName);
    const std::string lower(morav::kLowerPictureName);
    const std::map<std::string, Bytes> files = {{upper, file_bytes(pictures / upper)},
                                                {lower, file_bytes(pictures / lower)}};
    Pages pages = run_steps(whole_run(), files, {1999, 12, 31});
    if (run_steps(whole_run(), files, {2031, 7, 4}) != pages)
      fail("the pages depend on the date of the day");
    const auto& title = pages.at("1-title").page;
    if (std::set<int>(title.begin(), title.end()).size() != 16)
      fail("the title pictures do not show all 16 colours");
    for (const std::string& missing : {upper, lower}) {
      std::map<std::string, Bytes> left = files;
      left.erase(missing);
      pages["missing-" + missing] = missing_file_page(left);
    }
    for (const auto& [name, shown] : pages) {
      const auto base = std::filesystem::path(argv[2]) / name;
      const std::string page_path = base.string() + ".pgm";
      const std::string grid_path = base.string() + ".grid";
      if (!model_page::write_page(page_path, shown.page)) fail("cannot write " + page_path);
      if (!model_page::write_grid(grid_path, shown.grid)) fail("cannot write " + grid_path);
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "morav_expected_pages: %s\n", failure.what());
    return 1;
  }
  return 0;
}
