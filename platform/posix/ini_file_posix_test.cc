// The POSIX INI reader and writer: what reads find, that a write changes one
// line and nothing else, that files which cannot be read are neither read
// nor replaced, and that concurrent writers lose no key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini_file.h"

namespace velt {
namespace {

// No test file stores this text as a value, so getting it back means the lookup found nothing. A
// key that is there with an empty value reads as "" instead.
constexpr char kDefault[] = "(default)";

// Binary mode passes CR, LF and NUL bytes through as given, and truncation drops what an earlier
// table row wrote. A failed ASSERT here returns only from this helper, while the calling test runs
// on.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string Read(const std::string& file, const char* section, const char* key,
                 int32_t size = 512) {
  // The buffer holds no zero byte at first, so the terminator that strlen finds below must have
  // been stored by the reader itself.
  std::vector<char> out(static_cast<size_t>(size) + 1, '#');
  const int32_t n =
      Ini_ReadString(file.c_str(), section, key, kDefault, out.data(), size);
  // The returned count is the length of what was stored, after any cut and without the terminator.
  // A long value beginning "word0word1" read with size 11 must return 10.
  EXPECT_EQ(n, static_cast<int32_t>(strlen(out.data())));
  return std::string(out.data());
}

// Uses lstat so that a symbolic link is reported as the link itself. The link test relies on this
// to see that a write did not turn the link into a plain file.
struct stat StatOf(const std::string& path) {
  struct stat info = {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Names in dir, to prove that nothing was created or left behind.
std::set<std::string> Listing(const std::string& dir) {
  // Subdirectories are listed by name but not entered. The set sorts the names, so two listings
  // compare equal whatever order the directory returns them in.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Runs body in a child process and returns its exit status. When we are
// root, the child runs as "nobody", so that file permissions apply to it.
int InChild(const std::function<int()>& body, bool as_other_user) {
  // The child works on a copy of the parent's memory, so test failures recorded there would be
  // lost. The body therefore reports through small exit codes that the caller checks.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group has to go first: after setuid gives up root, the process may no longer change its
    // group. Status 99 tells a failed switch apart from the codes a body returns.
    if (as_other_user && geteuid() == 0 &&
        (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(99);
    }
    // Leaves at once, without running exit handlers or flushing stdio buffers inherited from the
    // parent, and never returns into the test runner.
    _exit(body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  // A child that exits gives its own code, and one ended by a signal gives 128 plus the signal, so
  // SIGKILL (9) reads as 137. A failed fork or wait gives -1 above.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Gives each test its own temporary directory. file_ is only a path in it: SetUp creates no file,
// so a test starts with the INI file missing until it writes one.
class IniFilePosix : public testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/velt-ini-XXXXXX";
    // mkdtemp writes the chosen name over the X characters, so it needs a local array it can
    // modify. The directory starts with mode 0700, which the chmod below opens up.
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    // Lets the child of InChild, as another user, into the directory.
    chmod(dir_.c_str(), 0755);
    file_ = dir_ + "/velt.ini";
    // The umask belongs to the whole process. Fixing it at 022 makes the expected modes, such as
    // 0755 for new directories, independent of the caller's environment; TearDown puts the old
    // value back.
    old_umask_ = umask(022);
  }
  void TearDown() override {
    umask(old_umask_);
    // With an error code argument, remove_all reports failure there instead of throwing out of
    // TearDown.
    std::error_code error;
    std::filesystem::remove_all(dir_, error);
  }

  std::string dir_;
  std::string file_;
  mode_t old_umask_ = 0;
};

TEST_F(IniFilePosix, ReadsFindTheFirstMatchingSectionAndKey) {
  // Each row is a whole file plus one lookup. The French names are split into adjacent literals
  // because a hex escape takes in every hex digit that follows: in "\xE7ais" the "a" would become
  // part of the escape.
  const struct {
    const char* what;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;
  } kCases[] = {
      {"names ignore ASCII case", "[velt user]\nSPELLING=1\n", "VELT User",
       "Spelling", "1"},
      {"first section wins", "[A]\nx=1\n[a]\nx=2\n", "A", "x", "1"},
      {"later section of the name is not read", "[A]\nx=1\n[a]\ny=3\n", "A",
       "y", kDefault},
      {"first key wins", "[A]\nx=1\nX=2\n", "a", "x", "1"},
      {"blanks around names and values", "  [  A  ]  \n \t x  =  one two \t\n",
       "A", "x", "one two"},
      {"requested names are trimmed too", "[A]\nx=1\n", " A ", " x ", "1"},
      {"quoted value", "[A]\nx = \" padded \" \n", "A", "x", " padded "},
      {"one quote stays", "[A]\nx=\"half\n", "A", "x", "\"half"},
      {"quotes inside stay", "[A]\nx=say \"hi\"\n", "A", "x", "say \"hi\""},
      {"empty quotes", "[A]\nx=\"\"\n", "A", "x", ""},
      {"empty value is a value", "[A]\nx=\n", "A", "x", ""},
      {"value holds '='", "[A]\nx=a=b\n", "A", "x", "a=b"},
      {"comment lines", "[A]\n;x=1\n#x=2\n  ; x=3\nx=4\n", "A", "x", "4"},
      {"no comments after a value", "[A]\nx=1 ; note\n", "A", "x", "1 ; note"},
      {"lines before any section", "x=1\n[A]\n", "A", "x", kDefault},
      {"malformed lines", "[A]\ngarbage\n[broken\n=1\nx=1\n", "A", "x", "1"},
      {"key without name is none", "[A]\n=1\n", "A", "", kDefault},
      {"a section name is whole", "[VELT User]\nx=1\n", "VELT", "x", kDefault},
      {"key of the next section", "[A]\n[B]\nx=1\n", "A", "x", kDefault},
      {"text after the header", "[A] ; about A\nx=1\n", "A", "x", "1"},
      {"empty section name", "[]\nx=1\n", "", "x", "1"},
      {"CR LF lines", "[A]\r\nx=1\r\ny=2\r\n", "A", "y", "2"},
      {"mixed line ends", "[A]\r\nx=1\ny=2\r\nz=3\n", "A", "z", "3"},
      {"no final line end", "[A]\nx=last", "A", "x", "last"},
      {"CR without LF at the end", "[A]\r\nx=last\r", "A", "x", "last"},
      {"UTF-8 mark before the first header", "\xEF\xBB\xBF[A]\nx=1\n", "A", "x",
       "1"},
      {"Windows-1252 bytes match exactly",
       "[Fran\xE7"
       "ais]\nx=\xE9t\xE9\n",
       "Fran\xE7"
       "ais",
       "x", "\xE9t\xE9"},
      {"no case folding beyond ASCII",
       "[FRAN\xC7"
       "AIS]\nx=1\n",
       "fran\xE7"
       "ais",
       "x", kDefault},
      {"empty file", "", "A", "x", kDefault},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file_, c.text);
    EXPECT_EQ(Read(file_, c.section, c.key), c.expected);
  }
}

// The size counts the terminator, so size 4 leaves room for three characters of "(default)" and
// gives "(de" with a return of 3. Size 7 is the smallest that holds all of "abcdef".
TEST_F(IniFilePosix, ReadCutsValueOrDefaultToSizeMinusOne) {
  WriteBytes(file_, "[A]\nx=abcdef\n");
  const struct {
    const char* key;  // "x" is in the file, "y" gives the default
    int32_t size;
    const char* expected;
  } kCases[] = {
      {"x", 1, ""},       {"x", 2, "a"},        {"x", 6, "abcde"},
      {"x", 7, "abcdef"}, {"x", 100, "abcdef"}, {"y", 4, "(de"},
      {"y", 1, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.size);
    char out[128];
    // The fill makes stray writes visible. Only bytes from index size onward are checked later;
    // those between the terminator and size are not.
    memset(out, '#', sizeof out);
    const int32_t n =
        Ini_ReadString(file_.c_str(), "A", c.key, kDefault, out, c.size);
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(n, static_cast<int32_t>(strlen(c.expected)));
    // Nothing past the caller's size is touched.
    for (size_t i = static_cast<size_t>(c.size); i < sizeof out; ++i) {
      ASSERT_EQ(out[i], '#') << i;
    }
  }
}

// With no room even for a terminator, the buffer must stay as it was. INT32_MIN is included
// because computing size - 1 from it would overflow, so the range has to be checked before any
// such arithmetic.
TEST_F(IniFilePosix, SizeBelowOneWritesNothing) {
  WriteBytes(file_, "[A]\nx=abc\n");
  for (int32_t size : {0, -1, INT32_MIN}) {
    char out[8];
    memset(out, '#', sizeof out);
    EXPECT_EQ(Ini_ReadString(file_.c_str(), "A", "x", kDefault, out, size), 0);
    EXPECT_EQ(std::string(out, sizeof out), std::string(8, '#'));
  }
}

// file_ was never created, so the result comes from the default, which is the same array as the
// output. Size 5 keeps four characters and the terminator: "fallback" becomes "fall". Clearing the
// output before copying the default would lose it.
TEST_F(IniFilePosix, DefaultMayShareTheOutputBuffer) {
  char buffer[16] = "fallback";
  EXPECT_EQ(Ini_ReadString(file_.c_str(), "A", "x", buffer, buffer, 5), 4);
  EXPECT_STREQ(buffer, "fall");
}

TEST_F(IniFilePosix, FilesThatCannotBeReadGiveTheDefault) {
  // The wanted key stands at the very top, followed by filler to just over 5 MiB. A reader that
  // parsed only the first part of such a file would return "1" and fail the test.
  const std::string big_lines = [] {
    std::string text = "[A]\nx=1\n";
    while (text.size() <= (5u << 20)) text += "filler=0123456789abcdef\n";
    return text;
  }();
  // Each maker runs inside the loop, not while the table is built, and uses a name of its own,
  // because the files of earlier rows stay in the directory.
  const struct {
    const char* what;
    std::function<std::string(const std::string& dir)> make;  // the path
  } kCases[] = {
      {"missing file", [](const std::string& d) { return d + "/none.ini"; }},
      {"missing directory",
       [](const std::string& d) { return d + "/no/such/dir/velt.ini"; }},
      {"a directory",
       [](const std::string& d) {
         mkdir((d + "/sub.ini").c_str(), 0755);
         return d + "/sub.ini";
       }},
      {"a FIFO without writer",
       [](const std::string& d) {
         // An ordinary blocking open for reading waits here until a writer appears, so a reader
         // without a guard would hang the test rather than fail it.
         mkfifo((d + "/fifo.ini").c_str(), 0644);
         return d + "/fifo.ini";
       }},
      {"an endless device", [](const std::string&) { return "/dev/zero"; }},
      {"NUL bytes",
       [](const std::string& d) {
         // The length is given because a string built from the bare literal would stop at the
         // first NUL. The 11 bytes are the ten spelled out plus the literal's own terminator.
         WriteBytes(d + "/nul.ini", std::string("[A]\nx=1\n\0\n", 11));
         return d + "/nul.ini";
       }},
      {"UTF-16 text",
       [](const std::string& d) {
         // A little-endian byte order mark, then characters whose second byte is zero, ten bytes
         // in all. The text therefore contains NULs, as UTF-16 text in ASCII characters does.
         WriteBytes(d + "/u16.ini", std::string("\xFF\xFE[\0A\0]\0\n\0", 10));
         return d + "/u16.ini";
       }},
      {"larger than any profile",
       [&](const std::string& d) {
         WriteBytes(d + "/big.ini", big_lines);
         return d + "/big.ini";
       }},
      {"dangling link",
       [](const std::string& d) {
         symlink("nowhere.ini", (d + "/link.ini").c_str());
         return d + "/link.ini";
       }},
      {"path through a file",
       [](const std::string& d) {
         WriteBytes(d + "/plain", "[A]\nx=1\n");
         return d + "/plain/velt.ini";
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make(dir_);
    // Taken after the maker has run, so that its files count as already present and only what the
    // read itself creates can make a difference.
    const std::set<std::string> before = Listing(dir_);
    EXPECT_EQ(Read(path, "A", "x"), kDefault);
    // A read creates nothing, not even a lock file.
    EXPECT_EQ(Listing(dir_), before);
  }
}

// Checks that a write gives up when it cannot read the old text. Treating the unreadable file as
// empty would replace it with just the new key and lose the rest.
TEST_F(IniFilePosix, UnreadableFileGivesTheDefaultAndIsNotReplaced) {
  const std::string text = "[A]\nx=1\n; keep me\n";
  WriteBytes(file_, text);
  // Mode 0 shuts out the owner too, so the test also works when it is not run as root. Root would
  // ignore the mode, which is why the child changes user.
  ASSERT_EQ(chmod(file_.c_str(), 0), 0);
  // Renaming over a file needs write permission on the directory, not on the file. With 0777 the
  // child could replace the file, so the refusal has to come from the writer itself.
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);  // the child may write here
  // Replacing a file by rename puts another inode under the name, so an unchanged number shows
  // that the file was not swapped, even for one with equal bytes.
  const ino_t inode = StatOf(file_).st_ino;
  const int status = InChild(
      [&] {
        char out[32];
        Ini_ReadString(file_.c_str(), "A", "x", kDefault, out, sizeof out);
        if (strcmp(out, kDefault) != 0) return 1;
        return Ini_WriteString(file_.c_str(), "A", "y", "2") ? 2 : 0;
      },
      /*as_other_user=*/true);
  EXPECT_EQ(status, 0) << "1: read the file, 2: wrote over it";
  EXPECT_EQ(StatOf(file_).st_ino, inode);
  chmod(file_.c_str(), 0644);
  EXPECT_EQ(ReadBytes(file_), text);
}

TEST_F(IniFilePosix, WriteChangesOnlyTheOneLine) {
  // A new key goes after the last line of its section that is not blank, and comments count as
  // such lines. A replaced line keeps its own line end, or its lack of one. An added line takes
  // the file's first line end: "[A]\nx=1\r\n" gains "k=v\n".
  const struct {
    const char* what;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  } kCases[] = {
      {"value replaced, key keeps its spelling and blanks",
       "; head\n[A]\n  Key = old\nz=9\n", "a", "key", "new",
       "; head\n[A]\n  Key = new\nz=9\n"},
      {"key added before the section's trailing blank lines",
       "[A]\nx=1\n\n\n[B]\ny=2\n", "A", "k", "v",
       "[A]\nx=1\nk=v\n\n\n[B]\ny=2\n"},
      {"key added to an empty section", "[A]\n[B]\n", "A", "k", "v",
       "[A]\nk=v\n[B]\n"},
      {"key added after a last line without line end", "[A]\nx=1", "A", "k",
       "v", "[A]\nx=1\nk=v\n"},
      {"section appended", "[A]\nx=1\n", "B", "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
      {"section appended after a last line without line end", "[A]\nx=1", "B",
       "k", "v", "[A]\nx=1\n[B]\nk=v\n"},
      {"empty file", "", "VELT User", "k", "v", "[VELT User]\nk=v\n"},
      {"CR LF file takes CR LF lines", "[A]\r\nx=1\r\n", "A", "k", "v",
       "[A]\r\nx=1\r\nk=v\r\n"},
      {"CR LF file gets a CR LF section", "[A]\r\nx=1\r\n", "B", "k", "v",
       "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
      {"CR LF line end kept on replace", "[A]\r\nk=old\r\nz=1\r\n", "A", "k",
       "v", "[A]\r\nk=v\r\nz=1\r\n"},
      {"the first line end sets the style", "[A]\nx=1\r\n", "A", "k", "v",
       "[A]\nx=1\r\nk=v\n"},
      {"first of two sections of the name", "[A]\nx=1\n[a]\nk=old\n", "A", "k",
       "v", "[A]\nx=1\nk=v\n[a]\nk=old\n"},
      {"first of two keys of the name", "[A]\nk=1\nK=2\n", "A", "k", "v",
       "[A]\nk=v\nK=2\n"},
      {"comments and blank lines stay",
       "# top\n\n[A]\n; about x\nx=1\n\n; last words\n\n[B]\n", "A", "k", "v",
       "# top\n\n[A]\n; about x\nx=1\n\n; last words\nk=v\n\n[B]\n"},
      {"key before any section is another key", "k=0\n[A]\n", "A", "k", "v",
       "k=0\n[A]\nk=v\n"},
      {"malformed lines stay", "junk\n[A]\n[broken\nno equals\n", "A", "k", "v",
       "junk\n[A]\n[broken\nno equals\nk=v\n"},
      {"UTF-8 mark stays", "\xEF\xBB\xBF[A]\nk=old\n", "A", "k", "v",
       "\xEF\xBB\xBF[A]\nk=v\n"},
      {"blanks at the ends of a value are quoted", "[A]\n", "A", "k", " v ",
       "[A]\nk=\" v \"\n"},
      {"a quoted value is quoted again", "[A]\n", "A", "k", "\"q\"",
       "[A]\nk=\"\"q\"\"\n"},
      {"quotes of the old value go", "[A]\nk = \"old\"  \n", "A", "k", "v",
       "[A]\nk = v\n"},
      {"names are trimmed", "[A]\n", "  A ", " k ", "v", "[A]\nk=v\n"},
      {"replace in a last line without line end", "[A]\nk=old", "A", "k", "v",
       "[A]\nk=v"},
      {"empty value", "[A]\nk=old\n", "A", "k", "", "[A]\nk=\n"},
      {"value with '=' and ';'", "[A]\n", "A", "k", "a=b ; c",
       "[A]\nk=a=b ; c\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteBytes(file_, c.before);
    ASSERT_TRUE(Ini_WriteString(file_.c_str(), c.section, c.key, c.value));
    EXPECT_EQ(ReadBytes(file_), c.after);
    // Reader and writer must agree on trimming, quoting and which match comes first, or a stored
    // value would be hidden or altered. The value "q" with its quotes is stored as ""q"", so that
    // dropping one outer pair gives it back unchanged.
    EXPECT_EQ(Read(file_, c.section, c.key), c.value);
  }
}

// The comparison is by value as a read would return it, not by bytes: "  K =  v  " already holds
// "v", so its odd spacing must survive the write.
TEST_F(IniFilePosix, WriteOfTheStoredValueLeavesTheFileUntouched) {
  const struct {
    const char* text;
    const char* section;
    const char* key;
    const char* value;
  } kCases[] = {
      {"[A]\nk=v\n", "A", "k", "v"},
      {"[a]\r\n  K =  v  \r\n", "A", "k", "v"},
      {"[A]\nk=\" v \"\n", "A", "k", " v "},
      {"[A]\nk=\n", "A", "k", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    WriteBytes(file_, c.text);
    // Sets access and modification times far in the past. A rewrite in place would then show in
    // the modification time, while a replacement by rename would show in the inode number.
    const struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file_.c_str(), old_times, 0), 0);
    const struct stat before = StatOf(file_);
    std::set<std::string> names = Listing(dir_);
    // The first row's write may create the lock file, and later rows find it there already.
    // Dropping the name from both listings makes the rows comparable.
    names.erase("velt.ini.lock");
    ASSERT_TRUE(Ini_WriteString(file_.c_str(), c.section, c.key, c.value));
    const struct stat after = StatOf(file_);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(ReadBytes(file_), c.text);
    // No temporary file was made either (the lock file may be new).
    std::set<std::string> now = Listing(dir_);
    now.erase("velt.ini.lock");
    EXPECT_EQ(now, names);
  }
}

TEST_F(IniFilePosix, WritesThatCouldNotBeReadBackAreRefused) {
  // Each row would break the format if written. A line break splits the entry in two, key "a=b"
  // would read back as key "a" with value "b=v", ";k" and "#k" would become comments, and a key of
  // blanks trims to no name at all.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } kCases[] = {
      {"A", "k", "line\nbreak"},
      {"A", "k", "carriage\rreturn"},
      {"A", "k", "end\n"},
      {"A", "k\n", "v"},
      {"A", "k\r", "v"},
      {"A", "a=b", "v"},
      {"A", "", "v"},
      {"A", " \t ", "v"},
      {"A", ";k", "v"},
      {"A", "#k", "v"},
      {"A", "[k]", "v"},
      {"a]b", "k", "v"},
      {"A\n", "k", "v"},
      {"A\r", "k", "v"},
      {nullptr, "k", "v"},
      {"A", nullptr, "v"},
      {"A", "k", nullptr},
  };
  const std::string text = "[A]\nk=old\n";
  WriteBytes(file_, text);
  const ino_t inode = StatOf(file_).st_ino;
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << (c.section ? c.section : "null") << "/"
                                    << (c.key ? c.key : "null") << "/"
                                    << (c.value ? c.value : "null"));
    EXPECT_FALSE(Ini_WriteString(file_.c_str(), c.section, c.key, c.value));
    EXPECT_EQ(ReadBytes(file_), text);
    EXPECT_EQ(StatOf(file_).st_ino, inode);
  }
  EXPECT_FALSE(Ini_WriteString(nullptr, "A", "k", "v"));
  EXPECT_FALSE(Ini_WriteString("", "A", "k", "v"));
}

TEST_F(IniFilePosix, NewFileGetsTheModeOfTheUmask) {
  // The expected modes are 0666 without the bits of the mask: 0666 less 077 leaves 0600, and less
  // 002 leaves 0664.
  const struct {
    mode_t mask;
    mode_t expected;
  } kCases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.expected);
    // The file has to be gone before each row, since a rewrite keeps the mode of the file it finds
    // and the new mask would have no effect.
    unlink(file_.c_str());
    umask(c.mask);
    ASSERT_TRUE(Ini_WriteString(file_.c_str(), "A", "k", "v"));
    EXPECT_EQ(StatOf(file_).st_mode & 07777, c.expected);
    EXPECT_EQ(ReadBytes(file_), "[A]\nk=v\n");
  }
}

TEST_F(IniFilePosix, RewriteKeepsTheFileMode) {
  // Under the umask 022 from SetUp, creating the new file with mode 0664 would yield 0644, so the
  // old mode must be set explicitly. Mode 0444 also has to work, since replacing a file needs no
  // write permission on it.
  for (mode_t mode : {0600, 0640, 0664, 0444}) {
    SCOPED_TRACE(mode);
    WriteBytes(file_, "[A]\nk=old\n");
    ASSERT_EQ(chmod(file_.c_str(), mode), 0);
    const ino_t inode = StatOf(file_).st_ino;
    ASSERT_TRUE(Ini_WriteString(file_.c_str(), "A", "k", "new"));
    EXPECT_NE(StatOf(file_).st_ino, inode);  // it was replaced
    EXPECT_EQ(StatOf(file_).st_mode & 07777, mode);
    unlink(file_.c_str());
  }
}

// The umask of 022 turns 0777 into the 0755 expected of each new directory, not only of the last
// one.
TEST_F(IniFilePosix, MissingDirectoriesAreCreated) {
  const std::string path = dir_ + "/a/b/c/velt.ini";
  ASSERT_TRUE(Ini_WriteString(path.c_str(), "VELT User", "k", "v"));
  EXPECT_EQ(Read(path, "VELT User", "k"), "v");
  for (const char* sub : {"/a", "/a/b", "/a/b/c"}) {
    const struct stat info = StatOf(dir_ + sub);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << sub;
    EXPECT_EQ(info.st_mode & 07777, 0755u) << sub;
  }
  // A file in the way of a directory stops the write.
  WriteBytes(dir_ + "/plain", "x");
  const std::string blocked = dir_ + "/plain/sub/velt.ini";
  EXPECT_FALSE(Ini_WriteString(blocked.c_str(), "A", "k", "v"));
  EXPECT_EQ(ReadBytes(dir_ + "/plain"), "x");
}

TEST_F(IniFilePosix, FileInTheCurrentDirectory) {
  const std::string cwd = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // The path has no directory part, so the writer must work in the current directory. Results are
  // only collected here and checked after the return to the old directory, which is shared by the
  // whole process and must not be left pointing into one that TearDown deletes.
  const bool written = Ini_WriteString("here.ini", "A", "k", "v");
  const std::string value = Read("here.ini", "A", "k");
  ASSERT_EQ(chdir(cwd.c_str()), 0);
  EXPECT_TRUE(written);
  EXPECT_EQ(value, "v");
  EXPECT_EQ(ReadBytes(dir_ + "/here.ini"), "[A]\nk=v\n");
}

// A rename onto the link's own name would put a plain file where the link was. The writer has to
// resolve the link first and replace the file it leads to, creating that file and its directory if
// needed.
TEST_F(IniFilePosix, WriteThroughALinkReplacesItsTarget) {
  mkdir((dir_ + "/real").c_str(), 0755);
  const struct {
    const char* what;
    std::string link_text;  // what the link says
    std::string target;     // the file that gets the value
    bool target_exists;
  } kCases[] = {
      {"relative link", "real/one.ini", dir_ + "/real/one.ini", true},
      {"absolute link", dir_ + "/real/two.ini", dir_ + "/real/two.ini", true},
      {"dangling link", "real/three.ini", dir_ + "/real/three.ini", false},
      {"link into a missing directory", "new/four.ini", dir_ + "/new/four.ini",
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string link = dir_ + "/link.ini";
    unlink(link.c_str());
    ASSERT_EQ(symlink(c.link_text.c_str(), link.c_str()), 0);
    if (c.target_exists) WriteBytes(c.target, "; mine\n[A]\nk=old\n");
    ASSERT_TRUE(Ini_WriteString(link.c_str(), "A", "k", "new"));
    EXPECT_TRUE(S_ISLNK(StatOf(link).st_mode));
    char text[4096] = {};
    // readlink adds no terminator. The zeroed array, with its last byte held back from the call,
    // supplies one.
    ASSERT_GT(readlink(link.c_str(), text, sizeof text - 1), 0);
    EXPECT_EQ(std::string(text), c.link_text);
    EXPECT_EQ(ReadBytes(c.target),
              c.target_exists ? "; mine\n[A]\nk=new\n" : "[A]\nk=new\n");
    EXPECT_EQ(Read(link, "A", "k"), "new");
    // The lock is the target's, shared with writers that name it directly.
    EXPECT_TRUE(std::filesystem::exists(c.target + ".lock"));
  }
  // A chain of links, and a loop of them.
  ASSERT_EQ(symlink("link.ini", (dir_ + "/chain.ini").c_str()), 0);
  EXPECT_TRUE(Ini_WriteString((dir_ + "/chain.ini").c_str(), "A", "k", "x"));
  // link.ini still points to new/four.ini from the last row, so the write went through two links:
  // chain.ini to link.ini to that file.
  EXPECT_EQ(Read(dir_ + "/new/four.ini", "A", "k"), "x");
  ASSERT_EQ(symlink("loop2", (dir_ + "/loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", (dir_ + "/loop2").c_str()), 0);
  // The two links lead only to each other, so resolving them has to end in failure instead of
  // going on forever.
  EXPECT_FALSE(Ini_WriteString((dir_ + "/loop1").c_str(), "A", "k", "v"));
}

TEST_F(IniFilePosix, FileThatCannotBeReadIsNotReplacedByAWrite) {
  const std::string nul_text("[A]\nx=1\n\0tail\n", 15);
  std::string big_text = "[A]\nx=1\n";
  while (big_text.size() <= (5u << 20)) big_text += "filler=0123456789\n";
  const struct {
    const char* what;
    std::function<void(const std::string& path)> make;
    // Each kind of file brings its own check. A directory has no text to compare, and reading a
    // FIFO without a writer would block.
    std::function<bool(const std::string& path)> intact;
  } kCases[] = {
      {"NUL bytes", [&](const std::string& p) { WriteBytes(p, nul_text); },
       [&](const std::string& p) { return ReadBytes(p) == nul_text; }},
      {"larger than any profile",
       [&](const std::string& p) { WriteBytes(p, big_text); },
       [&](const std::string& p) { return ReadBytes(p) == big_text; }},
      {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0755); },
       [](const std::string& p) { return S_ISDIR(StatOf(p).st_mode); }},
      {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); },
       [](const std::string& p) { return S_ISFIFO(StatOf(p).st_mode); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Clears whatever the previous row left under the name, a plain file or a directory, and does
    // nothing when the name is missing.
    std::filesystem::remove_all(file_);
    c.make(file_);
    EXPECT_FALSE(Ini_WriteString(file_.c_str(), "A", "y", "2"));
    EXPECT_TRUE(c.intact(file_));
    // Nor is a temporary file left behind.
    for (const std::string& name : Listing(dir_)) {
      EXPECT_EQ(name.find("~velt"), std::string::npos) << name;
    }
  }
}

TEST_F(IniFilePosix, WriteThatWouldMakeTheFileTooLargeFails) {
  // The loop ends at 4,193,320 bytes, 984 short of 4 MiB. Adding "k=", 2000 characters and a line
  // end passes 4 MiB and must fail; "k=short" adds 8 bytes and must succeed. So the size that
  // counts is that of the new text, not of the old file.
  std::string text = "[A]\n";
  while (text.size() < (4u << 20) - 1000) text += "filler=0123456789\n";
  WriteBytes(file_, text);
  const std::string long_value(2000, 'v');
  EXPECT_FALSE(Ini_WriteString(file_.c_str(), "A", "k", long_value.c_str()));
  EXPECT_EQ(ReadBytes(file_), text);
  EXPECT_TRUE(Ini_WriteString(file_.c_str(), "A", "k", "short"));
  EXPECT_EQ(Read(file_, "A", "k"), "short");
}

TEST_F(IniFilePosix, LongValuesRoundTrip) {
  std::string value;
  // The running numbers make each part of the value different, so a lost, repeated or misplaced
  // piece would show. Size 11 below cuts the value to "word0word1".
  for (int i = 0; value.size() < 100000; ++i)
    value += "word" + std::to_string(i);
  ASSERT_TRUE(Ini_WriteString(file_.c_str(), "A", "k", value.c_str()));
  EXPECT_EQ(Read(file_, "A", "k", static_cast<int32_t>(value.size()) + 1),
            value);
  EXPECT_EQ(Read(file_, "A", "k", 11), value.substr(0, 10));
}

// Each writer adds its own keys; a read-modify-write that ran unlocked
// beside another would drop the other's key.
void ExpectNoKeyLost(const std::string& file, int writers, int keys) {
  for (int w = 0; w < writers; ++w) {
    for (int k = 0; k < keys; ++k) {
      const std::string key = "w" + std::to_string(w) + "k" + std::to_string(k);
      // The expected text must match what WriteKeys stores: writer 1 puts "1-7" under key "w1k7".
      ASSERT_EQ(Read(file, "VELT User", key.c_str()),
                std::to_string(w) + "-" + std::to_string(k))
          << key;
    }
  }
  // One header and one line per key: nothing doubled.
  const std::string text = ReadBytes(file);
  // Two writers with 200 keys give 401 lines. The count holds only if the file did not exist
  // before the writers began, so callers must start without one.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + writers * keys);
}

// Reports by return value and stops at the first failed write. It also runs in forked children,
// where a recorded test failure would never reach the parent.
bool WriteKeys(const std::string& file, int writer, int keys) {
  for (int k = 0; k < keys; ++k) {
    const std::string key =
        "w" + std::to_string(writer) + "k" + std::to_string(k);
    const std::string value = std::to_string(writer) + "-" + std::to_string(k);
    if (!Ini_WriteString(file.c_str(), "VELT User", key.c_str(),
                         value.c_str())) {
      return false;
    }
  }
  return true;
}

TEST_F(IniFilePosix, ConcurrentWriterProcessesLoseNoKey) {
  const struct {
    int processes;
    int keys;
  } kCases[] = {{2, 200}, {8, 50}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.processes);
    // Starting without a file also makes the writers race to create it and its one section header.
    unlink(file_.c_str());
    std::vector<pid_t> children;
    for (int p = 0; p < c.processes; ++p) {
      const pid_t pid = fork();
      if (pid == 0) _exit(WriteKeys(file_, p, c.keys) ? 0 : 1);
      ASSERT_GT(pid, 0);
      children.push_back(pid);
    }
    // Waiting begins only after all children are started, so that their writes can overlap.
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "a write failed";
    }
    ExpectNoKeyLost(file_, c.processes, c.keys);
  }
}

