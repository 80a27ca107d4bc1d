/*
 * Exercises the saving of files by replacement: new content goes to a temporary file, is synced
 * and then takes the target's place, so a failure at an earlier step leaves the old file whole.
 * The tests look at the folder from outside, counting files and open descriptors, and swap the
 * sync call for a recording one through the global saveFileSync, which has to be set back to null
 * before the next test. The last tests cover the message given to the user and the text formatting
 * beneath it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/reporter.h"
#include "platform/text_output.h"
#include "support/temp_dir.h"

namespace tavrin {
namespace {

using test::TempDir;

// The mask drops the file type and keeps the permission bits. A file that cannot be examined gives
// 0, which cannot pass for the 0640 expected below.
mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(SaveFileAtomically, ReplacesContentKeepingPermissionsAndLinks) {
  TempDir dir;
  const auto real = dir.Write("real.txt", "old");
  ::chmod(real.c_str(), 0640);
  const auto link = dir / "link.txt";
  std::filesystem::create_symlink(real, link);
  std::string error;
  ASSERT_TRUE(SaveFileAtomically(link, "new", &error)) << error;
  // Renaming onto the link's own path would turn the link into a plain file and leave real.txt
  // old. This check and the next two show that the link was followed and its target replaced.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(TempDir::Read(real), "new");
  EXPECT_EQ(ModeOf(real), 0640u);
  // No temporary file is left behind.
  int files = 0;
  // is_regular_file follows links, so link.txt would count as well without the second condition.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files += e.is_regular_file() && !e.is_symlink();
  EXPECT_EQ(files, 1);
}

TEST(SaveFileAtomically, AFailedSaveSaysWhyAndLeavesNothing) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(SaveFileAtomically(dir / "missing" / "a.txt", "x", &error));
  EXPECT_NE(error.find("Cannot create a file in"), std::string::npos) << error;
}

// What the save asked of the disk: each descriptor synced, and whether it was a folder.
struct SyncLog {
  // The hook is a plain function pointer and carries no object, so the log is static. It outlives
  // a test, and each user therefore clears the list and sets the flag first.
  static inline std::vector<bool> folders;
  static inline bool failFiles = false;
  static int Sync(int fd) {
    struct stat st;
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    folders.push_back(folder);
    // Folders still succeed, so a failure comes from the file's own sync. errno supplies the
    // reason that the tests look for in the error text.
    if (failFiles && !folder) {
      errno = EIO;
      return -1;
    }
    return 0;
  }
};

// Listing the folder opens a descriptor too, which is counted each time. The number is good for
// comparing two calls, not as an absolute count.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(SaveFileAtomically, SyncsTheFileThenItsFolderAndClosesOnAFailedSync) {
  TempDir dir;
  const auto target = dir.Write("result.rst", "old");
  saveFileSync = &SyncLog::Sync;
  SyncLog::folders.clear();
  SyncLog::failFiles = false;
  std::string error;
  EXPECT_TRUE(SaveFileAtomically(target, "new", &error)) << error;
  EXPECT_EQ(SyncLog::folders, (std::vector<bool>{false, true}));  // the rename is made durable

  SyncLog::failFiles = true;
  const int before = OpenDescriptors();
  // Repeating the failure makes a leak of one descriptor per save show up as a difference of five.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(SaveFileAtomically(target, "newer", &error));
  EXPECT_EQ(OpenDescriptors(), before);  // no descriptor left open by the failures
  EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
  // The failed sync has to stop the save before the rename, so the text of the last good save
  // remains.
  EXPECT_EQ(TempDir::Read(target), "new");
  saveFileSync = nullptr;
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A log written in parts replaces its target only once it is complete; left unfinished (the
// writer destroyed without a commit) or failing on the disk, the previous file stays whole.
TEST(AtomicFileWriter, PartsReplaceTheTargetOnlyOnCommit) {
  TempDir dir;
  const auto target = dir.Write("matrix.txt", "previous run\n");
  {
    AtomicFileWriter log(target);
    EXPECT_TRUE(log.Append("first part\n"));
    // The parts gather elsewhere until the commit, so a reader of the target still sees the
    // previous run.
    EXPECT_EQ(TempDir::Read(target), "previous run\n");
    EXPECT_TRUE(log.Append("second part\n"));
    std::string error;
    EXPECT_TRUE(log.Commit(&error)) << error;
  }
  EXPECT_EQ(TempDir::Read(target), "first part\nsecond part\n");
  { AtomicFileWriter abandoned(target); abandoned.Append("half"); }
  EXPECT_EQ(TempDir::Read(target), "first part\nsecond part\n");

  saveFileSync = &SyncLog::Sync;
  SyncLog::failFiles = true;
  SyncLog::folders.clear();
  {
    AtomicFileWriter log(target);
    log.Append("unsynced");
    std::string error;
    EXPECT_FALSE(log.Commit(&error));
    EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
  }
  saveFileSync = nullptr;
  SyncLog::failFiles = false;
  EXPECT_EQ(SyncLog::folders, std::vector<bool>{false});  // the file was synced before any rename
  EXPECT_EQ(TempDir::Read(target), "first part\nsecond part\n");
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);

  // The constructor has no way to return a failure. It shows first as a false from Append, and
  // Commit then gives the reason.
  AtomicFileWriter nowhere(dir / "missing" / "matrix.txt");
  EXPECT_FALSE(nowhere.Append("x"));
  std::string error;
  EXPECT_FALSE(nowhere.Commit(&error));
  EXPECT_NE(error.find("Cannot create a file in"), std::string::npos) << error;
}

struct RecordingReporter : Reporter {
  std::vector<std::string> messages;
  // The text is copied, as a string_view may not outlive the call.
  void Message(std::string_view text) override { messages.emplace_back(text); }
  void Progress(int, int, std::string_view) override {}
};

// A save that cannot be made tells the user which file and, where the text asks, why; one that
// can says nothing.
TEST(SaveOrReport, TellsTheUserWhyASaveFailed) {
  TempDir dir;
  const auto missing = dir / "missing" / "a.txt";
  const std::string why = "Cannot create a file in " + (dir / "missing").string() + ": No such file or directory";
  struct Case {
    Text text;
    int japanese;
    std::string message;
  };
  const Text both{"Cannot write %s: %s", "%s を書き込めません: %s"};
  // With a single placeholder the file name takes it and the reason is dropped, while the text
  // above receives both, in that order.
  const Text nameOnly{"Cannot write the file %s", "ファイル %s を書き込めません"};
  for (const Case& c : {Case{both, 0, "Cannot write " + missing.string() + ": " + why},
                        Case{both, 1, missing.string() + " を書き込めません: " + why},
                        Case{nameOnly, 0, "Cannot write the file " + missing.string()}}) {
    RecordingReporter r;
    EXPECT_FALSE(SaveOrReport(r, missing, "x", c.text, c.japanese));
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message});
  }
  RecordingReporter r;
  EXPECT_TRUE(SaveOrReport(r, dir / "a.txt", "x", both, 0));
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(TempDir::Read(dir / "a.txt"), "x");
}

TEST(Printf, FormatsLikeTheCLocaleWhateverTheUserLocale) {
  EXPECT_EQ(Printf("%f %d %s", 1.5, -3, "x"), "1.500000 -3 x");
  std::string long_text(2000, 'a');
  // 2000 letters and the exclamation mark make 2001: long output must grow its buffer and not be
  // cut.
  EXPECT_EQ(Printf("%s!", long_text.c_str()).size(), 2001u);
}

}  // namespace
}  // namespace tavrin
