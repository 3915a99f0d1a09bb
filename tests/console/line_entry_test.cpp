// SPDX-License-Identifier: GPL-2.0-or-later
#include "console/line_entry.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "console/platform/scripted/scripted.h"
#include "console/text_console.h"

namespace console {
namespace {

// Checks how a typed line is edited on the screen, turned into typed values and asked for again
// when it does not fit. Parsing is tested directly on strings; the other tests queue keystrokes on
// a scripted platform, run an entry on a console built over it, and then read back the rows, the
// cursor, the bells or the device output. The keys are queued before the entry starts, and a test
// that expects a rejection queues a second, acceptable line for the repeated question. Tables of
// key sequences build a new platform and console for each case, so no screen contents or unread
// keys carry over.
constexpr FieldType kOneSingle[] = {FieldType::Single};
constexpr FieldType kTwoSingles[] = {FieldType::Single, FieldType::Single};
constexpr FieldType kOneText[] = {FieldType::Text};
constexpr FieldType kTextAndDouble[] = {FieldType::Text, FieldType::Double};

// Flattens either outcome into one string, so that a table row can state it as text. Values are
// joined with "|" and texts stand in brackets, which makes an empty text visible as "[]" and shows
// whether outer spaces were dropped.
std::string describe(const ParsedFields& parsed) {
  // The rejection has to be handled first: std::get below throws if the variant does not hold the
  // vector of values.
  if (const auto* rejection = std::get_if<FieldsRejection>(&parsed)) {
    return *rejection == FieldsRejection::Redo ? "Redo" : "Overflow";
  }
  std::string text;
  for (const FieldValue& value : std::get<std::vector<FieldValue>>(parsed)) {
    if (!text.empty()) text += "|";
    // A float and a double are printed with their own precision, so a value stored in the wrong
    // type can show up as different text.
    if (const auto* single = std::get_if<float>(&value))
      text += number_text(*single, Precision::Single);
    if (const auto* wide = std::get_if<double>(&value))
      text += number_text(*wide, Precision::Double);
    if (const auto* words = std::get_if<std::string>(&value)) text += "[" + *words + "]";
  }
  return text;
}

TEST(ParseFields, ReadsALineAsAWholeOrAsksAgain) {
  struct Case {
    std::string line;
    // A view only; it points at the constant arrays above, which outlive the table.
    std::span<const FieldType> fields;
    std::string expected;
  };
  // The number of values must match the number of fields. An empty line is 0 for one Single but
  // Redo for two, whereas "5," has two parts and its empty second one reads as 0. Quotes keep a
  // comma inside a text; a missing closing quote is accepted, but characters after a closing quote
  // are not. Too large a number gives Overflow, while one too small for a Single, such as 1e-50,
  // becomes 0.
  const Case cases[] = {
      {"12", kOneSingle, " 12"},
      {"1 2", kOneSingle, " 12"},
      {"", kOneSingle, " 0"},
      {".5", kOneSingle, " .5"},
      {"&H1F", kOneSingle, " 31"},
      {"  -7  ", kOneSingle, "-7"},
      {"12abc", kOneSingle, "Redo"},
      {"1,2", kOneSingle, "Redo"},
      {"1E+39", kOneSingle, "Overflow"},
      {"1D+400", kOneSingle, "Overflow"},
      {"1e-50", kOneSingle, " 0"},
      {"&HFFFFFFFF", kOneSingle, " 4.294967E+09"},
      {"-", kOneSingle, " 0"},
      {".", kOneSingle, " 0"},
      {"&H", kOneSingle, " 0"},
      {"\x01\x02", kOneSingle, "Redo"},
      {"5,", kTwoSingles, " 5| 0"},
      {"5,6", kTwoSingles, " 5| 6"},
      {"", kTwoSingles, "Redo"},
      {"5,6,7", kTwoSingles, "Redo"},
      {"  Y  ", kOneText, "[Y]"},
      {"a,b", kOneText, "Redo"},
      {"\"a,b\"", kOneText, "[a,b]"},
      {"\"open", kOneText, "[open]"},
      {"\"a\"b", kOneText, "Redo"},
      {"", kOneText, "[]"},
      {"name, 1D+300", kTextAndDouble, "[name]| 1D+300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(parse_fields(c.line, c.fields)), c.expected) << "line '" << c.line << "'";
  }
}

class LineEntryTest : public ::testing::Test {
 protected:
  // Drops trailing blanks, so an untouched row reads as "". Spaces typed at the end of a row
  // therefore cannot be told from unused cells.
  std::string row_text(int row) {
    std::string text = screen_row(console.screen(), row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Returns only once a line has been accepted, so every rejected line needs another one queued
  // behind it. The single field makes front() the whole result.
  float ask_number(std::string_view prompt = "Value: ") {
    return std::get<float>(
        input_fields(console, prompt, QuestionMark::No, LineEnd::NewLine, kOneSingle).front());
  }
  // Takes the line as edited, without parsing it into fields.
  std::string edited(std::string_view prompt = "") {
    return input_line(console, prompt, LineEnd::NewLine);
  }

  // Declared before the console, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  ScriptedPlatform platform;
  TextConsole console{platform, "test"};
};

TEST_F(LineEntryTest, RedoFromStartLeavesTheRejectedLineAndTheRowBelowIt) {
  platform.line("12abc").line("7");
  // The prompt starts in column 18, hence the 17 blanks expected before it. The rejected line
  // stays on row 10, row 11 remains empty, the message takes row 12, and the new question starts
  // in column 1 of row 13.
  console.move_cursor(10, 18);
  EXPECT_EQ(ask_number("Enter: "), 7.0f);
  EXPECT_EQ(row_text(10), "                 Enter: 12abc");
  EXPECT_EQ(row_text(11), "");
  EXPECT_EQ(row_text(12), "Redo from start");
  EXPECT_EQ(row_text(13), "Enter: 7");
  EXPECT_EQ(console.screen().cursor_row, 14);
}

TEST_F(LineEntryTest, OverflowIsShownBeforeRedoFromStart) {
  platform.line("1E+39").line("2");
  // From row 3 the entry ends on row 4, which stays empty. Overflow then takes row 5 and pushes
  // the redo message and the new question down by one row each.
  console.move_cursor(3, 1);
  EXPECT_EQ(ask_number(), 2.0f);
  EXPECT_EQ(row_text(5), "Overflow");
  EXPECT_EQ(row_text(6), "Redo from start");
  EXPECT_EQ(row_text(7), "Value: 2");
}

TEST_F(LineEntryTest, EditingKeysChangeTheLine) {
  struct Case {
    std::vector<std::string> keys;
    std::string line;
  };
  using namespace keys;
  // After "abc" and two Lefts the cursor stands on "b": "x" replaces it and gives "axc", while Ins
  // pressed first gives "axbc".
  const Case cases[] = {
      {{"a", "b", "c"}, "abc"},
      {{"a", "b", kBackspace, "c"}, "ac"},
      {{"a", "b", kHome, kBackspace}, "b"},  // at the start it deletes under the cursor
      {{"a", "b", kLeft, kDelete}, "a"},
      {{"a", "b", "c", kLeft, kLeft, "x"}, "axc"},  // overwrite by default
      {{"a", "b", "c", kLeft, kLeft, kInsert, "x"}, "axbc"},
      {{"a", "b", kHome, kEnd, "c"}, "abc"},
      {{"a", "b", "c", kLeft, kLeft, kCtrlEnd}, "a"},
      {{"a", "b", kEscape, "c"}, "c"},
      {{"a", kTab, "b"}, "a       b"},
      {{"o", "n", "e", " ", "t", "w", "o", kCtrlLeft, "T"}, "one Two"},
      {{"o", "n", "e", " ", "t", "w", "o", kHome, kCtrlRight, "T"}, "one Two"},
      {{"a", kF1, kUp, "\x01", "b"}, "ab"},  // keys without a meaning here change nothing
      {{"a", "b", kRight, kRight, "c"}, "abc"},
  };
  for (const Case& c : cases) {
    ScriptedPlatform script;
    for (const std::string& key : c.keys) script.key(key);
    // The table leaves Enter out; without it the entry would not be ended by its keys.
    script.key(kEnter);
    TextConsole entry_console(script, "test");
    EXPECT_EQ(input_line(entry_console, "", LineEnd::NewLine), c.line);
  }
}

TEST_F(LineEntryTest, TheEntryTakesAtMost255CharactersAndRingsForMore) {
  // 300 characters against a limit of 255 leave 45 refused, each ringing once.
  platform.type(std::string(300, '9')).key(keys::kEnter);
  EXPECT_EQ(edited().size(), 255u);
  EXPECT_EQ(platform.bells(), 45);
}

TEST_F(LineEntryTest, ALongEntryRunsOverRowsAndScrollsAtTheBottom) {
  // The prompt takes 2 columns, so 78 of the 100 characters fit on row 24 and 22 wrap. The wrap
  // and the final Enter each scroll by one row, which lifts the two parts to rows 22 and 23.
  console.move_cursor(24, 1);
  platform.type(std::string(100, 'z')).key(keys::kEnter);
  EXPECT_EQ(edited("> ").size(), 100u);
  EXPECT_EQ(row_text(22), "> " + std::string(78, 'z'));
  EXPECT_EQ(row_text(23), std::string(22, 'z'));
  EXPECT_EQ(console.screen().cursor_row, 24);
}

TEST_F(LineEntryTest, AnEntryFillingItsRowEndsWithoutAnEmptyRow) {
  // Ten characters from column 71 end exactly in column 80. The wrap is still pending at Enter, so
  // the cursor goes to row 6, not row 7.
  console.move_cursor(5, 71);
  platform.type("0123456789").key(keys::kEnter);
  edited();
  EXPECT_EQ(console.screen().cursor_row, 6);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

// Where an entry starts and what is typed; after the entry "|" is printed at the cursor,
// showing where a later write lands.
struct PlacedEntry {
  std::string name;
  int row;
  int column;  // 81: the pending-wrap place, reached by printing a full row of "-"
  // Without the closing Enter, which the test adds.
  std::vector<std::string> keys;
  std::string line;
  int cursor_row;  // right after the entry
  int cursor_column;
  std::vector<std::pair<int, std::string>> rows;  // after the "|"
};

// Expands runs in order: {{"a", 80}, {kHome, 1}} becomes 80 "a" keys followed by one Home.
std::vector<std::string> keys_of(std::initializer_list<std::pair<std::string, int>> runs) {
  std::vector<std::string> keys;
  for (const auto& [key, count] : runs) keys.insert(keys.end(), count, key);
  return keys;
}

TEST_F(LineEntryTest, EntriesScrollTheScrollAreaWhereverTheyStartAndKeepTheCursorOnTheScreen) {
  using namespace keys;
  const std::string dashes(80, '-');
  // Row 25 does not scroll, so an entry begun there continues on row 24 after the rows above have
  // moved up. Its first 80 characters stay on row 25, below the rest, and Home must find them
  // there. With 80 "a" and 80 "b", row 24 ends full and the cursor waits at column 81; only the
  // "|" printed later moves the "b" row to 23.
  const PlacedEntry cases[] = {
      {"row 25, Home after the scroll area scrolled",
       25,
       1,
       keys_of({{"a", 80}, {"b", 80}, {kHome, 1}, {"X", 1}}),
       "X" + std::string(79, 'a') + std::string(80, 'b'),
       24,
       81,
       {{23, std::string(80, 'b')}, {24, "|"}, {25, "X" + std::string(79, 'a')}}},
      {"row 25, Backspace back onto row 25",
       25,
       1,
       keys_of({{"a", 80}, {"b", 10}, {kLeft, 10}, {kBackspace, 1}, {"Z", 1}}),
       std::string(79, 'a') + "Z" + std::string(9, 'b'),
       24,
       10,
       {{23, ""}, {24, std::string(9, 'b') + "|"}, {25, std::string(79, 'a') + "Z"}}},
      {"row 25, Esc after the scroll area scrolled",
       25,
       1,
       keys_of({{"g", 100}, {kEscape, 1}, {"G", 1}}),
       "G",
       25,
       2,
       {{23, ""}, {24, ""}, {25, "G|"}}},
      {"row 25 pending wrap, Home",
       25,
       81,
       keys_of({{"h", 5}, {kHome, 1}, {"H", 1}}),
       "Hhhhh",
       24,
       6,
       {{23, ""}, {24, "Hhhhh|"}, {25, dashes}}},
      {"row 24 pending wrap, Left over a wrapped row",
       24,
       81,
       keys_of({{"c", 100}, {kLeft, 30}, {"Y", 1}}),
       std::string(70, 'c') + "Y" + std::string(29, 'c'),
       24,
       21,
       {{22, dashes},
        {23, std::string(70, 'c') + "Y" + std::string(9, 'c')},
        {24, std::string(20, 'c') + "|"}}},
      {"row 24 pending wrap, Enter at once", 24, 81, {}, "", 24, 81, {{23, dashes}, {24, "|"}}},
      {"row 24 column 70, Backspace back over the wrap",
       24,
       70,
       keys_of({{"d", 30}, {kBackspace, 15}, {"E", 1}}),
       std::string(15, 'd') + "E",
       24,
       6,
       {{23, std::string(69, ' ') + std::string(11, 'd')}, {24, "ddddE|"}}},
      {"row 1, the longest entry erased",
       1,
       1,
       keys_of({{"e", 300}, {kEscape, 1}, {"F", 1}}),
       "F",
       1,
       2,
       {{1, "F|"}, {2, ""}, {3, ""}, {4, ""}}},
  };
  for (const PlacedEntry& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform script;
    for (const std::string& key : c.keys) script.key(key);
    script.key(kEnter);
    TextConsole entry_console(script, "test");
    if (c.column == 81) {
      entry_console.move_cursor(c.row, 1);
      entry_console.print_text(dashes);
    } else {
      entry_console.move_cursor(c.row, c.column);
    }
    // StayOnLine adds no line end that would move the cursor. Enter leaves it behind the last
    // character wherever editing stood: in the case with 30 Lefts the last edit is on row 23, yet
    // the cursor ends on row 24, column 21.
    EXPECT_EQ(input_line(entry_console, "", LineEnd::StayOnLine), c.line);
    EXPECT_EQ(entry_console.screen().cursor_row, c.cursor_row);
    EXPECT_EQ(entry_console.screen().cursor_column, c.cursor_column);
    // Has to follow the cursor checks, since printing moves the cursor and carries out a pending
    // wrap.
    entry_console.print_text("|");
    for (const auto& [row, text] : c.rows) {
      // Trimmed here because row_text reads the fixture's console, not the one built for this
      // case.
      std::string shown = screen_row(entry_console.screen(), row);
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      EXPECT_EQ(shown, text) << "row " << row << "\n" << screen_picture(entry_console.screen());
    }
  }
}

// Found by fuzzing: an entry from the pending-wrap place of row 25, grown by Tabs over two
// rows and rejected, then asked for again.
TEST_F(LineEntryTest, ARejectedEntryThatBeganOnRow25IsAskedAgainInsideTheScrollArea) {
  using namespace keys;
  console.move_cursor(25, 1);
  console.print_text(std::string(80, '-'));
  // Five Tabs reach position 40, "3" and a Tab lead to 48, and the control characters add nothing,
  // so "\xe0", shown as α, lands there. Five more Tabs reach 88, which is 8 places into the second
  // row; "3" and two Tabs then lead to 104, where "3n" ends the text.
  for (const std::string& key : {kTab,
                                 kTab,
                                 kTab,
                                 kTab,
                                 kTab,
                                 std::string("3"),
                                 kTab,
                                 std::string("\x0c"),
                                 std::string("\xe0"),
                                 std::string("\x0c"),
                                 kTab,
                                 kTab,
                                 kTab,
                                 kTab,
                                 kTab,
                                 std::string("3"),
                                 kTab,
                                 kTab,
                                 std::string("\x01"),
                                 std::string("\x05"),
                                 std::string("3"),
                                 std::string("n"),
                                 kEnter}) {
    platform.key(key);
  }
  // Answers the repeated question, since the line above is not a number.
  platform.line("7");
  EXPECT_EQ(ask_number(""), 7.0f);
  // The row of dashes must still be on row 25: neither the entry nor the messages may write over
  // it or scroll it away.
  EXPECT_EQ(row_text(19), std::string(40, ' ') + "3" + std::string(7, ' ') + "α");
  EXPECT_EQ(row_text(20), std::string(8, ' ') + "3" + std::string(15, ' ') + "3n");
  EXPECT_EQ(row_text(21), "");
  EXPECT_EQ(row_text(22), "Redo from start");
  EXPECT_EQ(row_text(23), "7");
  EXPECT_EQ(row_text(24), "");
  EXPECT_EQ(row_text(25), std::string(80, '-'));
  EXPECT_EQ(console.screen().cursor_row, 24);
  EXPECT_EQ(console.screen().cursor_column, 1);
}

TEST_F(LineEntryTest, CtrlCEndsTheProgramWithBreak) {
  platform.type("12").key(keys::kCtrlC).type("more");
  // The channel is left open with text written to it, so the break has something to flush.
  console.open_channel("out", 1);
  console.print_text(Channel{1}, "pending");
  // Ctrl+C does not come back as a value from ask_number; it surfaces as the status of
  // run_program. The keys queued behind it are dropped, so "more" is not left for a later read.
  const int status = run_program(console, [&] { ask_number(); });
  EXPECT_EQ(status, kBreakStatus);
  EXPECT_EQ(row_text(2), "*Break*");
  EXPECT_EQ(platform.keys_left(), 0u);
  EXPECT_EQ(platform.device_text("out"), "pending");  // channels are closed, nothing lost
}

}  // namespace
}  // namespace console
