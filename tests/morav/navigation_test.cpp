// SPDX-License-Identifier: GPL-2.0-or-later
#include "morav/navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/keys.h"
#include "morav/days.h"

namespace morav {
namespace {

constexpr Serial kBirthday = 715657;  // 12 May 1960

// The expected views take their first-of-month serial from serial_day (month, day, year), so these
// cases tie moved_view to that calculation. It is used here only for years 1 to 9999; views beyond
// those spell out their serial by hand.
MonthView shown(std::int16_t month, std::int16_t year) {
  return {kBirthday, serial_day(month, 1, year), month, year};
}

struct MoveCase {
  const char* name;
  MonthView from;
  std::string key;
  MonthView to;
};

TEST(MovedView, MonthsMoveByTheirLengthsAndYearsAfresh) {
  // A year move works the serial out afresh and gives 0 outside years 1 to 9999, while a month
  // move adds or takes off a month's length from whatever serial is there. So January 10000 stands
  // at 0, and "+" makes it 0 + 31 = 31.
  const MoveCase cases[] = {
      {"December to January", shown(12, 1988), "+", shown(1, 1989)},
      {"January back to December", shown(1, 1989), "-", shown(12, 1988)},
      {"March back over a 29 February", shown(3, 1988), "-", shown(2, 1988)},
      {"February 1900 has 29 days", shown(2, 1900), "+", shown(3, 1900)},
      {"next year", shown(2, 1988), console::keys::kPageUp, shown(2, 1989)},
      {"previous year", shown(2, 1988), console::keys::kPageDown, shown(2, 1987)},
      {"past year 9999", shown(1, 9999), console::keys::kPageUp, {kBirthday, 0, 1, 10000}},
      {"before year 1", shown(6, 1), console::keys::kPageDown, {kBirthday, 0, 6, 0}},
      {"months go on from 0", {kBirthday, 0, 1, 10000}, "+", {kBirthday, 31, 2, 10000}},
      {"back into the years", {kBirthday, 31, 2, 10000}, console::keys::kPageDown, shown(2, 9999)},
  };
  for (const MoveCase& c : cases) EXPECT_EQ(moved_view(c.from, c.key), c.to) << c.name;
  // The table compares moved_view with serial_day itself, so these two lines pin the month lengths
  // as plain numbers.
  EXPECT_EQ(serial_day(1, 1, 1989) - serial_day(12, 1, 1988), 31);
  EXPECT_EQ(serial_day(3, 1, 1988) - serial_day(2, 1, 1988), 29);
}

TEST(MovedView, AMoveOutOfTheSixteenBitYearsDoesNothingAndMovesBackStillWork) {
  // The serials 4000 and -4000 are only starting points that make each kind of move visible: back
  // over November gives 4000 - 30 = 3970, on over January gives -4000 + 31 = -3969, and a year
  // move gives 0.
  const MonthView last_year{kBirthday, 4000, 12, 32767};
  const MonthView first_year{kBirthday, -4000, 1, -32768};
  const MoveCase stays[] = {
      {"next year after 32767", last_year, console::keys::kPageUp, last_year},
      {"next month after December 32767", last_year, "+", last_year},
      {"previous year before -32768", first_year, console::keys::kPageDown, first_year},
      {"previous month before January -32768", first_year, "-", first_year},
  };
  // A refused move is nullopt, not an unchanged view; the `to` column of these cases is not
  // compared.
  for (const MoveCase& c : stays) EXPECT_EQ(moved_view(c.from, c.key), std::nullopt) << c.name;
  const MoveCase moves[] = {
      {"back a year from 32767", last_year, console::keys::kPageDown, {kBirthday, 0, 12, 32766}},
      {"back a month from December 32767", last_year, "-", {kBirthday, 3970, 11, 32767}},
      {"on a year from -32768", first_year, console::keys::kPageUp, {kBirthday, 0, 1, -32767}},
      {"on a month from January -32768", first_year, "+", {kBirthday, -3969, 2, -32768}},
      {"into 32767", {kBirthday, 0, 12, 32766}, console::keys::kPageUp, {kBirthday, 0, 12, 32767}},
  };
  for (const MoveCase& c : moves) EXPECT_EQ(moved_view(c.from, c.key), c.to) << c.name;
}

TEST(MovedView, OnlyTheFourMoveKeysMove) {
  // The empty string is among the keys, so moved_view must cope with a key that has no first
  // character.
  for (const std::string& key :
       {std::string("="), std::string("x"), std::string(""), console::keys::kEscape,
        console::keys::kEnter, console::keys::extended('H')}) {
    EXPECT_EQ(moved_view(shown(5, 1988), key), std::nullopt) << key;
  }
}

}  // namespace
}  // namespace morav
