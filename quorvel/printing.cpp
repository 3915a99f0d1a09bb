#include "quorvel/printing.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace quorvel {
namespace {

bool same_file(const std::string& a, std::string_view b) {
  struct stat first {
  }, second{};
  return ::stat(a.c_str(), &first) == 0 && ::stat(std::string(b).c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::string first_message(const std::string& log_name) {
  std::ifstream log(log_name);
  std::string line;
  while (std::getline(log, line))
    if (!line.empty()) return line;
  return {};
}

// Like system(): the interpreter's own interrupts end the command, not us, so that the
// message file is still removed.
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

CommandEnd run_print_command(const std::string& file_name, const std::string& log_name) {
  std::string script(kPrintScript);
  std::string shell = "sh", c_flag = "-c", end_of_options = "--", command_name = "quorvel";
  // lp reads its standard input for a file called "-".
  std::string file_argument = file_name == "-" ? "./-" : file_name;
  std::string log_argument = log_name;
  char* argv[] = {shell.data(),        c_flag.data(),        end_of_options.data(), script.data(),
                  command_name.data(), file_argument.data(), log_argument.data(),   nullptr};

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  IgnoredInterrupts ignored;
  pid_t child = 0;
  CommandEnd end;
  end.spawn_error = posix_spawn(&child, "/bin/sh", nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (end.spawn_error != 0) return end;
  while (::waitpid(child, &end.status, 0) < 0) {
    if (errno != EINTR) {
      end.spawn_error = errno;
      break;
    }
  }
  return end;
}

PrintResult judge(const CommandEnd& end, const std::string& log_name) {
  if (end.spawn_error != 0)
    return {PrintOutcome::Failed,
            std::string("cannot start /bin/sh: ") + std::strerror(end.spawn_error)};
  if (WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) return {};
  std::string message = first_message(log_name);
  if (!message.empty()) return {PrintOutcome::Failed, message};
  if (WIFSIGNALED(end.status))
    return {PrintOutcome::Failed,
            "the print command was ended by signal " + std::to_string(WTERMSIG(end.status))};
  return {PrintOutcome::Failed,
          "the print command ended with status " + std::to_string(WEXITSTATUS(end.status))};
}

}  // namespace

PrintResult ShellPrinter::print_chart(const std::string& file_name) {
  std::string log_name(kErrorLogName);
  // A chart that is itself called "errlog" must survive: its messages go elsewhere.
  if (same_file(file_name, kErrorLogName)) {
    std::string pattern = ".errlog.XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
      return {PrintOutcome::Failed,
              std::string("cannot make a message file: ") + std::strerror(errno)};
    ::close(fd);
    log_name = pattern;
  }
  CommandEnd end = run_print_command(file_name, log_name);
  PrintResult result = judge(end, log_name);
  ::unlink(log_name.c_str());
  return result;
}

}  // namespace quorvel
