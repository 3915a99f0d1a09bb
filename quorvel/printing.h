// Printing a chart file through the command interpreter with the print service's own
// command. The file name reaches the command as one positional argument that the shell never
// parses, so no character of it can change the command. The command's messages go into
// "errlog" in the current directory, which is deleted afterwards whatever happened.
#pragma once

#include <string>
#include <string_view>

namespace quorvel {

enum class PrintOutcome { Printed, Failed };

struct PrintResult {
  PrintOutcome outcome = PrintOutcome::Printed;
  std::string reason;  // the command's first message, or how it ended
};

class Printer {
 public:
  virtual ~Printer() = default;
  virtual PrintResult print_chart(const std::string& file_name) = 0;
};

inline constexpr std::string_view kErrorLogName = "errlog";
// $1 is the chart file, $2 the file for the messages.
inline constexpr std::string_view kPrintScript = "lp -- \"$1\" >\"$2\" 2>&1";

// `lp` of the default destination, found on PATH by /bin/sh.
class ShellPrinter final : public Printer {
 public:
  PrintResult print_chart(const std::string& file_name) override;
};

}  // namespace quorvel
