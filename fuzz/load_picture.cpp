// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as a title picture file: loading never writes outside its buffer, takes the
// data unchanged when the whole file is there and fits, and otherwise ends the run with
// 62 (the file ends early) or 5 (too large) leaving the buffer as it was; a loaded picture
// is then drawn, or refused with 5 when it does not lie on the screen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "console/keys.h"
#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"
#include "morav/picture_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  console::ScriptedPlatform platform;
  platform.key(console::keys::kEnter);  // for "Hit any key to return to system"
  platform.add_file(std::string(morav::kUpperPictureName), file);
  auto console = std::make_unique<console::TextConsole>(platform, "morav");
  auto buffer = std::make_unique<morav::PictureBuffer>();
  bool loaded = false;
  const int status = console::run_program(*console, [&] {
    morav::load_picture(*console, morav::kUpperPictureName, *buffer);
    loaded = true;
    console->set_screen_mode(console::ScreenMode::Graphics640x350);
    console->put_picture(0, 0, *buffer);
  });

  const std::size_t stated =
      size >= morav::kPictureHeaderBytes ? static_cast<std::size_t>(data[5] | (data[6] << 8)) : 0;
  const bool whole =
      size >= morav::kPictureHeaderBytes && size - morav::kPictureHeaderBytes >= stated;
  const std::size_t length = whole ? stated : 0;
  if (!whole) {
    if (loaded || status != 62) fail("a file that ends early not refused with 62");
  } else if (length > morav::kPictureBufferBytes) {
    if (loaded || status != 5) fail("data too large for the buffer not refused with 5");
  } else if (!loaded) {
    fail("a whole file that fits not loaded");
  } else if (status != 0 && status != 5) {
    fail("a loaded picture ended with another error than 5");
  }
  if (loaded) {
    if (!std::equal(buffer->begin(), buffer->begin() + static_cast<long>(length), data + 7))
      fail("the data not copied unchanged");
    if (std::any_of(buffer->begin() + static_cast<long>(length), buffer->end(),
                    [](std::uint8_t byte) { return byte != 0; }))
      fail("the buffer changed after the data");
  } else if (std::any_of(buffer->begin(), buffer->end(),
                         [](std::uint8_t byte) { return byte != 0; })) {
    fail("a refused file changed the buffer");
  }
  return 0;
}
