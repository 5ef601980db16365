// Hostile files through the exported calls: compression calls out of order
// and hostile word lists, files that are not lexicons, devices and pipes,
// lexicon files that change under an open lexicon, and log file names and
// logged texts that cannot be used as given.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/hostile_fixture.h"
#include "velt.h"

namespace velt {
namespace {

// A text lexicon's file gives back every entry it accepted (other words cut
// to a word's length, as its lines are), and every entry can be deleted.
TEST_F(HostileTest, TextLexiconEntriesSurviveAReopenAndCanBeDeleted) {
  // The delete keeps a copy of the other word to put the entry back if the
  // save fails; a 16-bit-sized copy refused other words of 32767 bytes or
  // more, and such an entry could never be deleted.
  for (const auto& w : HostileWords()) {
    VELT_AddToLex(session_, text_, w.word.c_str(), 'a', w.word.c_str());
  }
  const std::string huge_other(40000, 'o');
  ASSERT_EQ(0, VELT_AddToLex(session_, text_, "huge", 'a', huge_other.c_str()));
  std::vector<std::string> expected;
  for (std::string entry : Entries(session_, text_)) {
    const size_t tab = entry.find('\t');
    if (tab != std::string::npos && entry.size() > tab + 2 + 63) {
      entry.resize(tab + 2 + 63);
    }
    expected.push_back(entry);
  }
  std::sort(expected.begin(), expected.end());
  const int16_t reopened = VELT_OpenLex(session_, text_path_.c_str(), 0);
  ASSERT_GE(reopened, 0);
  EXPECT_TRUE(expected == Entries(session_, reopened))
      << "the file does not hold what the lexicon accepted";
  EXPECT_EQ(0, VELT_CloseLex(session_, reopened));
  EXPECT_EQ(0, VELT_DelFromLex(session_, text_, "huge"));
  EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND,
            VELT_FindLexWord(session_, text_, "huge", nullptr, 0));
}

// ---- Compression out of order ---------------------------------------------

TEST_F(HostileTest, CompressionCallsInAnyOrder) {
  const std::string out = Path("order.clx");
  const std::string words = Path("order.txt");
  WriteFile(words, "alpha\r\nbeta\r\n");
  uint32_t lines = 7;

  VELT_CompressLexAbort(session_);  // nothing under way
  EXPECT_EQ(VELT_ERR_UNSUPPORTED,
            VELT_CompressLexFile(session_, words.c_str(), &lines));
  EXPECT_EQ(0, VELT_CompressLexEnd(session_));
  EXPECT_EQ(0, VELT_CompressLexEnd(session_));
  EXPECT_FALSE(fs::exists(out));

  // Outputs that cannot be written: the run fails at Init or at End, the
  // target stays as it was and nothing is left beside it.
  const std::string sub = Path("sub");
  fs::create_directories(sub);
  const std::string kBadOutputs[] = {sub, sub + "/", Path("no/such/out.clx")};
  for (const auto& bad : kBadOutputs) {
    SCOPED_TRACE(bad);
    const auto before = std::distance(fs::directory_iterator(dir_), {});
    const int16_t init =
        VELT_CompressLexInit(session_, bad.c_str(), nullptr, 0, &lines);
    EXPECT_TRUE(init == 0 || init == VELT_ERR_CREATE) << init;
    if (init == 0) {
      EXPECT_EQ(0, VELT_CompressLexFile(session_, words.c_str(), &lines));
      EXPECT_GT(0, VELT_CompressLexEnd(session_));
    } else {
      EXPECT_EQ(VELT_ERR_UNSUPPORTED, VELT_CompressLexEnd(session_));
    }
    EXPECT_EQ(0, VELT_CompressLexEnd(session_));
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(before, std::distance(fs::directory_iterator(dir_), {}));
  }

  // Init twice, a bad input in between, Abort twice.
  EXPECT_EQ(0, VELT_CompressLexInit(session_, out.c_str(), nullptr, 0, &lines));
  EXPECT_EQ(0, VELT_CompressLexInit(session_, out.c_str(), nullptr, 0, &lines));
  EXPECT_EQ(VELT_ERR_CREATE,
            VELT_CompressLexFile(session_, dir_.string().c_str(), &lines));
  EXPECT_EQ(0, VELT_CompressLexFile(session_, words.c_str(), &lines));
  EXPECT_EQ(2u, lines);
  EXPECT_EQ(VELT_ERR_SEQUENCE,
            VELT_CompressLexFile(session_, words.c_str(), &lines));
  VELT_CompressLexAbort(session_);
  VELT_CompressLexAbort(session_);
  EXPECT_EQ(0, VELT_CompressLexEnd(session_));

  // Suffix files that are not files.
  for (const std::string& suffix : {dir_.string(), Path("missing.txt")}) {
    EXPECT_EQ(VELT_ERR_CREATE, VELT_CompressLexInit(session_, out.c_str(),
                                                    suffix.c_str(), 0, &lines));
    EXPECT_EQ(VELT_ERR_UNSUPPORTED, VELT_CompressLexEnd(session_));
  }
  // A suffix file of hostile lines: long, empty, control bytes.
  const std::string suffixes = Path("suffixes.txt");
  WriteFile(suffixes, std::string(1000, 's') + "\r\n\r\n" + Bytes(1, 31) +
                          "\r\n" + Repeat("ing\r\n", 400));
  EXPECT_EQ(0, VELT_CompressLexInit(session_, out.c_str(), suffixes.c_str(), 0,
                                    &lines));
  EXPECT_EQ(0, VELT_CompressLexFile(session_, words.c_str(), &lines));
  EXPECT_EQ(0, VELT_CompressLexEnd(session_));
  const int16_t lex = VELT_OpenLex(session_, out.c_str(), 0);
  ASSERT_GE(lex, 0);
  EXPECT_EQ('i', VELT_FindLexWord(session_, lex, "beta", nullptr, 0));
  EXPECT_EQ(0, VELT_CloseLex(session_, lex));

  // Closing the session with a compression under way leaves no state behind
  // (the sanitizer build checks for leaks).
  const int16_t other = VELT_OpenSession();
  ASSERT_GE(other, 0);
  EXPECT_EQ(0, VELT_CompressLexInit(other, Path("left.clx").c_str(),
                                    suffixes.c_str(), 0, &lines));
  EXPECT_EQ(0, VELT_CompressLexFile(other, words.c_str(), &lines));
  EXPECT_EQ(0, VELT_CloseSession(other));
  EXPECT_EQ(VELT_ERR_BAD_SESSION, VELT_CompressLexEnd(other));
}

TEST_F(HostileTest, CompressorInputOfHostileLines) {
  struct {
    const char* what;
    std::string input;
    int16_t expected;
  } const kInputs[] = {
      {"empty file", "", 0},
      {"only comments", "# one\r\n# two\r\n", 0},
      {"64-byte word", std::string(64, 'a') + "\r\n", VELT_ERR_BAD_WORD},
      {"1000-byte line", std::string(1000, 'a') + "\r\n", VELT_ERR_BAD_WORD},
      {"40000-byte line", std::string(40000, 'a'), VELT_ERR_BAD_WORD},
      {"control byte",
       "ab\x01"
       "c\r\n",
       VELT_ERR_BAD_WORD},
      {"high bytes", Bytes(0x80, 0xFF) + "\r\n", -1},
      {"NUL inside", std::string("ab\0cd\r\n", 7), -1},
      {"bare CRs", std::string(1000, '\r'), -1},
      {"out of order", "b\r\na\r\n", VELT_ERR_SEQUENCE},
  };
  for (const auto& in : kInputs) {
    SCOPED_TRACE(in.what);
    const std::string path = Path("hostile.txt");
    WriteFile(path, in.input);
    uint32_t lines = 0;
    const std::string out = Path("hostile.clx");
    ASSERT_EQ(0,
              VELT_CompressLexInit(session_, out.c_str(), nullptr, 0, &lines));
    const int16_t r = VELT_CompressLexFile(session_, path.c_str(), &lines);
    if (in.expected != -1) {
      EXPECT_EQ(in.expected, r);
    }
    EXPECT_EQ(0, VELT_CompressLexEnd(session_));
    const int16_t lex = VELT_OpenLex(session_, out.c_str(), 0);
    if (lex >= 0) {
      Guarded other(64);
      EXPECT_GE(VELT_CheckWord(session_, "alpha", other.get(), 64), 0);
      EXPECT_EQ(0, VELT_CloseLex(session_, lex));
    }
  }
}

// ---- Files that are not lexicons ------------------------------------------

TEST_F(HostileTest, OpenLexOfThingsThatAreNotLexiconFiles) {
  const std::string damaged = Path("damaged.clx");
  const std::string clx_bytes = ReadFile(clx_path_);
  ASSERT_GT(clx_bytes.size(), 8u);
  struct {
    const char* what;
    std::string path;
    int16_t expected;  // 0: any error
  } const kFiles[] = {
      {"directory", dir_.string(), VELT_ERR_FILE_NOT_FOUND},
      {"missing", Path("missing.tlx"), VELT_ERR_FILE_NOT_FOUND},
      {"missing directory", Path("no/such/dir.clx"), VELT_ERR_FILE_NOT_FOUND},
      {"name of 600 bytes", Path(std::string(600, 'n')),
       VELT_ERR_FILE_NOT_FOUND},
  };
  for (const auto& f : kFiles) {
    EXPECT_EQ(f.expected, VELT_OpenLex(session_, f.path.c_str(), 0)) << f.what;
  }
  // Every prefix of a compressed file, and a magic number alone.
  for (size_t n = 4; n < clx_bytes.size(); n += 3) {
    WriteFile(damaged, clx_bytes.substr(0, n));
    const int16_t lex = VELT_OpenLex(session_, damaged.c_str(), 0);
    EXPECT_GT(0, lex) << "prefix of " << n << " bytes";
    if (lex >= 0) VELT_CloseLex(session_, lex);
  }
  // CreateLex over an existing file or in a directory that is not there.
  EXPECT_EQ(VELT_ERR_FILE_EXISTS,
            VELT_CreateLex(session_, clx_path_.c_str(), 0));
  EXPECT_GT(0, VELT_CreateLex(session_, Path("no/such/dir.tlx").c_str(), 0));
  EXPECT_GT(0, VELT_CreateLex(session_, dir_.string().c_str(), 0));
}

// Devices and pipes are no lexicon files, word lists or suffix files: the
// null device would be replaced by the first save, an endless device would
// be read for ever, and opening a pipe waits for a writer.
TEST_F(HostileTest, DevicesAndPipesAreNoFilesToRead) {
  // Once opened, a device would read as a text lexicon (its first change
  // saving a regular file over /dev/null when run as root), /dev/zero would
  // be read without end and a FIFO would block the open; the replace at the
  // end of a save or a compression would put a regular file in its place.
#if defined(_WIN32)
  std::vector<std::string> devices = {"NUL", "CON"};
#else
  std::vector<std::string> devices = {"/dev/null", "/dev/zero"};
  const std::string fifo = Path("pipe");
  if (std::system(("mkfifo '" + fifo + "'").c_str()) == 0) {
    devices.push_back(fifo);
  }
#endif
  const std::string words = Path("words.txt");
  WriteFile(words, "alpha\r\nbeta\r\n");
  const std::string out = Path("device.clx");
  for (const auto& device : devices) {
    SCOPED_TRACE(device);
    const int16_t lex = VELT_OpenLex(session_, device.c_str(), 0);
    // Never edit it: that would replace the device. The null device comes
    // first, so a layer that opens devices fails here before it would read
    // /dev/zero for ever.
    if (lex >= 0) VELT_CloseLex(session_, lex);
    ASSERT_EQ(VELT_ERR_FILE_NOT_FOUND, lex);
    uint32_t lines = 0;
    EXPECT_EQ(VELT_ERR_CREATE, VELT_CompressLexInit(session_, out.c_str(),
                                                    device.c_str(), 0, &lines));
    EXPECT_EQ(VELT_ERR_UNSUPPORTED, VELT_CompressLexEnd(session_));
    ASSERT_EQ(0,
              VELT_CompressLexInit(session_, out.c_str(), nullptr, 0, &lines));
    EXPECT_EQ(VELT_ERR_CREATE,
              VELT_CompressLexFile(session_, device.c_str(), &lines));
    VELT_CompressLexAbort(session_);
  }
#if !defined(_WIN32)
  // A FIFO as the output: the finished file must not take its place.
  if (fs::is_fifo(fifo)) {
    uint32_t lines = 0;
    ASSERT_EQ(0,
              VELT_CompressLexInit(session_, fifo.c_str(), nullptr, 0, &lines));
    EXPECT_EQ(0, VELT_CompressLexFile(session_, words.c_str(), &lines));
    EXPECT_GT(0, VELT_CompressLexEnd(session_));
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
#endif
}

// A compressed lexicon loads its segments on demand: a file that shrinks or
// changes under it gives read errors or absent words, never reads past what
// is there.
TEST_F(HostileTest, CompressedFileChangedWhileOpen) {
  std::vector<std::string> words;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      for (const char* tail : {"able", "ing", "ment", "ness", "tion"}) {
        words.push_back(std::string(1, a) + b + "x" + tail);
      }
    }
  }
  const std::string path = BuildClx("shrinking", words);
  const std::string bytes = ReadFile(path);
  // Any budget opens the file but one smaller than a segment.
  for (int32_t budget : {INT32_MIN, -1, 0, 100, INT32_MAX}) {
    const int16_t lex = VELT_OpenLex(session_, path.c_str(), budget);
    EXPECT_LE(0, lex) << budget;
    EXPECT_EQ('i', VELT_FindLexWord(session_, lex, "zzxtion", nullptr, 0));
    EXPECT_EQ(0, VELT_CloseLex(session_, lex));
  }
  EXPECT_EQ(VELT_ERR_NO_MEMORY, VELT_OpenLex(session_, path.c_str(), 1));
  // Another lexicon of other words: its segments lie elsewhere.
  std::vector<std::string> other_words;
  for (char a = 'a'; a <= 'z'; ++a) {
    other_words.push_back(std::string(3, a) + std::string(50, 'q'));
  }
  const std::string other_bytes = ReadFile(BuildClx("other", other_words));
  std::mt19937 random(7);
  std::string noise(bytes.size(), '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct {
    const char* what;
    std::string now;  // what the file holds after it was opened
  } const kChanges[] = {
      {"cut to half", bytes.substr(0, bytes.size() / 2)},
      {"cut to its header", bytes.substr(0, 16)},
      {"emptied", ""},
      {"replaced by another lexicon", other_bytes},
      {"replaced by noise", noise},
  };
  const std::string copy = Path("shrinking_copy.clx");
  for (const auto& change : kChanges) {
    SCOPED_TRACE(change.what);
    WriteFile(copy, bytes);
    const int16_t lex = VELT_OpenLex(session_, copy.c_str(), 100);
    ASSERT_GE(lex, 0);
    EXPECT_EQ('i', VELT_FindLexWord(session_, lex, "aaxable", nullptr, 0));
    WriteFile(copy, change.now);
    for (size_t i = 0; i < words.size(); i += 37) {
      Guarded other(64);
      const int16_t r =
          VELT_FindLexWord(session_, lex, words[i].c_str(), other.get(), 64);
      EXPECT_TRUE(r == 'i' || r < 0) << r;
      EXPECT_GE(VELT_CheckWord(session_, words[i].c_str(), other.get(), 64), 0);
      Guarded list(1024);
      int16_t scores[8];
      EXPECT_EQ(0, VELT_Suggest(session_, words[i].c_str(), 100, list.get(),
                                1024, scores, 8));
      EXPECT_TRUE(list.Intact());
      EXPECT_TRUE(other.Intact());
    }
    EXPECT_EQ(0, VELT_CloseLex(session_, lex));
  }
}

