// POSIX file modes across atomic replaces: temporary files are owner-only
// while written, and the dictionary they become must not stay that way.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/file_system.h"

namespace velt {
namespace {

mode_t ModeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(FileReplacePosix, NewFileGetsTheUmaskModeAndOldFileKeepsItsMode) {
  char dir_template[] = "/tmp/velt-mode-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const std::string dir = std::string(dir_template) + "/";
  const mode_t old_mask = umask(027);
  struct Case {
    bool target_exists;
    mode_t target_mode;
    mode_t expected;
  } cases[] = {
      {false, 0, 0640},    // 0666 less the umask 027
      {true, 0644, 0644},  // a shared dictionary stays shared
      {true, 0600, 0600},  // a private one stays private
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string target = dir + "dict.tlx";
    unlink(target.c_str());
    if (c.target_exists) {
      FileHandle file = File_Create(target.c_str());
      ASSERT_NE(file, kNoFile);
      File_Close(file);
      ASSERT_EQ(chmod(target.c_str(), c.target_mode), 0);
    }
    char temp[516];
    FileHandle file = File_CreateTemp(dir.c_str(), temp, sizeof temp);
    ASSERT_NE(file, kNoFile);
    File_Close(file);
    EXPECT_EQ(ModeOf(temp), 0600u);
    ASSERT_EQ(File_Replace(temp, target.c_str()), 0);
    EXPECT_EQ(ModeOf(target), c.expected);
    unlink(target.c_str());
  }
  umask(old_mask);
  rmdir(dir_template);
}

}  // namespace
}  // namespace velt
