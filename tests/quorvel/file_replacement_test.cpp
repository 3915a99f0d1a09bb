// SPDX-License-Identifier: GPL-2.0-or-later
#include "quorvel/file_replacement.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The two charts differ in letter and in length, so a mixed or half-written file cannot pass for
// either. The signal test's limit of 16384 bytes lies between their sizes, 8192 and 40000, and
// together they come to 48192 bytes, less than the 65536 of the 64 KiB disk.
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
  // The tests name files by relative paths and then look for them in this folder, so it has to be
  // the working directory while a test runs. GoogleTest builds a new fixture for each test, which
  // keeps leftovers of one test out of the next one's entries.
  testing_support::ScratchFolder folder;
};

TEST_F(FileReplacement, PutsTheBytesIntoANewFileAndNothingElseIntoTheFolder) {
  ASSERT_EQ(replace_file("A140509.BIO", kNewChart).outcome, WriteOutcome::Written);
  EXPECT_TRUE(holds("A140509.BIO", kNewChart));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"A140509.BIO"}));
}

TEST_F(FileReplacement, ReplacesALongerFileWhole) {
  // Longer than the new chart on purpose: writing 40000 bytes over 100000 without cutting the file
  // would leave 60000 of the old ones at the end.
  testing_support::put_file("chart", std::string(100000, 'x'));
  ASSERT_EQ(replace_file("chart", kNewChart).outcome, WriteOutcome::Written);
  EXPECT_TRUE(holds("chart", kNewChart));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chart"}));
}

TEST_F(FileReplacement, WritesThroughALinkToTheFileItNames) {
  testing_support::put_file("real", "old");
  fs::create_symlink("real", "link");
  ASSERT_EQ(replace_file("link", kNewChart).outcome, WriteOutcome::Written);
  // Renaming a new file onto "link" itself would turn the link into a plain file and leave "real"
  // with its old bytes.
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_TRUE(holds("real", kNewChart));
}

TEST_F(FileReplacement, ReportsAFolderThatDoesNotExistAndLeavesNothingBehind) {
  WriteResult result = replace_file("no/such/A140509.BIO", kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  // The reason is compared with the system's own text for ENOENT, so the wording depends on the C
  // library and its message language.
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
  // Writes to /dev/full fail with ENOSPC, so a failing write is reached without filling a disk.
  // The expected reason can come up only if the bytes go to the device itself rather than into a
  // temporary file beside it.
  WriteResult result = replace_file("/dev/full", kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  EXPECT_EQ(result.reason, "No space left on device");
}

// Every name under the folder, links not followed, as "sub/new.BIO".
std::set<std::string> everything_under(const fs::path& folder) {
  std::set<std::string> names;
  // The iterator lists a link to a folder as one name and does not enter it. With "folder" linked
  // to "real", the files in "real" therefore appear once, under "real/".
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).string());
  return names;
}

struct LinkCase {
  const char* name;
  std::vector<std::string> folders;                        // made first
  // The target is stored as the link's text and is read relative to the folder that holds the
  // link, not to the working directory.
  std::vector<std::pair<std::string, std::string>> links;  // name, what it names
  const char* path;                                        // given to replace_file
  const char* chart_at;                                    // where the bytes land; nullptr: nowhere
  const char* reason = "";                                 // when they land nowhere
};

