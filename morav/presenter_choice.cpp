// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/presenter_choice.h"

#include "morav/help.h"

namespace morav {

Forced forced_by(std::span<const std::string_view> given) {
  Forced forced = Forced::kNeither;
  for (std::string_view option : given) {
    if (option == kTerminalOption) forced = Forced::kTerminal;
    if (option == kWindowOption) forced = Forced::kWindow;
  }
  return forced;
}

Presenter choose_presenter(Forced forced, Display display, Terminals terminals) {
  switch (forced) {
    case Forced::kTerminal: return Presenter::kTerminal;
    case Forced::kWindow: return Presenter::kWindow;
    case Forced::kNeither: break;
  }
  // Without a terminal there is nowhere else to go: the window, or its report that there is
  // no display, as ever.
  if (terminals == Terminals::kNotBoth) return Presenter::kWindow;
  return display == Display::kNamed ? Presenter::kWindowElseTerminal : Presenter::kTerminal;
}

}  // namespace morav
