// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/dialogue.h"

#include <algorithm>
#include <cstdio>

#include "quorvel/chart_file.h"

namespace quorvel {
namespace {

// Holds one question-and-answer session that ends in a chart file and, if wanted, a printout. Each
// answer comes back with a Stop value, and run goes on only while that is None; otherwise
// status_of turns it into the exit status. The order of the questions matters: the first date
// supplies the default for the last one, and both day counts need dates already accepted. Output
// is flushed and tested before each read, so nobody is asked a question that could not be shown.
constexpr std::string_view kBanner =
    "\n\nQuorvel - Version 3.00\n"
    "Biorhythm charts to keep and to print, by the quorvel authors.\n"
    "\n\n";
constexpr std::string_view kDateHelp =
    "\nEnter the requested dates in the form MM/DD/YY or press RETURN to accept\n"
    "the default date indicated in braces.\n\n";
constexpr std::string_view kDateError = "\n\nError in date format or range.\n\n";
// Keeps the proposed date within the years read_chart_date accepts, since pressing RETURN sends
// the default through the same reading and check as typed text.
constexpr int kFirstModelYear = 1901;
constexpr int kLastModelYear = 1999;

enum class Shown { Yes, Failed };

// What was written reaches the output now, so that a failure is known at once.
Shown show(std::ostream& out) {
  // Stream errors stay set, so this also catches a failure in earlier writes that were not tested
  // themselves, such as the banner.
  out.flush();
  return out ? Shown::Yes : Shown::Failed;
}

// How a question ended when it did not give an answer to go on with.
enum class Stop { None, Normal, InputEnded, OutputFailed };

// Normal covers a rejected date, which has already been reported and counts as a regular end.
// OutputFailed adds no message here, as the caller reports it.
int status_of(Stop stop, std::ostream& out, std::ostream& err) {
  switch (stop) {
    case Stop::InputEnded:
      // The prompt's line is closed first, so that the message stands on a line of its own.
      out << "\n";
      show(out);
      err << kEndOfInputMessage;
      err.flush();
      return kStatusFailed;
    case Stop::OutputFailed: return kStatusFailed;
    case Stop::None:
    case Stop::Normal: break;
  }
  return kStatusDone;
}

// The text counts only while stop is None; an empty text is then a real answer, whose meaning run
// decides.
struct Answer {
  std::string text;
  Stop stop = Stop::None;
};

Answer ask(std::istream& in, std::ostream& out, std::string_view prompt, std::size_t limit) {
  out << prompt;
  if (show(out) == Shown::Failed) return {{}, Stop::OutputFailed};
  std::optional<std::string> text = read_answer(in, limit);
  if (!text) return {{}, Stop::InputEnded};
  return {*text, Stop::None};
}

struct DateAnswer {
  std::string text;  // as the chart file shows it
  ChartDate date;
  Stop stop = Stop::None;
};

DateAnswer ask_date(std::istream& in, std::ostream& out, std::string_view prompt,
                    const std::string& default_text) {
  out << prompt;
  if (show(out) == Shown::Failed) return {{}, {}, Stop::OutputFailed};
  std::optional<Line> line = read_line(in, kDateLimit);
  if (!line) return {{}, {}, Stop::InputEnded};
  // Only a wholly empty line takes the default; a line of blanks is read as typed and rejected. As
  // for the limit, 14 blanks and "5/7/1950" would be cut after "5/7/19" and pass as 1919, hence
  // the overflow test.
  std::string text = line->text.empty() ? default_text : line->text;
  // A date cut short could read as another one.
  ChartDate date = line->overflow == Overflow::Text ? ChartDate{} : read_chart_date(text);
  if (check_chart_date(date) == DateCheck::Rejected) {
    out << kDateError;
    return {text, date, show(out) == Shown::Yes ? Stop::Normal : Stop::OutputFailed};
  }
  // Written anew from the numbers, so "5/7/1950" reaches the chart as "05/07/50".
  return {chart_date_text(date), date, Stop::None};
}

std::string with_default(const char* format, const std::string& default_text) {
  char prompt[96];
  // The format must hold exactly one string conversion, and a prompt longer than 95 characters is
  // cut.
  std::snprintf(prompt, sizeof prompt, format, default_text.c_str());
  return prompt;
}

}  // namespace

std::string default_first_text(LocalTime today) {
  int year = std::clamp(today.year, kFirstModelYear, kLastModelYear) - 1900;
  char text[32];
  // A clock at July 2024 gives "07/01/99"; a month of 0 becomes 01.
  std::snprintf(text, sizeof text, "%02d/01/%02d", std::clamp(today.month, 1, 12), year);
  return text;
}

std::string default_last_text(ChartDate first_day) {
  // Expects an accepted date, as the month selects the day: 04/10/50 gives "04/30/50".
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%2d/%02d", first_day.month, days_in_month(first_day.month),
                first_day.year);
  return text;
}

