// SPDX-License-Identifier: GPL-2.0-or-later
// Printing a chart file through the command interpreter with the print service's own
// command. The file name reaches the command as one positional argument that the shell never
// parses, so no character of it can change the command. The command's messages, the
// interpreter's own included, go into a private file that no folder shows at any time (the
// current folder is never written), and the first of them reports a failure.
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

// $1 is the chart file; standard output and error are the message file.
inline constexpr std::string_view kPrintScript = "lp -- \"$1\"";

// `lp` of the default destination, found on PATH by /bin/sh.
class ShellPrinter final : public Printer {
 public:
  PrintResult print_chart(const std::string& file_name) override;
};

}  // namespace quorvel