// GoogleTest finds this by argument lookup and prints the case's name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class Links : public FileReplacement, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Links, AreFollowedToTheFileTheyNameAndStayLinks) {
  const LinkCase& c = GetParam();
  std::set<std::string> expected;
  // create_directory makes a single level, so a case has to list a parent before its child, as
  // "charts" before "charts/sub".
  for (const std::string& name : c.folders) {
    fs::create_directory(name);
    expected.insert(name);
  }
  // The links are made before their targets exist, which symlinks allow; that is how the loop and
  // the links to a file not there yet can be set up.
  for (const auto& [name, target] : c.links) {
    fs::create_symlink(target, name);
    expected.insert(name);
  }
  WriteResult result = replace_file(c.path, kNewChart);
  if (c.chart_at != nullptr) {
    EXPECT_EQ(result.outcome, WriteOutcome::Written) << result.reason;
    EXPECT_TRUE(holds(c.chart_at, kNewChart));
    expected.insert(c.chart_at);
  } else {
    EXPECT_EQ(result.outcome, WriteOutcome::Failed);
    EXPECT_EQ(result.reason, c.reason);
  }
  // is_symlink looks at the link itself without following it, so it also holds for the loop and
  // for a link whose target is missing.
  for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(link.first)) << link.first;
  // The whole tree is compared, so a temporary file left beside the link, beside its target or in
  // a folder between them fails the test.
  EXPECT_EQ(everything_under(folder.path()), expected);
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores. In "through_a_linked_folder", "folder/link" leads to "real/link", whose text
// "sub/new.BIO" counts from "real", so the chart lands in "real/sub/new.BIO".
INSTANTIATE_TEST_SUITE_P(
    Cases, Links,
    ::testing::Values(
        LinkCase{
            "to_a_file_not_there_yet", {"sub"}, {{"link", "sub/new.BIO"}}, "link", "sub/new.BIO"},
        LinkCase{"through_a_second_link_to_a_file_not_there_yet",
                 {"sub"},
                 {{"link", "middle"}, {"middle", "sub/new.BIO"}},
                 "link",
                 "sub/new.BIO"},
        LinkCase{"in_another_folder_relative_to_that_folder",
                 {"charts", "charts/sub"},
                 {{"charts/link", "sub/new.BIO"}},
                 "charts/link",
                 "charts/sub/new.BIO"},
        LinkCase{"through_a_linked_folder",
                 {"real", "real/sub"},
                 {{"folder", "real"}, {"real/link", "sub/new.BIO"}},
                 "folder/link",
                 "real/sub/new.BIO"},
        LinkCase{"into_a_folder_that_does_not_exist",
                 {},
                 {{"link", "none/new.BIO"}},
                 "link",
                 nullptr,
                 "No such file or directory"},
        LinkCase{"in_a_loop",
                 {},
                 {{"link", "other"}, {"other", "link"}},
                 "link",
                 nullptr,
                 "Too many levels of symbolic links"}),
    [](const ::testing::TestParamInfo<LinkCase>& link_info) { return link_info.param.name; });

TEST_F(FileReplacement, FollowsALinkThatNamesItsFileByAFullPath) {
  fs::create_directory("sub");
  // The full path is known only once the scratch folder exists, so this case cannot stand in the
  // table above.
  fs::create_symlink(folder.path() / "sub" / "new.BIO", "link");
  ASSERT_EQ(replace_file("link", kNewChart).outcome, WriteOutcome::Written);
  EXPECT_TRUE(fs::is_symlink("link"));
  EXPECT_TRUE(holds("sub/new.BIO", kNewChart));
}

// A file mounted over another one cannot be renamed over (as /etc/resolv.conf in a
// container); it can be written.
TEST_F(FileReplacement, WritesAFileMountedInPlaceWhereItCannotBeRenamedOver) {
  testing_support::put_file("real", kOlderChart);
  // A file can be bind-mounted only onto a file that is already there, so an empty one serves as
  // the mount point.
  testing_support::put_file("chart", "");
  if (::mount("real", "chart", nullptr, MS_BIND, nullptr) != 0)
    GTEST_SKIP() << "cannot mount a file here: " << std::strerror(errno);
  // The result is kept and judged after the unmount, so that a failed check cannot leave the mount
  // in place.
  WriteResult result = replace_file("chart", kNewChart);
  ::umount2("chart", MNT_DETACH);
  EXPECT_EQ(result.outcome, WriteOutcome::Written) << result.reason;
  // While mounted, "chart" is the same file as "real", so the bytes written through "chart" are
  // looked for in "real".
  EXPECT_TRUE(holds("real", kNewChart));
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chart", "real"}));
}

// A file size limit (ulimit -f) ends the writer with SIGXFSZ in the middle of the chart,
// the one signal that comes at a known moment.
TEST_F(FileReplacement, ASignalThatEndsTheWriterLeavesTheOlderFileAndNoOtherBehind) {
  testing_support::put_file("chart", kOlderChart);
  pid_t child = ::fork();
  if (child == 0) {
    // SIGXFSZ dumps core by default, and a core file in the working directory would show up among
    // the entries checked below.
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    // The older chart is within this limit and the new one is not: the write gets as far as byte
    // 16384 and the attempt to go on raises the signal.
    rlimit small_files{16384, 16384};
    ::setrlimit(RLIMIT_FSIZE, &small_files);
    replace_file("chart", kNewChart);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer exited with " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_TRUE(holds("chart", kOlderChart));
  // Death by a signal runs no destructors, so a named temporary file would still be listed here
  // unless something other than ordinary cleanup had removed it.
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"chart"}));
}

