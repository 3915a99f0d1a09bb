// SPDX-License-Identifier: GPL-2.0-or-later
// quorvel in a browser tab: the page's line terminal (quorvel.html) for the standard
// streams and the key, the program's in-memory folder for the current folder, offer.js for
// the chart's download and its print view. Each wait gives the page back to the browser
// (Asyncify) until the page answers; the dialogue starts again once it has ended.
#include <emscripten.h>
#include <sys/stat.h>

#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "quorvel/browser_streams.h"
#include "quorvel/clock.h"
#include "quorvel/dialogue.h"

namespace {

// clang-format off
EM_JS(void, page_write, (const char* text, int length), {
  quorvelTerminal.write(new TextDecoder().decode(HEAPU8.subarray(text, text + length)));
});

// The typed line waits in the page until it is taken.
EM_ASYNC_JS(int, page_wait_for_line, (), {
  Module.quorvelLine = new TextEncoder().encode(await quorvelTerminal.readLine());
  return Module.quorvelLine.length;
});
EM_JS(void, page_take_line, (char* into), {
  HEAPU8.set(Module.quorvelLine, into);
  Module.quorvelLine = null;
});

// The key's first byte as the terminal would send it.
EM_ASYNC_JS(int, page_wait_for_key, (), {
  const key = await quorvelTerminal.readKey();
  return new TextEncoder().encode(key)[0];
});

EM_ASYNC_JS(void, page_wait_for_restart, (), {
  await quorvelTerminal.ended();
});

EM_JS(void, page_offer_download, (const char* name, const char* bytes, int length), {
  biorhythmOffer.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length));
});

EM_JS(void, page_show_print_view, (const char* title, const char* text, int length), {
  biorhythmOffer.printView(UTF8ToString(title),
                           new TextDecoder().decode(HEAPU8.subarray(text, text + length)));
});
// clang-format on

std::string next_line() {
  std::string line(static_cast<std::size_t>(page_wait_for_line()), '\0');
  page_take_line(line.data());
  return line;
}

// The download keeps the file's own name, without the folders it was written in.
std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void offer_chart_file(const std::string& file_name) {
  std::optional<std::string> bytes = quorvel::file_bytes(file_name);
  if (!bytes) return;
  page_offer_download(base_name(file_name).c_str(), bytes->data(), static_cast<int>(bytes->size()));
}

void run_dialogue() {
  quorvel::PageLineInput line_input(next_line);
  quorvel::PageOutput output(
      [](std::string_view text) { page_write(text.data(), static_cast<int>(text.size())); });
  std::istream in(&line_input);
  std::ostream out(&output);
  quorvel::SystemClock clock;
  quorvel::PageKeyReader keys([] { return static_cast<char>(page_wait_for_key()); });
  quorvel::PagePrinter printer([](const std::string& title, const std::string& text) {
    page_show_print_view(title.c_str(), text.data(), static_cast<int>(text.size()));
  });
  quorvel::run(in, out, out, clock, keys, printer, offer_chart_file);
  out.flush();
}

}  // namespace

int main() {
  // The chart file gets the mode a Linux user's would.
  ::umask(022);
  for (;;) {
    run_dialogue();
    page_wait_for_restart();
  }
}