// Threads need a lock of the right kind: a POSIX record lock belongs to the process and would not
// keep its threads apart, while flock does so when each write opens the lock file for itself.
TEST_F(IniFilePosix, ConcurrentWriterThreadsLoseNoKey) {
  constexpr int kThreads = 4;
  constexpr int kKeys = 50;
  std::vector<std::thread> threads;
  bool ok[kThreads] = {};
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own element of ok, which is read after all joins.
    threads.emplace_back([&, t] { ok[t] = WriteKeys(file_, t, kKeys); });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(ok[t]) << t;
  ExpectNoKeyLost(file_, kThreads, kKeys);
}

TEST_F(IniFilePosix, WriteFailsWhileAnotherWriterHoldsTheLock) {
  WriteBytes(file_, "[A]\nk=old\n");
  const int fd = open((file_ + ".lock").c_str(), O_RDONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // flock locks belong to the open file, not the process, so this descriptor shuts out the writer
  // even though both run in the same thread.
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  // The wait is bounded: the write gives up instead of going on unlocked.
  EXPECT_FALSE(Ini_WriteString(file_.c_str(), "A", "k", "new"));
  EXPECT_EQ(ReadBytes(file_), "[A]\nk=old\n");
  // Closing the descriptor releases the lock but leaves the lock file on disk, and the next write
  // must be able to take it.
  close(fd);
  EXPECT_TRUE(Ini_WriteString(file_.c_str(), "A", "k", "new"));
  EXPECT_EQ(Read(file_, "A", "k"), "new");
}

TEST_F(IniFilePosix, PlantedLockFileThatIsNoFileStopsTheWrite) {
  WriteBytes(file_, "[A]\nk=old\n");
  WriteBytes(dir_ + "/elsewhere", "precious");
  // A writer that followed this link would be locking an unrelated file. It must refuse instead,
  // and the write fails because going on without the lock is no option.
  ASSERT_EQ(symlink("elsewhere", (file_ + ".lock").c_str()), 0);
  EXPECT_FALSE(Ini_WriteString(file_.c_str(), "A", "k", "new"));
  unlink((file_ + ".lock").c_str());
  // A FIFO in place of the lock file could block a plain open forever, so the writer must turn it
  // down without waiting.
  ASSERT_EQ(mkfifo((file_ + ".lock").c_str(), 0644), 0);
  EXPECT_FALSE(Ini_WriteString(file_.c_str(), "A", "k", "new"));
  EXPECT_EQ(ReadBytes(file_), "[A]\nk=old\n");
  EXPECT_EQ(ReadBytes(dir_ + "/elsewhere"), "precious");
}

TEST_F(IniFilePosix, SaveSurvivesKillBetweenWriteAndRename) {
  // What a writer killed before its rename leaves: a partial temporary file
  // beside the old one, and the lock file, no longer held.
  const std::string text = "[A]\nk=old\n";
  WriteBytes(file_, text);
  // The text stops in the middle of a line. Reads must ignore this file, and a later write must
  // neither use it nor remove it, as the last check shows.
  const std::string stray = dir_ + "/~velt0123456789abcdef.tmp";
  WriteBytes(stray, "[A]\nk=ha");
  // The existence of the lock file does not mean that it is locked. The system drops a flock when
  // its holder dies, so the write below must succeed.
  WriteBytes(file_ + ".lock", "");
  EXPECT_EQ(Read(file_, "A", "k"), "old");
  ASSERT_TRUE(Ini_WriteString(file_.c_str(), "A", "k", "new"));
  EXPECT_EQ(ReadBytes(file_), "[A]\nk=new\n");
  EXPECT_EQ(ReadBytes(stray), "[A]\nk=ha");
}

TEST_F(IniFilePosix, FailedWriteOfTheNewFileKeepsTheOldOne) {
  // A file-size limit below the new text's size makes the temporary file's
  // write fail part way, as a full disk would.
  std::string text = "[A]\n";
  while (text.size() < 8192) text += "filler=0123456789\n";
  WriteBytes(file_, text);
  const ino_t inode = StatOf(file_).st_ino;
  const int status = InChild(
      [&] {
        // Going over the limit raises SIGXFSZ, which by default ends the process. Once it is
        // ignored, the write call returns an error and the writer can handle it.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is half the size of the text, so the new file cannot be completed. It is set
        // in a child because a lowered hard limit would otherwise stay with the test process.
        const struct rlimit limit = {4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        return Ini_WriteString(file_.c_str(), "A", "k", "v") ? 1 : 0;
      },
      /*as_other_user=*/false);
  EXPECT_EQ(status, 0) << "the write did not fail";
  EXPECT_EQ(ReadBytes(file_), text);
  EXPECT_EQ(StatOf(file_).st_ino, inode);
  for (const std::string& name : Listing(dir_)) {
    // The failed write must also remove its own partial temporary file, unlike a killed writer,
    // which has no chance to.
    EXPECT_EQ(name.find("~velt"), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace velt
