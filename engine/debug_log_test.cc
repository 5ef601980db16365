// The diagnostic log: banner lines, switching on and off, the cut of long
// names, and the ctime date layout.
#include "engine/debug_log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/local_time.h"
#include "velt.h"

namespace velt {
namespace {

namespace fs = std::filesystem;

// Shapes of log text: '#' stands for a digit, '@' for a letter, '~' for a
// digit or a blank; every other character stands for itself.
const char kTime[] = "##:##:## ";
// The day is '~' because the ctime layout pads a one-digit day with a blank ("Jan  3"). The line
// break belongs to the layout, so whatever a shape appends after it starts on a new line.
const char kDate[] = "@@@ @@@ ~# ##:##:## ####\n";

// The date brings its own line break, so the "\n" after it makes an empty line between the start
// line and the revision line.
std::string Started() {
  return std::string(kTime) + "Debugging started at " + kDate + "\n" + kTime +
         "Marlo $Revision: 5.12 $\n";
}
// As in Started, the extra "\n" after the date means the stopped line is followed by an empty one.
std::string Stopped() {
  return std::string(kTime) + "Debugging stopped at " + kDate + "\n";
}

class DebugLogTest : public ::testing::Test {
 protected:
  // A random directory name keeps runs on the same machine from reading each other's logs.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velt_log_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The log's file name outlives a test, so it is cleared before the directory goes. The empty
    // name does this without writing a stopped line, which null would do.
    VELT_SetDebugFile("");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string PathOf(const char* name) const { return (dir_ / name).string(); }

  static std::string Read(const std::string& path) {
    std::ifstream in(path);  // text mode: line ends read back as "\n"
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Equal lengths are checked first, so shape[i] stays in range and no text may follow the shape.
  // The cast to unsigned char matters because isdigit and isalpha are undefined for negative
  // values. For example "09:08:07 " fits kTime, while "9:08:07 " fails on its length.
  static bool Matches(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      const bool ok = shape[i] == '#'   ? std::isdigit(c) != 0
                      : shape[i] == '@' ? std::isalpha(c) != 0
                      : shape[i] == '~' ? c == ' ' || std::isdigit(c) != 0
                                        : text[i] == shape[i];
      if (!ok) return false;
    }
    return true;
  }

  fs::path dir_;
};

TEST_F(DebugLogTest, NewFileStartsWithBanner) {
  std::string path = PathOf("a.log");
  VELT_SetDebugFile(path.c_str());
  DebugLog("VELT_CheckWord: bad session id %hd", static_cast<int16_t>(-1));
  EXPECT_TRUE(Matches(
      Read(path), Started() + kTime + "VELT_CheckWord: bad session id -1\n"))
      << Read(path);
}

TEST_F(DebugLogTest, StopWritesStoppedLineThenNothingMore) {
  std::string path = PathOf("a.log");
  VELT_SetDebugFile(path.c_str());
  VELT_SetDebugFile(nullptr);
  DebugLog("after stop");
  VELT_SetDebugFile(nullptr);  // already off: no second stopped line
  EXPECT_TRUE(Matches(Read(path), Started() + Stopped())) << Read(path);
}

TEST_F(DebugLogTest, EmptyNameSwitchesOffWithoutLine) {
  std::string path = PathOf("a.log");
  VELT_SetDebugFile(path.c_str());
  VELT_SetDebugFile("");
  DebugLog("after switch-off");
  EXPECT_TRUE(Matches(Read(path), Started())) << Read(path);
}

TEST_F(DebugLogTest, NewNameMovesLogAndLeavesOldFileAlone) {
  std::string first = PathOf("first.log");
  std::string second = PathOf("second.log");
  VELT_SetDebugFile(first.c_str());
  VELT_SetDebugFile(second.c_str());
  DebugLog("to second");
  // The first file holds just the banner: moving to another name writes no stopped line to the old
  // one.
  EXPECT_TRUE(Matches(Read(first), Started())) << Read(first);
  EXPECT_TRUE(Matches(Read(second), Started() + kTime + "to second\n"))
      << Read(second);
}

TEST_F(DebugLogTest, NoFileIsWrittenWhileLogIsOff) {
  fs::path old_dir = fs::current_path();
  // Inside the empty dir_, a file created under a relative name would show up in the final check.
  // The old directory is restored before that check, so the process is not left in a directory
  // that TearDown removes.
  fs::current_path(dir_);
  DebugLog("VELT_GetOption: bad session id %hd", static_cast<int16_t>(-1));
  VELT_SetDebugFile(nullptr);
  DebugLog("still off");
  fs::current_path(old_dir);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DebugLogTest, UnwritableFileIsSilentlySkipped) {
  std::string path = PathOf("missing-dir/a.log");
  // Opening fails because the parent directory does not exist, and the log does not create it.
  VELT_SetDebugFile(path.c_str());
  DebugLog("lost line");
  EXPECT_FALSE(fs::exists(dir_ / "missing-dir"));
}

TEST_F(DebugLogTest, LongNameIsCutTo515Characters) {
  // "<dir>/././.../cut.log" of exactly 515 characters, then 85 more.
  std::string prefix = dir_.string() + "/";
  std::string name = "cut.log";
  // Each "./" adds two characters, so the gap to fill must be even; one more letter in the name
  // fixes an odd gap. With a 31-character prefix, 515 - 31 - 7 = 477 is odd, and "cut.logs" makes
  // it 476.
  if ((kPathSize - 1 - prefix.size() - name.size()) % 2 != 0) name = "cut.logs";
  std::string path = prefix;
  while (path.size() + name.size() < kPathSize - 1) path += "./";
  path += name;
  ASSERT_EQ(path.size(), static_cast<size_t>(kPathSize - 1));
  // The name given has 600 characters. Cut anywhere but at 515, it would name another file and the
  // read below would come back empty.
  std::string given = path + std::string(85, 'x');
  VELT_SetDebugFile(given.c_str());
  // "./" steps stay in the same directory, so the short path reaches the same file.
  EXPECT_TRUE(Matches(Read(PathOf(name.c_str())), Started()));
}

// The fields run year, month from 1, day, weekday from 0 for Sunday, hour, minute, second. The
// cases cover a two-digit day, a blank-padded day at midnight and zero-padded time fields.
TEST(FormatCTimeTest, MatchesCtimeLayout) {
  struct {
    LocalTime time;
    const char* expected;
  } const kCases[] = {
      {{2026, 12, 18, 5, 20, 35, 28}, "Fri Dec 18 20:35:28 2026\n"},
      {{2027, 1, 3, 0, 0, 0, 5}, "Sun Jan  3 00:00:05 2027\n"},
      {{1999, 7, 31, 6, 9, 8, 7}, "Sat Jul 31 09:08:07 1999\n"},
  };
  for (const auto& c : kCases) {
    char out[kCTimeSize];
    EXPECT_STREQ(FormatCTime(c.time, out), c.expected);
  }
}

}  // namespace
}  // namespace velt
