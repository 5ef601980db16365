// The safe save: a replaced file keeps its permissions, the backup holds the
// old bytes, and a save that cannot be made leaves everything as it was,
// without a temporary file.
#include "file_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace velt_tool {
namespace {

namespace fs = std::filesystem;

// Runs real saves in a scratch directory and looks at what is left on disk. SetUp makes the
// directory empty for each test and TearDown deletes it. The tests write a starting file, call the
// save and compare contents, permissions and the number of entries; the count is what would betray
// a forgotten temporary file.
class FileWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture that run at the same time do
    // not share a directory.
    dir_ =
        fs::temp_directory_path() /
        ("velt_file_writer_" +
         std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that ended before TearDown may have left.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static void Write(const std::string& path, const std::string& text) {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // when Write returns.
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts the names directly in the directory, whether files or directories.
  size_t EntryCount() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(FileWriterTest, SaveKeepsModeAndWritesBackup) {
  const std::string path = Path("a.txt");
  Write(path, "old text");
  // Mode 0640 differs from the 0644 a new file commonly gets, so a save that lost the old mode
  // would show.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write |
                            fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(SaveFileSafely(path, "new text", "old text", true, &error))
      << error;
  EXPECT_EQ(Read(path), "new text");
  EXPECT_EQ(Read(path + ".bak"), "old text");
  EXPECT_EQ(
      fs::status(path).permissions() & fs::perms::all,
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntryCount(), 2u);  // no temporary file left
}

TEST_F(FileWriterTest, WithoutBackupOnlyTheFileChanges) {
  const std::string path = Path("a.txt");
  Write(path, "old");
  std::string error;
  ASSERT_TRUE(SaveFileSafely(path, "new", "old", false, &error)) << error;
  EXPECT_EQ(Read(path), "new");
  EXPECT_FALSE(fs::exists(path + ".bak"));
  // Just a.txt: neither a backup nor a temporary file.
  EXPECT_EQ(EntryCount(), 1u);
}

// The first two cases are refused by the test for write access. In the third the file is writable
// and the save stops at the backup, because a directory holds its name.
TEST_F(FileWriterTest, SavesThatCannotBeMadeLeaveEverythingAsItWas) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // path as an argument.
    void (*prepare)(const std::string& path);
  };
  const Case kCases[] = {
      {"file removed", [](const std::string& path) { fs::remove(path); }},
      {"file replaced by a directory",
       [](const std::string& path) {
         fs::remove(path);
         fs::create_directory(path);
       }},
      {"backup name taken by a directory",
       [](const std::string& path) { fs::create_directory(path + ".bak"); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case clears the directory itself.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string path = Path("a.txt");
    Write(path, "old");
    c.prepare(path);
    // Taken after prepare, so the altered state is the baseline: 0, 1 and 2 entries for the three
    // cases. For the first it also shows that a save does not create a missing file.
    const size_t before = EntryCount();
    const bool was_file = fs::is_regular_file(path);
    std::string error;
    EXPECT_FALSE(SaveFileSafely(path, "new", "old", true, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(EntryCount(), before);
    // Only the backup case still has a file whose text can be compared.
    if (was_file) {
      EXPECT_EQ(Read(path), "old");
    }
  }
}

TEST_F(FileWriterTest, StateTellsAChangedFile) {
  const std::string path = Path("a.txt");
  Write(path, "one");
  const FileState first = ReadFileState(path);
  ASSERT_TRUE(first.known);
  EXPECT_TRUE(SameFileState(first, ReadFileState(path)));
  // The new text is 7 bytes against 3, so the states differ by size even if both writes get the
  // same modification time.
  Write(path, "one two");
  EXPECT_FALSE(SameFileState(first, ReadFileState(path)));
  EXPECT_FALSE(ReadFileState(Path("missing")).known);
}

}  // namespace
}  // namespace velt_tool
