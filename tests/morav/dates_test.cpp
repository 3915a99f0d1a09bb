// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/dates.h"

#include <gtest/gtest.h>

#include <optional>

namespace morav {
namespace {

constexpr const char* kToday1988 = "03-15-1988";
constexpr const char* kToday2026 = "03-15-2026";

// Serial days worked by hand: 365 a year, one more for each year divisible by 4.
constexpr Serial k12May1960 = 715657;
constexpr Serial k12May1988 = 725884;
constexpr Serial k12May2060 = 752182;
constexpr Serial k1March1988 = 725812;
constexpr Serial k15March1988 = 725826;
constexpr Serial k15March2026 = 739705;
constexpr Serial k4July1990 = 726667;
constexpr Serial k1July1990 = 726664;
constexpr Serial k1May1960 = 715646;

struct EntryCase {
  const char* entry;
  const char* date_text;
  DatePair expected;
};

class EntryReading : public testing::TestWithParam<EntryCase> {};

TEST_P(EntryReading, GivesTheBirthdayAndTheDateChoosingTheMonth) {
  const EntryCase c = GetParam();
  EXPECT_EQ(parse_dates(dated_entry(c.entry, c.date_text), c.date_text), c.expected)
      << "'" << c.entry << "' on " << c.date_text;
}

INSTANTIATE_TEST_SUITE_P(
    Entries, EntryReading,
    testing::Values(EntryCase{"5/12/1960", kToday1988, {k12May1960, k15March1988}},
                    // A two-digit year lies in the century of the system date.
                    EntryCase{"5/12/60", kToday1988, {k12May1960, k15March1988}},
                    EntryCase{"5/12/60", kToday2026, {k12May2060, k15March2026}},
                    // A second date is read, and the system date after it is not.
                    EntryCase{"5/12/60-7/4/1990", kToday1988, {k12May1960, k4July1990}},
                    EntryCase{"99999/1/1990", kToday1988, {0, 0}},
                    // Reading stops at the first number too large, with the fields before it kept.
                    EntryCase{"5/32768/1960", kToday1988, {0, 0}},
                    EntryCase{"5/12/1960-7/4/40000", kToday1988, {k12May1960, 0}},
                    EntryCase{" 5 / 12 / 1960 ", kToday1988, {k12May1960, k15March1988}},
                    EntryCase{"5x/12/1960", kToday1988, {k12May1960, k15March1988}},
                    EntryCase{"5/12x/1960y", kToday1988, {k12May1960, k15March1988}},
                    // Halves go to the even neighbour.
                    EntryCase{"4.5/12/1960", kToday1988, {715627, k15March1988}},
                    EntryCase{"5.5/12/1960", kToday1988, {715688, k15March1988}},
                    // A second date equal to the birthday is none.
                    EntryCase{"3/15/1988", kToday1988, {k15March1988, 0}},
                    EntryCase{"13/1/1990", kToday1988, {0, k15March1988}},
                    EntryCase{"5/12/1960-2/30/19999", kToday1988, {k12May1960, 0}},
                    // Dates written with dashes read as with slashes.
                    EntryCase{"5-12-1960", kToday1988, {k12May1960, k15March1988}},
                    EntryCase{"5-12-60", kToday1988, {k12May1960, k15March1988}},
                    EntryCase{"5-12-1960-7-4-1990", kToday1988, {k12May1960, k4July1990}},
                    EntryCase{"5-12-1960-7/4/1990", kToday1988, {k12May1960, k4July1990}},
                    // A birthday without a year takes the year of the system date.
                    EntryCase{"5/12", kToday1988, {k12May1988, k15March1988}},
                    EntryCase{"5-12", kToday1988, {k12May1988, k15March1988}},
                    EntryCase{"5/12-7/4/1990", kToday1988, {k12May1988, k4July1990}},
                    EntryCase{"3/15", kToday1988, {k15March1988, 0}}));

TEST(ParseDates, ReadsNothingFromATextShorterThanFiveCharacters) {
  EXPECT_EQ(parse_dates("1/1/", kToday1988), (DatePair{0, 0}));
  EXPECT_EQ(parse_dates("1/1/1", kToday1988), (DatePair{693976, 0}));
}

TEST(ParseDates, OddDateTextsGiveNoCenturyAndNoYear) {
  EXPECT_EQ(parse_dates("5/12/60", ""), (DatePair{21682, 0}));
  EXPECT_EQ(parse_dates("5/12-3/15/1988", "03-15-9E99"), (DatePair{0, k15March1988}));
}

TEST(DatedEntry, AppendsTheSystemDateWithSlashes) {
  EXPECT_EQ(dated_entry("5/12/1960", kToday1988), "5/12/1960-03/15/1988");
  EXPECT_EQ(dated_entry("", kToday1988), "-03/15/1988");
}

struct ViewCase {
  const char* entry;
  std::optional<MonthView> expected;
};

class FirstMonth : public testing::TestWithParam<ViewCase> {};

TEST_P(FirstMonth, IsTheSecondDatesOrElseTheBirthdays) {
  const ViewCase c = GetParam();
  EXPECT_EQ(read_birthday(c.entry, kToday1988), c.expected) << "'" << c.entry << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FirstMonth,
    testing::Values(ViewCase{"5/12/1960", MonthView{k12May1960, k1March1988, 3, 1988}},
                    ViewCase{"5/12/60-7/4/1990", MonthView{k12May1960, k1July1990, 7, 1990}},
                    ViewCase{"5/12/1960-2/30/19999", MonthView{k12May1960, k1May1960, 5, 1960}},
                    ViewCase{"3/15/1988", MonthView{k15March1988, k1March1988, 3, 1988}},
                    // An invalid birthday still shows a month, with ages from day 0.
                    ViewCase{"13/1/1990", MonthView{0, k1March1988, 3, 1988}},
                    // No valid date at all: no month to name.
                    ViewCase{"99999/1/1990", std::nullopt},
                    ViewCase{"5/32768/1960", std::nullopt}));

TEST(FirstMonthView, OfTheLastValidDayIsDecember9999) {
  EXPECT_EQ(first_month_view({kLastSerial, 0}),
            (MonthView{kLastSerial, kLastSerial - 30, 12, 9999}));
}

}  // namespace
}  // namespace morav