// A text lexicon rereads its file when another writer changed it: whatever
// the file then holds, the edits answer with a code and stay in bounds.
TEST_F(HostileTest, TextLexiconFileChangedUnderIt) {
  std::mt19937 random(11);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct {
    const char* what;
    std::string now;
  } const kChanges[] = {
      {"noise", noise},
      {"a compressed lexicon", ReadFile(clx_path_)},
      {"one line of 2 MB", std::string(2000000, 'w')},
      {"bare line ends", std::string(3000, '\r') + std::string(3000, '\n')},
      {"tabs everywhere", Repeat("\t\ta\tb\t\r\n", 500)},
      {"emptied", ""},
  };
  for (const auto& change : kChanges) {
    SCOPED_TRACE(change.what);
    WriteFile(text_path_, change.now);
    const int16_t added = VELT_AddToLex(session_, text_, "added", 'i', nullptr);
    EXPECT_LE(added, 0);
    Guarded other(64);
    const int16_t found =
        VELT_FindLexWord(session_, text_, "added", other.get(), 64);
    EXPECT_TRUE(found == 'i' || found < 0) << found;
    EXPECT_TRUE(other.Intact());
    int32_t size = 0;
    ASSERT_EQ(0, VELT_GetLexInfo(session_, text_, &size, nullptr, nullptr));
    ASSERT_GT(size, 0);
    Guarded list(size);
    EXPECT_LE(0, VELT_GetLex(session_, text_, list.get(), size));
    EXPECT_TRUE(list.Intact());
    EXPECT_GE(VELT_CheckWord(session_, "added velt", other.get(), 64), 0);
    VELT_DelFromLex(session_, text_, "added");
    // A reopen reads whatever the last save left.
    const int16_t reopened = VELT_OpenLex(session_, text_path_.c_str(), 0);
    if (reopened >= 0) {
      EXPECT_EQ(0, VELT_CloseLex(session_, reopened));
    }
  }
  // The file gone, then a directory in its place: a save either writes it
  // anew or fails with a code.
  fs::remove(text_path_);
  EXPECT_EQ(0, VELT_AddToLex(session_, text_, "velt", 'i', nullptr));
  EXPECT_TRUE(fs::is_regular_file(text_path_));
  fs::remove(text_path_);
  fs::create_directories(text_path_);
  EXPECT_GT(0, VELT_AddToLex(session_, text_, "blocked", 'i', nullptr));
  EXPECT_TRUE(fs::is_directory(text_path_));
  fs::remove(text_path_);
  EXPECT_EQ(0, VELT_AddToLex(session_, text_, "velt", 'i', nullptr));
}