// Stands for a user or for a group, depending on the field: User is the uid or gid of "nobody",
// Root is 0.
enum class Owner { User, Root };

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
    // Mode 0701: the user can pass through the scratch folder to a path below it, but can neither
    // list it nor add files to it.
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::others_exec);
  }

  // A disk of 64 KiB with a folder that only root may add to, holding the user's chart.
  void set_up_disk() {
    disk = std::make_unique<testing_support::SmallDisk>(folder.path() / "disk", "64k");
    // GTEST_SKIP returns from this helper only, so a test that calls it has to check IsSkipped()
    // before it uses the disk or the chart.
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
      // The groups go first, because after setuid the process no longer has the right to change
      // them. Dropping the extra groups keeps root's memberships from opening files to the user.
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(2);
      WriteResult result = replace_file(path.string(), bytes);
      // One letter for the outcome, then the reason, as in "FNo space left on device". A success
      // without a reason still sends "W", so an empty message can only mean that the child did not
      // get as far as reporting.
      std::string told = (result.outcome == WriteOutcome::Written ? "W" : "F") + result.reason;
      ssize_t ignored = ::write(report[1], told.data(), told.size());
      (void)ignored;
      ::_exit(0);
    }
    ::close(report[1]);
    std::string told;
    char buffer[256];
    // The read returns 0 once no write end is open, which is why the parent closes its own copy
    // first; otherwise this loop would wait forever.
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

  uid_t uid_of(Owner owner) const { return owner == Owner::User ? uid : 0; }
  gid_t gid_of(Owner owner) const { return owner == Owner::User ? gid : 0; }

  uid_t uid = 0;
  gid_t gid = 0;
  // Set by set_up_disk alone and null in the other tests. As a member of the derived class it is
  // destroyed before the base's folder, inside which the disk lies.
  std::unique_ptr<testing_support::SmallDisk> disk;
  fs::path chart;
};

struct FullDiskCase {
  const char* name;
  Owner folder_owner;  // the user may add files only to a folder of its own
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDisk : public UsersFile, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDisk, LeavesTheUsersFileAsItWasAndNoOtherFile) {
  set_up_disk();
  if (IsSkipped()) return;
  const Owner owner = GetParam().folder_owner;
  ASSERT_EQ(::chown(chart.parent_path().c_str(), uid_of(owner), gid_of(owner)), 0);
  // Filled last, after the chart is in place and the folder has its owner, so the setup itself
  // does not run out of room.
  disk->fill("filler");
  WriteResult result = replace_as_user(chart, kNewChart);
  EXPECT_EQ(result.outcome, WriteOutcome::Failed);
  EXPECT_EQ(result.reason, "No space left on device");
  // The 40000 new bytes do not fit, and the older chart has to survive that even where the folder
  // admits no temporary file: the lack of room must be found before old bytes are lost.
  EXPECT_TRUE(holds(chart, kOlderChart));
  EXPECT_EQ(charts_folder(), (std::vector<std::string>{"chart"}));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FullDisk,
    ::testing::Values(FullDiskCase{"where_the_folder_takes_no_new_file", Owner::Root},
                      FullDiskCase{"where_the_folder_takes_a_temporary_file", Owner::User}),
    [](const ::testing::TestParamInfo<FullDiskCase>& disk_info) { return disk_info.param.name; });

TEST_F(UsersFile, IsReplacedWholeInPlaceWhereTheFolderTakesNoNewFile) {
  set_up_disk();
  if (IsSkipped()) return;
  // The file first grows from 8192 to 40000 bytes and then shrinks to 17, so a missing cut after
  // the second write would leave a tail of the first chart.
  for (const std::string& bytes : {kNewChart, std::string("a shorter chart\r\n")}) {
    WriteResult result = replace_as_user(chart, bytes);
    EXPECT_EQ(result.outcome, WriteOutcome::Written) << result.reason;
    EXPECT_TRUE(holds(chart, bytes));
  }
  EXPECT_EQ(charts_folder(), (std::vector<std::string>{"chart"}));
}

