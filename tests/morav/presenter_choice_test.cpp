// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/presenter_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace morav {
namespace {

struct OptionsCase {
  std::vector<std::string_view> given;
  Forced forced;
};

class ForcedBy : public testing::TestWithParam<OptionsCase> {};

TEST_P(ForcedBy, TheLastOfTerminalAndWindow) {
  EXPECT_EQ(forced_by(GetParam().given), GetParam().forced);
}

INSTANTIATE_TEST_SUITE_P(
    OptionLists, ForcedBy,
    testing::Values(OptionsCase{{}, Forced::kNeither}, OptionsCase{{"terminal"}, Forced::kTerminal},
                    OptionsCase{{"window"}, Forced::kWindow},
                    OptionsCase{{"window", "terminal"}, Forced::kTerminal},
                    OptionsCase{{"terminal", "window"}, Forced::kWindow},
                    OptionsCase{{"terminal", "window", "terminal"}, Forced::kTerminal}));

struct ChoiceCase {
  Forced forced;
  Display display;
  Terminals terminals;
  Presenter presenter;
};

class ChoosePresenter : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoosePresenter, TheWindowWhereADisplayIsNamedElseTheTerminal) {
  const ChoiceCase& given = GetParam();
  EXPECT_EQ(choose_presenter(given.forced, given.display, given.terminals), given.presenter);
}

constexpr auto kNone = Display::kNoneNamed;
constexpr auto kNamed = Display::kNamed;
constexpr auto kBoth = Terminals::kBoth;
constexpr auto kNotBoth = Terminals::kNotBoth;

INSTANTIATE_TEST_SUITE_P(
    Settings, ChoosePresenter,
    testing::Values(
        // Neither option: the window where a display is named, the terminal where it does
        // not open or none is named, and with no terminal the window's own report.
        ChoiceCase{Forced::kNeither, kNamed, kBoth, Presenter::kWindowElseTerminal},
        ChoiceCase{Forced::kNeither, kNone, kBoth, Presenter::kTerminal},
        ChoiceCase{Forced::kNeither, kNamed, kNotBoth, Presenter::kWindow},
        ChoiceCase{Forced::kNeither, kNone, kNotBoth, Presenter::kWindow},
        // --terminal: the terminal even with a display, or its report that there is none.
        ChoiceCase{Forced::kTerminal, kNamed, kBoth, Presenter::kTerminal},
        ChoiceCase{Forced::kTerminal, kNone, kBoth, Presenter::kTerminal},
        ChoiceCase{Forced::kTerminal, kNamed, kNotBoth, Presenter::kTerminal},
        ChoiceCase{Forced::kTerminal, kNone, kNotBoth, Presenter::kTerminal},
        // --window: the window, or its report, never the terminal.
        ChoiceCase{Forced::kWindow, kNamed, kBoth, Presenter::kWindow},
        ChoiceCase{Forced::kWindow, kNone, kBoth, Presenter::kWindow},
        ChoiceCase{Forced::kWindow, kNamed, kNotBoth, Presenter::kWindow},
        ChoiceCase{Forced::kWindow, kNone, kNotBoth, Presenter::kWindow}));

}  // namespace
}  // namespace morav