// ---- Log, options, version --------------------------------------------------

TEST_F(HostileTest, DebugFileNamesThatCannotBeUsed) {
  const std::string kNames[] = {
      std::string(600, 'l'),
      Path(std::string(600, 'l')),
      dir_.string(),
      Path("no/such/dir/log.txt"),
      Path("log") + Bytes(1, 31),
      std::string(40000, 'l'),
  };
  for (const auto& name : kNames) {
    VELT_SetDebugFile(name.c_str());
    EXPECT_EQ(VELT_ERR_BAD_SESSION, VELT_CheckWord(-1, "x", nullptr, 0));
    EXPECT_EQ(VELT_ERR_BAD_LEX, VELT_CloseLex(session_, INT16_MAX));
  }
  VELT_SetDebugFile(nullptr);
  VELT_SetDebugFile(nullptr);
  VELT_SetDebugFile("");
}

// Names and words go into the log lines as text, never as formats, and
// their length does not matter.
TEST_F(HostileTest, LoggedFailuresWithHostileNamesAndWords) {
  const std::string log = Path("debug.log");
  VELT_SetDebugFile(log.c_str());
  std::vector<std::string> names = {"%s%n%s%n%x%p", std::string(600, 'n'),
                                    std::string(40000, 'n'), Bytes(1, 31)};
  for (const auto& w : HostileWords()) names.push_back(w.word);
  const std::string words = Path("logged.txt");
  WriteFile(words, "%n%s\r\n" + std::string(64, 'w') + "\r\n");
  for (const auto& name : names) {
    const char* n = name.c_str();
    EXPECT_GT(0, VELT_OpenLex(session_, (Path("x") + name).c_str(), 0));
    EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND, VELT_DelFromLex(session_, text_, n));
    EXPECT_EQ(VELT_ERR_WORD_NOT_FOUND, VELT_DelFromLex(session_, temp_, n));
    uint32_t lines = 0;
    EXPECT_EQ(VELT_ERR_CREATE,
              VELT_CompressLexInit(session_, Path("out.clx").c_str(),
                                   (Path("x") + name).c_str(), 0, &lines));
    ASSERT_EQ(0, VELT_CompressLexInit(session_, Path("out.clx").c_str(),
                                      nullptr, 0, &lines));
    EXPECT_EQ(
        VELT_ERR_CREATE,
        VELT_CompressLexFile(session_, (Path("x") + name).c_str(), &lines));
    EXPECT_EQ(VELT_ERR_BAD_WORD,
              VELT_CompressLexFile(session_, words.c_str(), &lines));
    VELT_CompressLexAbort(session_);
  }
  VELT_SetDebugFile(nullptr);
  const std::string text = ReadFile(log);
  EXPECT_NE(std::string::npos, text.find("%s%n%s%n%x%p"));
  EXPECT_NE(std::string::npos, text.find("Debugging stopped at"));
}

