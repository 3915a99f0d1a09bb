// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/printing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

// Runs the print command as a child process and turns its end into a PrintResult. print_chart
// makes the message file, run_print_command spawns the shell with both outputs on that file and
// waits, and judge reads the file back when the command failed. The descriptor belongs to
// print_chart and has to stay open until judge is done.
extern char** environ;

namespace quorvel {
namespace {

// Unlinked at once: nothing of it is ever seen in any folder, and it goes with the process.
int private_message_file() {
  std::error_code no_temp_folder;
  std::filesystem::path folder = std::filesystem::temp_directory_path(no_temp_folder);
  if (no_temp_folder) folder = "/tmp";
  std::string pattern = (folder / "quorvel-lp-XXXXXX").string();
  // mkostemp writes the chosen name over the X's in pattern, and unlink needs that name. O_CLOEXEC
  // keeps this descriptor out of the child, which gets the copies made on 1 and 2 instead.
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

constexpr std::size_t kMessageLimit = 64 * 1024;

std::string first_message(int messages) {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  // pread is given its position, so reading starts at 0 although the child's writes have moved the
  // offset it shares with us.
  while (text.size() < kMessageLimit &&
         (got = ::pread(messages, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) return line;
  return {};
}

// Like system(): an interrupt at the keyboard ends the command, not us.
class IgnoredInterrupts {
 public:
  IgnoredInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int_);
    ::sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoredInterrupts() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  IgnoredInterrupts(const IgnoredInterrupts&) = delete;
  IgnoredInterrupts& operator=(const IgnoredInterrupts&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

struct CommandEnd {
  int spawn_error = 0;
  int status = 0;
};

CommandEnd run_print_command(const std::string& file_name, int messages) {
  std::string script(kPrintScript);
  std::string shell = "sh", c_flag = "-c", end_of_options = "--", command_name = "quorvel";
  // lp takes a name that begins with "-" for an option, even after "--", and reads its
  // standard input for "-" itself.
  std::string file_argument = file_name.starts_with('-') ? "./" + file_name : file_name;
  // The shell takes the word after the script as $0, which names it in its own messages, and the
  // next as $1.
  char* argv[] = {shell.data(),  c_flag.data(),       end_of_options.data(),
                  script.data(), command_name.data(), file_argument.data(),
                  nullptr};

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Both copies share one file offset, so output and errors follow each other in the file instead
  // of overwriting.
  posix_spawn_file_actions_adddup2(&files, messages, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&files, messages, STDERR_FILENO);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  // An ignored signal stays ignored across exec, so the child must be given the default action
  // back.
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  // Lives until this function returns, so the signals stay ignored through the wait as well.
  IgnoredInterrupts ignored;
  pid_t child = 0;
  CommandEnd end;
  // posix_spawn returns its error number and does not report through errno.
  end.spawn_error = posix_spawn(&child, "/bin/sh", &files, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (end.spawn_error != 0) return end;
  while (::waitpid(child, &end.status, 0) < 0) {
    if (errno != EINTR) {
      end.spawn_error = errno;
      break;
    }
  }
  return end;
}

// A message beats the bare status: a shell that cannot find lp ends with 127, but its own
// complaint is what gets reported.
PrintResult judge(const CommandEnd& end, int messages) {
  if (end.spawn_error != 0)
    return {PrintOutcome::Failed,
            std::string("cannot start /bin/sh: ") + std::strerror(end.spawn_error)};
  if (WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) return {};
  std::string message = first_message(messages);
  if (!message.empty()) return {PrintOutcome::Failed, message};
  if (WIFSIGNALED(end.status))
    return {PrintOutcome::Failed,
            "the print command was ended by signal " + std::to_string(WTERMSIG(end.status))};
  return {PrintOutcome::Failed,
          "the print command ended with status " + std::to_string(WEXITSTATUS(end.status))};
}

}  // namespace

PrintResult ShellPrinter::print_chart(const std::string& file_name) {
  int messages = private_message_file();
  if (messages < 0)
    return {PrintOutcome::Failed,
            std::string("cannot make a file for the print command's messages: ") +
                std::strerror(errno)};
  CommandEnd end = run_print_command(file_name, messages);
  PrintResult result = judge(end, messages);
  ::close(messages);
  return result;
}

}  // namespace quorvel
