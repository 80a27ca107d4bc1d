/*
 * Checks that StartProgram runs a program directly, reports a failed start as an errno value, and
 * returns without waiting for the program to end. The started programs are small scripts that
 * leave files in a temporary folder, and the tests judge by those files.
 */
#include "platform/process_start.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"
#include "support/viewer_stand_in.h"

namespace tavrin {
namespace {

TEST(StartProgram, PassesEachArgumentVerbatimWithoutAShell) {
  test::TempDir dir;
  test::ViewerStandIn program(dir);
  // Characters a shell would act on arrive as plain text, and nothing is run by them.
  const std::string marker = (dir / "injected").string();
  // The arguments come back one per line, so "two words" on a single line shows it was not split.
  // A shell would have created the marker file through either of the last two.
  ASSERT_EQ(StartProgram(program.program().string(),
                         {"-Tavrin", "two words", "; touch " + marker, "$(touch " + marker + ")"}),
            0);
  EXPECT_EQ(program.ReceivedArguments(),
            "-Tavrin\ntwo words\n; touch " + marker + "\n$(touch " + marker + ")\n");
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(StartProgram, ReportsAMissingOrNonExecutableProgram) {
  test::TempDir dir;
  std::string why;
  // The reason text is optional; when asked for, it must name the program.
  EXPECT_EQ(StartProgram((dir / "no-such-viewer").string(), {"-Tavrin"}, &why), ENOENT);
  EXPECT_NE(why.find("no-such-viewer"), std::string::npos);
  const auto plain = dir.Write("not-a-program", "just text\n");
  EXPECT_EQ(StartProgram(plain.string(), {}), EACCES);
  EXPECT_NE(StartProgram("", {}), 0);
}

TEST(StartProgram, ReturnsWhileTheProgramIsStillRunning) {
  test::TempDir dir;
  const auto go = dir / "go";
  const auto done = dir / "done";
  const auto script = dir.Write("waits", "#!/bin/sh\nwhile [ ! -e '" + go.string() +
                                             "' ]; do sleep 0.01; done\ntouch '" + done.string() + "'\n");
  ::chmod(script.c_str(), 0755);
  ASSERT_EQ(StartProgram(script.string(), {}), 0);
  // Had the start waited for the program, it could never have returned: the program ends only
  // after the go file exists.
  EXPECT_FALSE(std::filesystem::exists(done));
  dir.Write("go", "");
  // Waits up to 1000 times 10 ms, about ten seconds, because the script ends in its own time.
  for (int i = 0; i < 1000 && !std::filesystem::exists(done); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(std::filesystem::exists(done));
}

TEST(StartProgram, TheProgramInheritsNoOpenFileOfThisProcess) {
  test::TempDir dir;
  const int fd = ::open((dir / "open-here").c_str(), O_CREAT | O_WRONLY, 0600);  // no O_CLOEXEC
  ASSERT_GE(fd, 0);
  // A fixed number lets the script know which descriptor to look for. The copy made by dup2 has no
  // close-on-exec flag, so it stays open in the program unless StartProgram sees to it.
  const int high = ::dup2(fd, 57);
  ASSERT_EQ(high, 57);
  const auto report = dir / "fds";
  // The report is written under another name and then renamed, so it is complete as soon as the
  // waiting loop sees it.
  const auto script = dir.Write("lists", "#!/bin/sh\nif [ -e /proc/$$/fd/57 ]; then echo inherited; else echo "
                                             "closed; fi > '" + report.string() + ".tmp' && mv '" +
                                             report.string() + ".tmp' '" + report.string() + "'\n");
  ::chmod(script.c_str(), 0755);
  ASSERT_EQ(StartProgram(script.string(), {}), 0);
  for (int i = 0; i < 1000 && !std::filesystem::exists(report); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(test::TempDir::Read(report), "closed\n");
  ::close(high);
  ::close(fd);
}

}  // namespace
}  // namespace tavrin