struct UsersCase {
  const char* name;
  Owner folder_owner;
  mode_t folder_mode;
  Owner file_owner;
  Owner file_group;
  mode_t file_mode;
  WriteOutcome outcome;
  // Compared in the written cases too, so a success has to come with an empty reason.
  const char* reason = "";
};

void PrintTo(const UsersCase& c, std::ostream* os) { *os << c.name; }

// A file the user may or may not write, in a folder that may or may not take new files:
// written where `echo x >file` would write it, and refused as that would be refused; either
// way the file keeps its owner, group and mode and nothing else stays in the folder.
class FilesOfTwoUsers : public UsersFile, public ::testing::WithParamInterface<UsersCase> {};

TEST_P(FilesOfTwoUsers, AreWrittenOrRefusedAsTheShellWouldAndKeepTheirOwner) {
  const UsersCase& c = GetParam();
  fs::path charts = folder.path() / "charts";
  fs::create_directory(charts);
  ASSERT_EQ(::chown(charts.c_str(), uid_of(c.folder_owner), gid_of(c.folder_owner)), 0);
  // The umask trims the mode of a newly made folder, turning 0777 into 0755 under 022, for
  // example; chmod sets the case's mode exactly.
  ASSERT_EQ(::chmod(charts.c_str(), c.folder_mode), 0);
  chart = charts / "chart";
  testing_support::put_file(chart, kOlderChart);
  ASSERT_EQ(::chown(chart.c_str(), uid_of(c.file_owner), gid_of(c.file_group)), 0);
  ASSERT_EQ(::chmod(chart.c_str(), c.file_mode), 0);

  WriteResult result = replace_as_user(chart, kNewChart);
  EXPECT_EQ(result.outcome, c.outcome) << result.reason;
  EXPECT_EQ(result.reason, c.reason);
  EXPECT_TRUE(holds(chart, c.outcome == WriteOutcome::Written ? kNewChart : kOlderChart));
  struct stat after {};
  ASSERT_EQ(::stat(chart.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, uid_of(c.file_owner));
  EXPECT_EQ(after.st_gid, gid_of(c.file_group));
  // The mask drops the file type bits and keeps the permissions with the setuid, setgid and sticky
  // bits.
  EXPECT_EQ(after.st_mode & 07777, c.file_mode);
  EXPECT_EQ(charts_folder(), (std::vector<std::string>{"chart"}));
}

constexpr auto kWritten = WriteOutcome::Written;
constexpr auto kFailed = WriteOutcome::Failed;

// Folder rights alone would give wrong answers here. The user could rename a new file over its own
// 0444 file, or over root's 0644 file in the 0777 folder, yet both must be refused. In the sticky
// folder a rename over root's 0666 file is barred, yet writing into it is allowed. A new file made
// by the user could not be given root's group, so the 0664 case shows whether the group is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilesOfTwoUsers,
    ::testing::Values(UsersCase{"its_own_file", Owner::User, 0755, Owner::User, Owner::User, 0644,
                                kWritten},
                      UsersCase{"its_own_read_only_file", Owner::User, 0755, Owner::User,
                                Owner::User, 0444, kFailed, "Permission denied"},
                      UsersCase{"its_own_file_in_a_group_it_is_not_in", Owner::User, 0755,
                                Owner::User, Owner::Root, 0664, kWritten},
                      UsersCase{"another_users_file_in_a_world_writable_folder", Owner::Root, 0777,
                                Owner::Root, Owner::Root, 0644, kFailed, "Permission denied"},
                      UsersCase{"another_users_file_in_a_sticky_folder", Owner::Root, 01777,
                                Owner::Root, Owner::Root, 0644, kFailed, "Permission denied"},
                      UsersCase{"another_users_file_it_may_write_in_a_world_writable_folder",
                                Owner::Root, 0777, Owner::Root, Owner::Root, 0666, kWritten},
                      UsersCase{"another_users_file_it_may_write_in_a_sticky_folder", Owner::Root,
                                01777, Owner::Root, Owner::Root, 0666, kWritten}),
    [](const ::testing::TestParamInfo<UsersCase>& users_info) { return users_info.param.name; });

// Here root does the replacing in the test process itself. A new file made by root would belong to
// root, so the user's ids and the mode 0640 have to be carried over if one takes the chart's
// place.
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
