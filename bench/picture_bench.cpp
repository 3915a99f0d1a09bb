// SPDX-License-Identifier: GPL-2.0-or-later
// A whole month chart (May 1988, drawn by morav on the model) as the pictures a terminal
// takes: its sixel's bytes and encoding time at the page's own 640x350, beside libsixel's
// own encoder (its high-level API, 16 colours chosen from
// the picture, no dithering) on the same page as RGB; and, as notes, the
// sixel at the size of a terminal of 8x16 cells, kitty's payload and the character picture.
// Best of several runs of CPU time. Every figure line reads
//   <figure>: <value> <unit> (budget <budget>; reference <what>: <value>) <verdict>
// and the exit status is 1 when a figure misses its budget.
#include <sixel.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "bench/best_of.h"
#include "bench/month_figures.h"
#include "console/cp437.h"
#include "console/platform/scripted/scripted.h"
#include "console/platform/terminal/terminal_picture_encoders.h"
#include "console/platform/terminal/terminal_picture_place.h"
#include "console/text_console.h"
#include "morav/month_chart.h"

namespace {

constexpr int kRuns = 21;
constexpr double kBudgetBytes = 32 * 1024;
constexpr double kBudgetMs = 3.0;

using bench::may_1988;
using bench::note;
using bench::report;

struct Reference {
  double ms = 0;
  double bytes = 0;
};

// libsixel's encoder writes to a file: one of our own, its size read after the runs.
Reference reference_encoder(const console::terminal::ScaledPicture& picture,
                            const console::terminal::Colours& colours) {
  std::vector<unsigned char> rgb;
  for (const std::uint8_t number : picture.pixels) {
    const auto& colour = colours[number & 15];
    rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
  }
  char name[] = "/tmp/picture_bench.XXXXXX";
  const int file = mkstemp(name);
  if (file < 0) throw std::runtime_error("no file for libsixel's encoder");
  close(file);
  sixel_encoder_t* encoder = nullptr;
  if (SIXEL_FAILED(sixel_encoder_new(&encoder, nullptr)) ||
      SIXEL_FAILED(sixel_encoder_setopt(encoder, SIXEL_OPTFLAG_OUTFILE, name)) ||
      SIXEL_FAILED(sixel_encoder_setopt(encoder, SIXEL_OPTFLAG_COLORS, "16")) ||
      SIXEL_FAILED(sixel_encoder_setopt(encoder, SIXEL_OPTFLAG_DIFFUSION, "none"))) {
    std::filesystem::remove(name);
    throw std::runtime_error("libsixel's encoder could not be set up");
  }
  bool encoded = true;
  Reference reference;
  reference.ms = bench::best_ms<bench::ThreadCpuClock>(kRuns, [&] {
    encoded = encoded && SIXEL_SUCCEEDED(sixel_encoder_encode_bytes(
                             encoder, rgb.data(), picture.width, picture.height,
                             SIXEL_PIXELFORMAT_RGB888, nullptr, 0));
  });
  sixel_encoder_unref(encoder);  // closes its file
  std::error_code error;
  // Each run wrote the same sequence after the one before.
  reference.bytes = static_cast<double>(std::filesystem::file_size(name, error)) / kRuns;
  std::filesystem::remove(name);
  if (!encoded || error) throw std::runtime_error("libsixel's encoder failed");
  return reference;
}

void measure() {
  using namespace console;
  using namespace console::terminal;
  ScriptedPlatform platform;
  TextConsole console(platform, "picture_bench");
  console.set_screen_mode(ScreenMode::Graphics640x350, 0, 0);
  if (morav::draw_month(console, may_1988()).drawing != morav::Drawing::Finished)
    throw std::runtime_error("the chart on the model was cut short");
  const GraphicsPage& page = console.graphics().page(0);
  const Colours colours = colours_of(console.graphics().palette());
  const RowSpan all{0, kGraphicsHeight - 1};

  ScaledPicture picture;
  scale_page(page, PicturePlace{0, 0, kGraphicsWidth, kGraphicsHeight}, all, picture);
  std::string sixel;
  const double sixel_ms = bench::best_ms<bench::ThreadCpuClock>(kRuns, [&] {
    sixel = sixel_of(picture, RowSpan{0, picture.height - 1}, colours);
  });
  const Reference reference = reference_encoder(picture, colours);
  const auto sixel_bytes = static_cast<double>(sixel.size());
  report("a whole month chart (May 1988) at 640x350 as sixel, bytes", sixel_bytes, "bytes",
         "<= " + std::to_string(static_cast<int>(kBudgetBytes)) + " bytes",
         sixel_bytes <= kBudgetBytes,
         "libsixel's own encoder, 16 colours undithered, same page as RGB", reference.bytes,
         "bytes");
  report("a whole month chart (May 1988) at 640x350 as sixel, encoding CPU", sixel_ms, "ms",
         "<= " + std::to_string(static_cast<int>(kBudgetMs)) + " ms", sixel_ms <= kBudgetMs,
         "libsixel's own encoder, 16 colours undithered, same page as RGB", reference.ms, "ms");

  // The picture in a terminal of 80x25 cells of 8x16 pixels.
  const PicturePlace place = place_picture(25, 80, CellSize{8, 16});
  ScaledPicture scaled;
  const double scale_ms = bench::best_ms<bench::ThreadCpuClock>(kRuns, [&] {
    scaled.width = 0;  // the whole picture again
    scale_page(page, place, all, scaled);
  });
  std::string scaled_sixel;
  const double scaled_sixel_ms = bench::best_ms<bench::ThreadCpuClock>(kRuns, [&] {
    scaled_sixel = sixel_of(scaled, RowSpan{0, scaled.height - 1}, colours);
  });
  std::string kitty;
  const double kitty_ms = bench::best_ms<bench::ThreadCpuClock>(kRuns, [&] {
    kitty = kitty_of(scaled, RowSpan{0, scaled.height - 1}, colours, 1);
  });
  std::array<char32_t, 256> characters{};
  for (int code = 0; code < 256; ++code)
    characters[static_cast<std::size_t>(code)] = cp437_to_unicode(static_cast<std::uint8_t>(code));
  std::string lines;
  const double characters_ms = bench::best_ms<bench::ThreadCpuClock>(kRuns, [&] {
    const auto cells = character_picture(page, console.screen(), characters);
    lines.clear();
    for (int line = 0; line < kRows; ++line)
      lines += character_line(cells, line, colours, ColourDepth::kDirect);
  });
  const auto size = std::to_string(scaled.width) + "x" + std::to_string(scaled.height);
  note("in 8x16 cells: scaled to " + size + " in " + std::to_string(scale_ms) + " ms; sixel " +
       std::to_string(scaled_sixel.size()) + " bytes in " + std::to_string(scaled_sixel_ms) +
       " ms; kitty " + std::to_string(kitty.size()) + " bytes in " + std::to_string(kitty_ms) +
       " ms");
  note("characters in 24-bit colour: " + std::to_string(lines.size()) + " bytes in " +
       std::to_string(characters_ms) + " ms");
}

}  // namespace

int main() {
  try {
    measure();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "picture_bench: %s\n", failure.what());
    return 2;
  }
  return bench::all_met ? 0 : 1;
}