std::optional<std::string> read_answer(std::istream& in, std::size_t limit) {
  std::optional<Line> line = read_line(in, limit);
  if (!line) return std::nullopt;
  return line->text;
}

std::optional<Line> read_line(std::istream& in, std::size_t limit) {
  Line line;
  // Tells an empty line, which is an answer, from the end of the input, which is none.
  bool any = false;
  std::streambuf* source = in.rdbuf();
  if (source == nullptr || !in) return std::nullopt;
  using Traits = std::istream::traits_type;
  for (;;) {
    Traits::int_type c = source->sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
      // Reading straight from the buffer does not touch the stream's state, so the end is recorded
      // by hand.
      in.setstate(std::ios::eofbit);
      break;
    }
    any = true;
    char character = Traits::to_char_type(c);
    if (character == '\n') break;
    // Characters past the limit are still consumed up to the line end, or the next question would
    // take them as its answer. Text outranks Blanks and is never lowered again.
    if (line.text.size() < limit)
      line.text += character;
    else if (!is_date_blank(character))
      line.overflow = Overflow::Text;
    else if (line.overflow == Overflow::None)
      line.overflow = Overflow::Blanks;
  }
  if (!any) return std::nullopt;
  bool cut = line.overflow != Overflow::None;
  // In a cut line the last kept character is not the line's end, so a CR there belongs to the
  // text. A 29-character name followed by CR LF needs no removal: the CR was already dropped as an
  // overflowing blank.
  if (!cut && !line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  return line;
}

int run(std::istream& in, std::ostream& out, std::ostream& err, const Clock& clock, KeyReader& keys,
        Printer& printer, const ChartWritten& chart_written) {
  out << kBanner;
  Answer name = ask(in, out, "Enter the name for the chart: ", kNameLimit);
  if (name.stop != Stop::None) return status_of(name.stop, out, err);
  if (name.text.empty()) return kStatusDone;
  out << kDateHelp;

  DateAnswer birth = ask_date(in, out, "     Date of birth:                      ", "");
  if (birth.stop != Stop::None) return status_of(birth.stop, out, err);

  std::string first_default = default_first_text(clock.now());
  DateAnswer first =
      ask_date(in, out, with_default("     Date to begin the chart [%8.8s]: ", first_default),
               first_default);
  if (first.stop != Stop::None) return status_of(first.stop, out, err);
  // The first day's distance from birth, negative when the chart begins before it.
  DayCount first_index = day_count(birth.date, first.date);

  std::string last_default = default_last_text(first.date);
  DateAnswer last = ask_date(
      in, out, with_default("     Date to end the chart [%8.8s]:   ", last_default), last_default);
  if (last.stop != Stop::None) return status_of(last.stop, out, err);
  // Both end days belong to the chart, so equal dates give 0 + 1 = 1 day.
  DayCount day_total = day_count(first.date, last.date) + 1;

  out << "\n";
  // The clock is read again, so the proposed name carries the time after the dates were answered.
  LocalTime now = clock.now();
  std::string proposal =
      default_chart_file_name(name.text, TimeOfDay{now.hour, now.minute, now.second});
  Answer file =
      ask(in, out, "Enter the filename for the chart [" + proposal + "]: ", kFileNameLimit);
  if (file.stop != Stop::None) return status_of(file.stop, out, err);
  std::string file_name = file.text.empty() ? proposal : file.text;

  out << "\n\nCreating the chart ...";
  if (show(out) == Shown::Failed) return kStatusFailed;
  ChartRequest request{name.text,  birth.text, first.text, last.text,
                       first.date, day_total,  first_index};
  WriteResult written = write_chart_file(file_name, request);
  if (written.outcome == WriteOutcome::Failed) {
    out << "\n\nThe chart file \"" << file_name << "\" could not be written: " << written.reason
        << "\n";
    // The result is not needed, as the status is a failure either way.
    show(out);
    return kStatusFailed;
  }
  // Calling an empty std::function throws, and the default argument is an empty one.
  if (chart_written) chart_written(file_name);

  out << "\n\nWould you like to print the chart now [Y]es or [N]o? ";
  if (show(out) == Shown::Failed) return kStatusFailed;
  std::optional<char> key = keys.read_key();
  // The chart file is already written at this point and stays, although the status is a failure.
  if (!key) return status_of(Stop::InputEnded, out, err);
  int status = kStatusDone;
  if (key == 'Y' || key == 'y') {
    out << "\n\nPrinting the chart ... ";
    if (show(out) == Shown::Failed) return kStatusFailed;
    PrintResult printed = printer.print_chart(file_name);
    if (printed.outcome == PrintOutcome::Failed) {
      out << "failed: " << printed.reason;
      // A failed print does not return at once, so the closing lines still appear.
      status = kStatusFailed;
    }
  }
  out << "\n\n\n\n";
  if (show(out) == Shown::Failed) return kStatusFailed;
  return status;
}

}  // namespace quorvel
