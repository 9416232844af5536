// Opening a picture with the desktop's opener: the path reaches it as one argument, whatever it holds,
// and a failure is reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "apps/mosaro-browse/opener.h"
#include "fake_opener.h"
#include "test_pictures.h"

namespace browse {
namespace {

// Waits for the opener's children to end and reaps them through poll().
std::vector<std::string> poll_until_done(Opener& opener) {
  std::vector<std::string> failures;
  // Gives up after 500 rounds of 10 ms, about five seconds, so a stuck child cannot hang the test.
  for (int i = 0; i < 500 && opener.running(); ++i) {
    auto more = opener.poll();
    failures.insert(failures.end(), more.begin(), more.end());
    if (opener.running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return failures;
}

TEST(Opener, PathIsOneArgumentNeverSeenByAShell) {
  host_test::TempFolder dir;
  const std::string log = dir.file("args");
  Opener opener(browse_test::make_fake_opener(dir.path(), log));
  const std::string hostile[] = {
      dir.file("holiday photo.jpg"),
      dir.file("$(touch pwned); `touch pwned2` 'q' \"d\" ; | & > out.jpg"),
      dir.file("*.jpg"),
  };
  for (const std::string& path : hostile) {
    ASSERT_TRUE(opener.open(path).ok());
    // Waiting for each child before opening the next path keeps the log in the order of the array.
    EXPECT_TRUE(poll_until_done(opener).empty());
  }
  // A path split at its blank would show up here as two lines instead of one.
  EXPECT_EQ(browse_test::read_lines(log), std::vector<std::string>(std::begin(hostile), std::end(hostile)));
  // A shell would have run touch in the working directory, hence the relative name.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("out.jpg")));
}

TEST(Opener, LeadingDashIsNotAnOption) {
  // The prefix names the same file but no longer begins with a dash; an absolute path begins with
  // a slash and stays unchanged.
  EXPECT_EQ(opener_argument("-rf.jpg"), "./-rf.jpg");
  EXPECT_EQ(opener_argument("/pics/-a.jpg"), "/pics/-a.jpg");
}

TEST(Opener, ProgramFromTheEnvironment) {
  ::setenv("MOSARO_OPENER", "/opt/my-opener", 1);
  EXPECT_EQ(Opener().program(), "/opt/my-opener");
  ::unsetenv("MOSARO_OPENER");
  EXPECT_EQ(Opener().program(), "xdg-open");
}

TEST(Opener, FailuresAreReported) {
  host_test::TempFolder dir;
  Opener missing(dir.file("no-such-opener"));
  const auto started = missing.open(dir.file("a.jpg"));
  // A program that cannot be started is reported by open() itself.
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().message.find("a.jpg"), std::string::npos);

  Opener failing(browse_test::make_fake_opener(dir.path(), dir.file("log"), 4));
  ASSERT_TRUE(failing.open(dir.file("b.jpg")).ok());
  // Here the start succeeds and the script ends with status 4 later, so the failure arrives
  // through poll().
  const auto failures = poll_until_done(failing);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("b.jpg"), std::string::npos);
  EXPECT_NE(failures[0].find("exit status 4"), std::string::npos);

  // An empty path is refused at once, even though the opener program exists.
  EXPECT_FALSE(failing.open("").ok());
}

}  // namespace
}  // namespace browse
