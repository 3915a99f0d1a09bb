#include "quorvel/file_replacement.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

const std::string kOlderChart = std::string(8192, 'o');
const std::string kNewChart = std::string(40000, 'n');

// Long contents compared without printing them whole.
::testing::AssertionResult holds(const std::filesystem::path& path, const std::string& bytes) {
  std::string held = testing_support::file_bytes(path);
  if (held == bytes) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << path << " holds " << held.size() << " bytes beginning \"" << held.substr(0, 20)
         << "\", not " << bytes.size() << " beginning \"" << bytes.substr(0, 20) << "\"";
}

class FileReplacement : public ::testing::Test {
 protected:
  testing_support::ScratchFolder folder;
};

TEST_F(FileReplacement, PutsTheBytesIntoANewFileAndNothingElseIntoTheFolder) {
  ASSERT_EQ(replace_file("A140509.BIO", kNewChart).outcome, WriteOutcome::Written);
  EXPECT_TRUE(holds("A140509.BIO", kNewChart));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"A140509.BIO"}));
}

TEST_F(FileReplacement, ReplacesALongerFileWhole) {
  testing_support::put_file("chart", std::string(100000, 'x'));
  ASSERT_EQ(replace_file("chart", kNewChart).outcome, WriteOutcome::Written);
  EXPECT_TRUE(holds("chart", kNewChart));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chart"}));
}

TEST_F(FileReplacement, WritesThroughALinkToTheFileItNames) {
  testing_support::put_file("real", "old");
  fs::create_symlink("real", "link");
  ASSERT_EQ(replace_file("link", kNewChart).outcome, WriteOutcome::Written);
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_TRUE(holds("real", kNewChart));
}

TEST_F(FileReplacement, ReportsAFolderThatDoesNotExistAndLeavesNothingBehind) {
  WriteResult result = replace_file("no/such/A140509.BIO", kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  EXPECT_EQ(result.reason, "No such file or directory");
  EXPECT_TRUE(folder.entries().empty());
}

TEST_F(FileReplacement, ReportsAFolderInPlaceOfTheFile) {
  fs::create_directory("charts");
  WriteResult result = replace_file("charts", kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  EXPECT_EQ(result.reason, "Is a directory");
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"charts"}));
}

TEST_F(FileReplacement, ReportsADeviceThatIsFull) {
  WriteResult result = replace_file("/dev/full", kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  EXPECT_EQ(result.reason, "No space left on device");
}

// A user's file: replaced by a process of another user (root), and by the user in a folder
// that takes no new file from them, on a disk with little or no room left.
class UsersFile : public FileReplacement {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to stand for two users";
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr) GTEST_SKIP() << "no user 'nobody' to stand for the user";
    uid = user->pw_uid;
    gid = user->pw_gid;
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_exec);
  }

  // A disk of 64 KiB with a folder that only root may add to, holding the user's chart.
  void set_up_disk() {
    disk = std::make_unique<testing_support::SmallDisk>(folder.path() / "disk", "64k");
    if (!disk->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk->reason();
    fs::create_directory(disk->path() / "charts");
    chart = disk->path() / "charts" / "chart";
    testing_support::put_file(chart, kOlderChart);
    ASSERT_EQ(::chown(chart.c_str(), uid, gid), 0);
  }

  // replace_file in a child process that runs as the user.
  WriteResult replace_as_user(const fs::path& path, const std::string& bytes) {
    int report[2];
    if (::pipe(report) != 0) return {WriteOutcome::Failed, "no pipe"};
    pid_t child = ::fork();
    if (child == 0) {
      ::close(report[0]);
      if (::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
      WriteResult result = replace_file(path.string(), bytes);
      std::string told = (result.outcome == WriteOutcome::Written ? "W" : "F") + result.reason;
      ssize_t ignored = ::write(report[1], told.data(), told.size());
      (void)ignored;
      ::_exit(0);
    }
    ::close(report[1]);
    std::string told;
    char buffer[256];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
      told.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (told.empty()) return {WriteOutcome::Failed, "the child told nothing"};
    return {told[0] == 'W' ? WriteOutcome::Written : WriteOutcome::Failed, told.substr(1)};
  }

  std::vector<std::string> charts_folder() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(chart.parent_path()))
      names.push_back(entry.path().filename());
    return names;
  }

  uid_t uid = 0;
  gid_t gid = 0;
  std::unique_ptr<testing_support::SmallDisk> disk;
  fs::path chart;
};

TEST_F(UsersFile, AFullDiskLeavesItAsItWasWhereTheFolderTakesNoNewFile) {
  set_up_disk();
  if (IsSkipped()) return;
  disk->fill("filler");
  WriteResult result = replace_as_user(chart, kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  EXPECT_EQ(result.reason, "No space left on device");
  EXPECT_TRUE(holds(chart, kOlderChart));
  EXPECT_EQ(charts_folder(), (std::vector<std::string>{"chart"}));
}

TEST_F(UsersFile, AFullDiskLeavesItAsItWasAndNoTemporaryFileWhereTheFolderTakesOne) {
  set_up_disk();
  if (IsSkipped()) return;
  ASSERT_EQ(::chown(chart.parent_path().c_str(), uid, gid), 0);
  disk->fill("filler");
  WriteResult result = replace_as_user(chart, kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  EXPECT_EQ(result.reason, "No space left on device");
  EXPECT_TRUE(holds(chart, kOlderChart));
  EXPECT_EQ(charts_folder(), (std::vector<std::string>{"chart"}));
}

TEST_F(UsersFile, IsReplacedWholeInPlaceWhereTheFolderTakesNoNewFile) {
  set_up_disk();
  if (IsSkipped()) return;
  for (const std::string& bytes : {kNewChart, std::string("a shorter chart\r\n")}) {
    WriteResult result = replace_as_user(chart, bytes);
    EXPECT_EQ(result.outcome, WriteOutcome::Written) << result.reason;
    EXPECT_TRUE(holds(chart, bytes));
  }
  EXPECT_EQ(charts_folder(), (std::vector<std::string>{"chart"}));
}

TEST_F(UsersFile, KeepsItsOwnerGroupAndModeWhenRootReplacesIt) {
  testing_support::put_file("chart", kOlderChart);
  ASSERT_EQ(::chown("chart", uid, gid), 0);
  ASSERT_EQ(::chmod("chart", 0640), 0);
  ASSERT_EQ(replace_file("chart", kNewChart).outcome, WriteOutcome::Written);
  struct stat replaced {};
  ASSERT_EQ(::stat("chart", &replaced), 0);
  EXPECT_EQ(replaced.st_uid, uid);
  EXPECT_EQ(replaced.st_gid, gid);
  EXPECT_EQ(replaced.st_mode & 07777, 0640u);
  EXPECT_TRUE(holds("chart", kNewChart));
}

}  // namespace
}  // namespace quorvel