TEST_F(HostileTest, AnyOptionValueIsStoredAndHarmless) {
  const uint32_t kOptions[] = {0,           0xFFFFFFFFu, 0x80000000u,
                               0x80000001u, 0x80000003u, 0x00100000u};
  for (uint32_t option : kOptions) {
    for (uint32_t value : {0u, 1u, 0xFFFFFFFFu}) {
      const int32_t before = VELT_GetOption(session_, option);
      EXPECT_EQ(before, VELT_SetOption(session_, option, value));
      EXPECT_EQ(option == 0  ? 0
                : value != 0 ? 1
                             : 0,
                VELT_GetOption(session_, option))
          << std::hex << option << " " << value;
      Guarded other(64);
      EXPECT_GE(
          VELT_CheckWord(session_, "Teh wrold's HELLO-world", other.get(), 64),
          0);
      EXPECT_TRUE(other.Intact());
    }
  }
  // The language takes the low 16 bits of any value.
  EXPECT_EQ(0x616D,
            VELT_SetOption(session_, VELT_OPTION_LANGUAGE, 0xFFFF8000u));
  EXPECT_EQ(INT16_MIN, VELT_GetOption(session_, VELT_OPTION_LANGUAGE));
  EXPECT_EQ(INT16_MIN,
            VELT_SetOption(session_, VELT_OPTION_LANGUAGE, 0x10000u));
  EXPECT_EQ(0, VELT_GetOption(session_, VELT_OPTION_LANGUAGE));
  VELT_SetOption(session_, 0xFFFFFFFFu, 0);
  VELT_SetOption(session_, VELT_OPT_DEFAULTS, 1);
}

}  // namespace
}  // namespace velt
