#include "quorvel/dialogue.h"

#include <algorithm>
#include <cstdio>

#include "quorvel/chart_file.h"

namespace quorvel {
namespace {

constexpr std::string_view kBanner =
    "\n\nQuorvel - Version 3.00\n"
    "Biorhythm charts to keep and to print, by the quorvel authors.\n"
    "\n\n";
constexpr std::string_view kDateHelp =
    "\nEnter the requested dates in the form MM/DD/YY or press RETURN to accept\n"
    "the default date indicated in braces.\n\n";
constexpr std::string_view kDateError = "\n\nError in date format or range.\n\n";
constexpr int kFirstModelYear = 1901;
constexpr int kLastModelYear = 1999;

enum class DateAnswer { Accepted, Rejected };

struct DateQuestion {
  std::string text;
  ChartDate date;
  DateAnswer answer;
};

DateQuestion ask_date(std::istream& in, std::ostream& out, std::string_view prompt,
                      const std::string& default_text) {
  out << prompt;
  out.flush();
  std::string text = read_answer(in, kDateLimit);
  if (text.empty()) text = default_text;
  ChartDate date = read_chart_date(text);
  if (check_chart_date(date) == DateCheck::Rejected) {
    out << kDateError;
    return {text, date, DateAnswer::Rejected};
  }
  return {text, date, DateAnswer::Accepted};
}

std::string with_default(const char* format, const std::string& default_text) {
  char prompt[96];
  std::snprintf(prompt, sizeof prompt, format, default_text.c_str());
  return prompt;
}

}  // namespace

std::string default_first_text(LocalTime today) {
  int year = std::clamp(today.year, kFirstModelYear, kLastModelYear) - 1900;
  char text[32];
  std::snprintf(text, sizeof text, "%02d/01/%02d", std::clamp(today.month, 1, 12), year);
  return text;
}

std::string default_last_text(ChartDate first_day) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%2d/%02d", first_day.month, days_in_month(first_day.month),
                first_day.year);
  return text;
}

std::string read_answer(std::istream& in, std::size_t limit) {
  std::string answer;
  bool cut = false;
  std::streambuf* source = in.rdbuf();
  using Traits = std::istream::traits_type;
  for (;;) {
    Traits::int_type c = source->sbumpc();
    if (Traits::eq_int_type(c, Traits::eof())) {
      in.setstate(std::ios::eofbit);
      break;
    }
    if (Traits::to_char_type(c) == '\n') break;
    if (answer.size() < limit)
      answer += Traits::to_char_type(c);
    else
      cut = true;
  }
  if (!cut && !answer.empty() && answer.back() == '\r') answer.pop_back();
  return answer;
}

int run(std::istream& in, std::ostream& out, const Clock& clock, KeyReader& keys,
        Printer& printer) {
  out << kBanner << "Enter the name for the chart: ";
  out.flush();
  std::string name = read_answer(in, kNameLimit);
  if (name.empty()) return 0;
  out << kDateHelp;

  DateQuestion birth = ask_date(in, out, "     Date of birth:                      ", "");
  if (birth.answer == DateAnswer::Rejected) return 0;

  std::string first_default = default_first_text(clock.now());
  DateQuestion first =
      ask_date(in, out, with_default("     Date to begin the chart [%8.8s]: ", first_default),
               first_default);
  if (first.answer == DateAnswer::Rejected) return 0;
  DayCount first_index = day_count(birth.date, first.date);

  std::string last_default = default_last_text(first.date);
  DateQuestion last = ask_date(
      in, out, with_default("     Date to end the chart [%8.8s]:   ", last_default), last_default);
  if (last.answer == DateAnswer::Rejected) return 0;
  DayCount day_total = day_count(first.date, last.date) + 1;

  out << "\n";
  LocalTime now = clock.now();
  std::string proposal = default_chart_file_name(name, TimeOfDay{now.hour, now.minute, now.second});
  out << "Enter the filename for the chart [" << proposal << "]: ";
  out.flush();
  std::string file_name = read_answer(in, kFileNameLimit);
  if (file_name.empty()) file_name = proposal;

  out << "\n\nCreating the chart ...";
  out.flush();
  ChartRequest request{name, birth.text, first.text, last.text, first.date, day_total, first_index};
  WriteResult written = write_chart_file(file_name, request);
  if (written.outcome == WriteOutcome::Failed) {
    out << "\n\nThe chart file \"" << file_name << "\" could not be written: " << written.reason
        << "\n";
    return 1;
  }

  out << "\n\nWould you like to print the chart now [Y]es or [N]o? ";
  out.flush();
  int status = 0;
  std::optional<char> key = keys.read_key();
  if (key == 'Y' || key == 'y') {
    out << "\n\nPrinting the chart ... ";
    out.flush();
    PrintResult printed = printer.print_chart(file_name);
    if (printed.outcome == PrintOutcome::Failed) {
      out << "failed: " << printed.reason;
      status = 1;
    }
  }
  out << "\n\n\n\n";
  out.flush();
  return status;
}

}  // namespace quorvel
