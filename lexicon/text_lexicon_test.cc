// Tests of text lexicon files: the byte format both ways, header and
// headerless forms, odd and damaged files, saves that fail part-way, and
// changes made by a second writer between two of ours.
#include "lexicon/text_lexicon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lexicon/file_test_fixtures.h"
#include "velt.h"

namespace velt {
namespace {

const std::string kExample31(
    "\x23\x4C\x49\x44\x20\x32\x34\x39\x34\x31\x0D\x0A\x63\x6F\x6C\x6F\x72\x09"
    "\x69\x0D\x0A\x74\x65\x68\x09\x61\x74\x68\x65\x0D\x0A",
    31);

// The entries as "word<TAB>A other" strings joined by '|' (A the action).
std::string Listing(const TextLex* lex) {
  std::string out;
  for (int32_t i = 0; i < TempLex_Count(lex->entries); ++i) {
    const LexEntry* e = TempLex_Entry(lex->entries, i);
    if (i > 0) out += '|';
    out += e->word;
    out += '\t';
    if (e->action != 0) out += static_cast<char>(e->action & 0xFF);
    out += e->otherWord;
  }
  return out;
}

// Sends the diagnostic log to a file of the test and hands back its
// messages without the time prefix.
class LogCapture {
 public:
  explicit LogCapture(const std::string& path) : path_(path) {
    VELT_SetDebugFile(path_.c_str());
  }
  ~LogCapture() { VELT_SetDebugFile(nullptr); }
  bool Has(const std::string& message) const {
    std::string log = ReadFileBytes(path_);
    size_t start = 0;
    while (start < log.size()) {
      size_t end = log.find('\n', start);
      if (end == std::string::npos) end = log.size();
      std::string line = log.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();  // Windows
      if (line.size() > 9 && line.substr(9) == message) return true;
      start = end + 1;
    }
    return false;
  }

 private:
  std::string path_;
};

class TextLexTest : public ::testing::Test {
 protected:
  TextLexTest()
      : log_(logs_.Path("debug.log")), path_(scratch_.Path("u.tlx")) {}
  ~TextLexTest() override {
    for (TextLex* lex : open_) kTextLexOps.close(lex);
  }

  TextLex* Open(const std::string& path) {
    TextLex* lex = nullptr;
    int16_t rc = TextLex_Open(path.c_str(), &lex);
    EXPECT_EQ(rc, 0) << path;
    if (lex != nullptr) open_.push_back(lex);
    return lex;
  }
  TextLex* Create(const std::string& path, int16_t language) {
    TextLex* lex = nullptr;
    EXPECT_EQ(TextLex_Create(path.c_str(), language, &lex), 0) << path;
    if (lex != nullptr) open_.push_back(lex);
    return lex;
  }
  void Close(TextLex* lex) {
    std::erase(open_, lex);
    EXPECT_EQ(kTextLexOps.close(lex), 0);
  }
  int16_t Add(TextLex* lex, const char* word, int16_t action = 'i',
              const char* other = nullptr) {
    return kTextLexOps.add(lex, word, action, other);
  }
  std::string Reopened() {
    TextLex* lex = Open(path_);
    if (lex == nullptr) return "<not opened>";
    std::string listing = Listing(lex);
    Close(lex);
    return listing;
  }

  ScratchDir scratch_;
  ScratchDir logs_;  // kept apart, so the scratch directory holds only ours
  LogCapture log_;
  std::string path_;
  std::vector<TextLex*> open_;
};

TEST_F(TextLexTest, SavesTheDocumentedThirtyOneBytes) {
  TextLex* lex = Create(path_, 0x616D);
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(ReadFileBytes(path_), "");
  EXPECT_EQ(Add(lex, "teh", 'a', "the"), 0);
  EXPECT_EQ(Add(lex, "color"), 0);
  EXPECT_EQ(ReadFileBytes(path_), kExample31);
  EXPECT_EQ(scratch_.FileCount(), 1);  // no temporary file left behind

  WriteFileBytes(path_, kExample31);
  TextLex* again = Open(path_);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->headerless, 0);
  EXPECT_EQ(kTextLexOps.language(again), 0x616D);
  EXPECT_EQ(Listing(again), "color\ti|teh\tathe");
  char other[64];
  EXPECT_EQ(kTextLexOps.find(again, "teh", true, other, 64), 'a');
  EXPECT_STREQ(other, "the");
  EXPECT_TRUE(log_.Has(path_ + " created"));
  EXPECT_TRUE(log_.Has(path_ + " opened"));
}

TEST_F(TextLexTest, HeaderNumbersBecomeLanguageIds) {
  struct Case {
    const char* header;
    int16_t language;
  } cases[] = {
      {"#LID 1033", 0x616D},
      {"#LID 2057", 0x6272},
      {"#LID 1027", 0x7363},
      {"#LID 1029", 0x637A},
      {"#LID 1030", 0x6461},
      {"#LID 1043", 0x6475},
      {"#LID 1035", 0x6669},
      {"#LID 1036", 0x6672},
      {"#LID 1031", 0x6765},
      {"#LID 1038", 0x6875},
      {"#LID 1040", 0x6974},
      {"#LID 1044", 0x6362},
      {"#LID 2068", 0x6364},
      {"#LID 1045", 0x706C},
      {"#LID 1046", 0x7062},
      {"#LID 2070", 0x706F},
      {"#LID 1049", 0x7275},
      {"#LID 1034", 0x7370},
      {"#LID 1053", 0x7377},
      {"#LID 26226", 0x6672},
      {"#LID 30840", 0x7878},
      {"#LID -1", -1},
      {"#LID 0", 0},
      {"#LID 1036xyz", 0x6672},
      {"#LID\t\t1036", 0x6672},
      // A comment line in first place is a header too.
      {"# a comment", 0},
      {"#", 0},
      {"#LID", 0},
      {"#XYZ 2057", 0x6272},
      // Nine bytes of the number are read, and kept to 16 bits.
      {"#LID 1234567890", static_cast<int16_t>(123456789)},
      {"#LID 65537", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    WriteFileBytes(path_, std::string(c.header) + "\r\nword\r\n");
    TextLex* lex = Open(path_);
    ASSERT_NE(lex, nullptr);
    EXPECT_EQ(lex->headerless, 0);
    EXPECT_EQ(kTextLexOps.language(lex), c.language);
    EXPECT_EQ(Listing(lex), "word\ti");
    // The next save writes the id itself, as a signed number.
    ASSERT_EQ(Add(lex, "x"), 0);
    EXPECT_EQ(ReadFileBytes(path_),
              "#LID " + std::to_string(c.language) + "\r\nword\ti\r\nx\ti\r\n");
    Close(lex);
  }
}

TEST_F(TextLexTest, EntryLinesAreSplitAtTheFirstTab) {
  const std::string long_other(100, 'o');
  const std::string long_word(100, 'w');
  struct Case {
    std::string line;
    std::string listing;
  } cases[] = {
      {"teh\tathe", "teh\tathe"},
      {"word\t", "word\t"},  // action 0, no other word
      {"plain", "plain\ti"},
      {"a\tb\tc", "a\tb\tc"},
      {"x\t\xff", "x\t\xff"},
      {"w\ta" + long_other, "w\ta" + long_other.substr(0, 63)},
      {long_word, long_word.substr(0, 79) + "\ti"},
      {long_word + "\tCz", long_word.substr(0, 79) + "\tCz"},
      {"\tiempty", "\tiempty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteFileBytes(path_, "#LID 24941\r\n" + c.line + "\r\n");
    TextLex* lex = Open(path_);
    ASSERT_NE(lex, nullptr);
    EXPECT_EQ(Listing(lex), c.listing);
    Close(lex);
  }
}

TEST_F(TextLexTest, CommentsAndEmptyLinesAreSkippedAndOrderIsRestored) {
  WriteFileBytes(path_,
                 "#LID 2057\r\nzoo\r\n\r\n# note\r\napple\tcApple\r\n#x\r\n"
                 "Zed\r\nmid\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(Listing(lex), "Zed\ti|apple\tcApple|mid\ti|zoo\ti");
  ASSERT_EQ(kTextLexOps.del(lex, "mid"), 0);
  EXPECT_EQ(ReadFileBytes(path_),
            "#LID 25202\r\nZed\ti\r\napple\tcApple\r\nzoo\ti\r\n");
}

TEST_F(TextLexTest, PlainWordListsStayPlain) {
  WriteFileBytes(path_, "beta\r\nalpha\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(lex->headerless, 1);
  EXPECT_EQ(kTextLexOps.language(lex), kLanguageUnspecified);
  EXPECT_EQ(Listing(lex), "alpha\ti|beta\ti");
  ASSERT_EQ(Add(lex, "gamma"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "alpha\r\nbeta\r\ngamma\r\n");
  ASSERT_EQ(kTextLexOps.del(lex, "alpha"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "beta\r\ngamma\r\n");
}

// A list written on Unix, or without its last line end, must load whole:
// the next save writes what was loaded over the user's file.
TEST_F(TextLexTest, UnixLineEndsAndUnendedLastLineLoseNoWords) {
  const char* const kFiles[] = {"beta\nalpha\n", "beta\r\nalpha", "beta\nalpha",
                                "#LID 24941\nbeta\nalpha\n"};
  for (const char* bytes : kFiles) {
    SCOPED_TRACE(bytes);
    WriteFileBytes(path_, bytes);
    TextLex* lex = Open(path_);
    ASSERT_NE(lex, nullptr);
    EXPECT_EQ(Listing(lex), "alpha\ti|beta\ti");
    ASSERT_EQ(Add(lex, "gamma"), 0);
    Close(lex);
    EXPECT_EQ(Reopened(), "alpha\ti|beta\ti|gamma\ti");
  }
}

// A word list that gains an entry bare words cannot hold is written with a
// header, so the auto change does not come back as an accepted word.
TEST_F(TextLexTest, HeaderlessFileKeepsActionsAndOtherWords) {
  struct Case {
    int16_t action;
    const char* other;
    const char* line;
  } cases[] = {
      {'a', "the", "teh\tathe"},
      {'e', nullptr, "teh\te"},
      {'i', "the", "teh\tithe"},
      {'C', "The", "teh\tCThe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    WriteFileBytes(path_, "word\r\n");
    TextLex* lex = Open(path_);
    ASSERT_NE(lex, nullptr);
    ASSERT_EQ(Add(lex, "teh", c.action, c.other), 0);
    EXPECT_EQ(ReadFileBytes(path_),
              "#LID 30840\r\n" + std::string(c.line) + "\r\nword\ti\r\n");
    EXPECT_EQ(lex->headerless, 0);
    Close(lex);
    EXPECT_EQ(Reopened(), std::string(c.line) + "|word\ti");
  }
}

TEST_F(TextLexTest, CreatedEmptyFileReopensHeaderlessAndKeepsChanges) {
  TextLex* lex = Create(path_, 0x6672);
  ASSERT_NE(lex, nullptr);
  Close(lex);
  EXPECT_EQ(ReadFileBytes(path_), "");
  lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(lex->headerless, 1);
  EXPECT_EQ(kTextLexOps.language(lex), kLanguageUnspecified);
  EXPECT_EQ(Listing(lex), "");
  ASSERT_EQ(Add(lex, "teh", 'a', "the"), 0);
  Close(lex);
  EXPECT_EQ(Reopened(), "teh\tathe");

  // Created and changed in one go: the header carries the given language.
  const std::string fresh = scratch_.Path("fresh.tlx");
  lex = Create(fresh, 0x6672);
  ASSERT_NE(lex, nullptr);
  ASSERT_EQ(Add(lex, "mot"), 0);
  EXPECT_EQ(ReadFileBytes(fresh), "#LID 26226\r\nmot\ti\r\n");
}

TEST_F(TextLexTest, CreateRefusesExistingFilesAndBadPlaces) {
  WriteFileBytes(path_, "keep\r\n");
  TextLex* lex = nullptr;
  EXPECT_EQ(TextLex_Create(path_.c_str(), 0x616D, &lex), VELT_ERR_FILE_EXISTS);
  EXPECT_EQ(lex, nullptr);
  EXPECT_EQ(ReadFileBytes(path_), "keep\r\n");
  EXPECT_TRUE(log_.Has(path_ + " already exists"));

  const std::string nowhere = scratch_.Path("none/u.tlx");
  EXPECT_EQ(TextLex_Create(nowhere.c_str(), 0x616D, &lex), VELT_ERR_CREATE);
  EXPECT_TRUE(log_.Has("Can't create " + nowhere));
  // A name longer than the engine's path buffers would be cut to another
  // file's name: refused.
  const std::string too_long = scratch_.Path(std::string(520, 'n'));
  EXPECT_EQ(TextLex_Create(too_long.c_str(), 0x616D, &lex), VELT_ERR_CREATE);
  EXPECT_EQ(TextLex_Open(too_long.c_str(), &lex), VELT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(lex, nullptr);
}

TEST_F(TextLexTest, OpenOfMissingFileFails) {
  TextLex* lex = nullptr;
  const std::string missing = scratch_.Path("missing.tlx");
  EXPECT_EQ(TextLex_Open(missing.c_str(), &lex), VELT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(lex, nullptr);
  EXPECT_TRUE(log_.Has(missing + ": file open error"));
  EXPECT_EQ(TextLex_Open(scratch_.dir().c_str(), &lex),
            VELT_ERR_FILE_NOT_FOUND);
}

TEST_F(TextLexTest, DeleteNeedsTheExactWord) {
  WriteFileBytes(path_, "#LID 24941\r\nApple\tcAPPLE\r\nbanana\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  const std::string before = ReadFileBytes(path_);
  EXPECT_EQ(kTextLexOps.del(lex, "apple"), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_TRUE(log_.Has("apple doesn't exist in " + path_));
  EXPECT_EQ(ReadFileBytes(path_), before);
  EXPECT_EQ(kTextLexOps.find(lex, "apple", false, nullptr, 0), 'c');
  EXPECT_EQ(kTextLexOps.del(lex, "Apple"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "#LID 24941\r\nbanana\ti\r\n");
}

TEST_F(TextLexTest, ClearLeavesAnEmptyLexiconOnDisk) {
  WriteFileBytes(path_, "#LID 24941\r\na\r\nb\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  EXPECT_EQ(kTextLexOps.clear(lex), 0);
  EXPECT_EQ(ReadFileBytes(path_), "#LID 24941\r\n");
  EXPECT_EQ(kTextLexOps.list_size(lex), 1);

  WriteFileBytes(path_, "a\r\nb\r\n");
  TextLex* plain = Open(path_);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(kTextLexOps.clear(plain), 0);
  EXPECT_EQ(ReadFileBytes(path_), "");
}

// The longest lines the writer produces come back whole; longer ones are
// cut at 128 bytes when written.
TEST_F(TextLexTest, LongEntriesSurviveTheRoundTrip) {
  const std::string word(63, 'w');
  const std::string other(63, 'o');
  const std::string longer(200, 'L');
  WriteFileBytes(path_, "#LID 24941\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  ASSERT_EQ(Add(lex, word.c_str(), 'a', other.c_str()), 0);
  ASSERT_EQ(Add(lex, "v", 'A', longer.c_str()), 0);
  Close(lex);
  EXPECT_EQ(ReadFileBytes(path_), "#LID 24941\r\nv\tA" + longer.substr(0, 125) +
                                      "\r\n" + word + "\ta" + other + "\r\n");
  EXPECT_EQ(Reopened(),
            "v\tA" + longer.substr(0, 63) + "|" + word + "\ta" + other);
}

TEST_F(TextLexTest, OddAndDamagedFilesOpenOrFailCleanly) {
  std::string all_bytes;
  for (int i = 0; i < 256; ++i) all_bytes.push_back(static_cast<char>(i));
  const std::string lf_only = std::string(200, 'x') + "\n";
  const std::string long_pieces =
      std::string(70, 'x') + "\ti|" + std::string(79, 'x') + "\ti";
  struct Case {
    const char* name;
    std::string bytes;
    int16_t headerless;
    const char* listing;  // null: not checked, only the entry count
    int32_t count;
  } cases[] = {
      {"empty", "", 1, "", 0},
      {"header only", "#LID 24941\r\n", 0, "", 0},
      {"no final CR LF", "#LID 24941\r\na\r\nb", 0, "a\ti|b\ti", 2},
      {"header without CR LF", "#LID 24941", 0, "", 0},
      {"LF only", "a\nb\n", 1, "a\ti|b\ti", 2},
      {"long LF-only line", lf_only + "\r\n", 1, long_pieces.c_str(), 2},
      {"CR only", "a\rb\r\r\n", 1, "a\rb\r\ti", 1},
      {"CR CR LF", "a\r\r\nb\r\n", 1, "a\r\ti|b\ti", 2},
      {"mixed", "a\r\nb\nc\r\n", 1, "a\ti|b\ti|c\ti", 3},
      {"NUL inside", std::string("ab\0cd\r\n", 7), 1, "ab\ti", 1},
      // Cut at its LF and at the line size into junk entries, all kept.
      {"binary", all_bytes + "\r\n", 1, nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(path_, c.bytes);
    TextLex* lex = Open(path_);
    ASSERT_NE(lex, nullptr);
    EXPECT_EQ(lex->headerless, c.headerless);
    EXPECT_EQ(TempLex_Count(lex->entries), c.count);
    if (c.listing != nullptr) {
      EXPECT_EQ(Listing(lex), c.listing);
    }
    // Whatever was read stays readable after a save.
    ASSERT_EQ(Add(lex, "zz"), 0);
    Close(lex);
    TextLex* again = Open(path_);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(kTextLexOps.find(again, "zz", true, nullptr, 0), 'i');
    Close(again);
  }
}

// Entries the file cannot hold are refused up front rather than lost or
// split into other entries at the next reload.
TEST_F(TextLexTest, EntriesTheFileCannotHoldAreRefused) {
  struct Case {
    const char* word;
    const char* other;
  } cases[] = {
      {"#tag", nullptr}, {"a\tb", nullptr}, {"a\r\nb", nullptr},
      {"a\n", nullptr},  {"a\r", nullptr},  {"w", "x\r\ny"},
      {"w", "y\r"},
  };
  WriteFileBytes(path_, "#LID 24941\r\nold\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(Add(lex, c.word, 'a', c.other), VELT_ERR_BAD_WORD);
    EXPECT_EQ(Listing(lex), "old\ti");
  }
  EXPECT_TRUE(log_.Has("Can't add word to " + path_ + " (-19)"));
  // A TAB in the other word is kept: the other word is the rest of the line.
  ASSERT_EQ(Add(lex, "w", 'a', "x\ty"), 0);
  Close(lex);
  EXPECT_EQ(Reopened(), "old\ti|w\tax\ty");
}

// A damaged file's line cut right after a CR gives an entry ending in CR;
// written back as is, it would run into its CR LF and swallow the next line.
TEST_F(TextLexTest, EntryEndingInCrDoesNotSwallowTheNextLine) {
  const std::string cut = std::string(90, 'w') + "\ta" + std::string(37, 'o');
  WriteFileBytes(path_, "#LID 24941\r\n" + cut + "\r\nnext\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  ASSERT_EQ(TempLex_Count(lex->entries), 2);
  ASSERT_EQ(Add(lex, "zz"), 0);
  Close(lex);
  EXPECT_EQ(Reopened(), "next\ti|" + std::string(79, 'w') + "\ta" +
                            std::string(37, 'o') + "|zz\ti");
}

// The file layer fails at each point of a save in turn: the change fails,
// the dictionary on disk is byte for byte the old one, memory matches it,
// and no temporary file is left.
TEST_F(TextLexTest, FailedSaveLeavesTheOldDictionary) {
  const std::string original = "#LID 24941\r\ncolor\ti\r\nteh\tathe\r\n";
  struct Case {
    const char* name;
    int64_t write_budget;
    bool fail_sync;
    bool fail_replace;
    const char* message;  // after the file name
  } cases[] = {
      {"no write", 0, false, false, ": file write err"},
      {"torn write", 20, false, false, ": file write err"},
      {"flush to disk", -1, true, false, ": file write err"},
      {"replace", -1, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(path_, original);
    TextLex* lex = Open(path_);
    ASSERT_NE(lex, nullptr);
    DamagingFileLayer layer;
    layer.damage().writeBudget = c.write_budget;
    layer.damage().failSync = c.fail_sync;
    layer.damage().failReplace = c.fail_replace;
    EXPECT_EQ(Add(lex, "new", 'a', "neu"), VELT_ERR_WRITE);
    EXPECT_TRUE(log_.Has("Can't write " + path_ + " (-23)"));
    EXPECT_EQ(kTextLexOps.find(lex, "new", true, nullptr, 0),
              VELT_ERR_WORD_NOT_FOUND);
    EXPECT_EQ(ReadFileBytes(path_), original);
    EXPECT_EQ(scratch_.FileCount(), 1);

    EXPECT_EQ(kTextLexOps.del(lex, "teh"), VELT_ERR_WRITE);
    EXPECT_TRUE(log_.Has("Can't save " + path_ + " (-23)"));
    char other[64];
    EXPECT_EQ(kTextLexOps.find(lex, "teh", true, other, 64), 'a');
    EXPECT_STREQ(other, "the");
    EXPECT_EQ(ReadFileBytes(path_), original);

    layer.damage() = Damage{};
    EXPECT_EQ(Add(lex, "new"), 0);
    EXPECT_EQ(Reopened(), "color\ti|new\ti|teh\tathe");
    Close(lex);
  }
  EXPECT_TRUE(log_.Has("can't replace " + path_));
}

// When the dictionary's folder takes no new file, the dictionary cannot be
// replaced in one step. Writing over it in place instead (the old fallback)
// left it cut short or empty when the save was killed: the change must fail
// and leave the file byte for byte, with nothing written anywhere else.
TEST_F(TextLexTest, SaveThatCannotReplaceAtomicallyFailsAndKeepsTheFile) {
  ScratchDir tmp;
  ScopedEnv env("TMP", tmp.dir().c_str());
  const std::string original = "#LID 24941\r\nold\r\n";
  WriteFileBytes(path_, original);
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  DamagingFileLayer layer;
  layer.damage().refuseTempIn = scratch_.dir();
  EXPECT_EQ(Add(lex, "more"), VELT_ERR_CREATE);
  EXPECT_TRUE(
      log_.Has("Can't open a temporary file beside " + path_ + " for writing"));
  EXPECT_EQ(kTextLexOps.del(lex, "old"), VELT_ERR_CREATE);
  EXPECT_EQ(kTextLexOps.clear(lex), VELT_ERR_CREATE);
  EXPECT_EQ(ReadFileBytes(path_), original);
  EXPECT_EQ(tmp.FileCount(), 0);
  EXPECT_EQ(scratch_.FileCount(), 1);
  EXPECT_EQ(layer.damage().writeCalls, 0);
  EXPECT_EQ(kTextLexOps.find(lex, "more", true, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
}

TEST_F(TextLexTest, ReadErrorIsNotTakenForTheEndOfTheFile) {
  std::string big = "#LID 24941\r\n";
  for (int i = 0; i < 400; ++i) big += "word" + std::to_string(i) + "\r\n";
  WriteFileBytes(path_, big);
  {
    DamagingFileLayer layer;
    layer.damage().readBudget = 1500;
    TextLex* lex = nullptr;
    EXPECT_EQ(TextLex_Open(path_.c_str(), &lex), VELT_ERR_READ);
    EXPECT_EQ(lex, nullptr);
    EXPECT_TRUE(log_.Has(path_ + ": read error"));
  }
  // The same during the reload before a change: the change is refused and
  // the file keeps every word.
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  WriteFileBytes(path_, big + "outside\r\n");
  DamagingFileLayer layer;
  layer.damage().readBudget = 1500;
  EXPECT_EQ(Add(lex, "mine"), VELT_ERR_READ);
  EXPECT_EQ(ReadFileBytes(path_), big + "outside\r\n");
  EXPECT_EQ(kTextLexOps.find(lex, "mine", true, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
}

// Another writer changes the file between two changes of ours: each of our
// changes lands on top of what is on disk, and nothing appears twice.
TEST_F(TextLexTest, ChangesMergeWithThoseOfASecondWriter) {
  WriteFileBytes(path_, "#LID 24941\r\nbase\r\n");
  TextLex* a = Open(path_);
  TextLex* b = Open(path_);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(Add(a, "apple"), 0);
  ASSERT_EQ(Add(b, "zebra"), 0);
  EXPECT_EQ(ReadFileBytes(path_),
            "#LID 24941\r\napple\ti\r\nbase\ti\r\nzebra\ti\r\n");
  ASSERT_EQ(kTextLexOps.del(a, "base"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "#LID 24941\r\napple\ti\r\nzebra\ti\r\n");
  EXPECT_EQ(Listing(a), "apple\ti|zebra\ti");
  // b still holds "base"; deleting it finds it gone from the file.
  ASSERT_EQ(kTextLexOps.del(b, "base"), 0);
  ASSERT_EQ(kTextLexOps.del(b, "apple"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "#LID 24941\r\nzebra\ti\r\n");

  // A writer outside the engine that rewrites the file in place.
  WriteFileBytes(path_, "#LID 24941\r\nyak\ti\r\n");
  ASSERT_EQ(Add(a, "cat", 'a', "kat"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "#LID 24941\r\ncat\takat\r\nyak\ti\r\n");
  EXPECT_EQ(kTextLexOps.find(a, "zebra", true, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);

  // A refresh that turns the file into a plain word list.
  WriteFileBytes(path_, "one\r\ntwo\r\n");
  ASSERT_EQ(Add(b, "three"), 0);
  EXPECT_EQ(ReadFileBytes(path_), "one\r\nthree\r\ntwo\r\n");
  EXPECT_EQ(kTextLexOps.language(b), kLanguageUnspecified);
}

TEST_F(TextLexTest, ReadOnlyOperationsUseTheEntries) {
  WriteFileBytes(path_, "#LID 24941\r\nteh\tathe\r\nthier\te\r\nword\r\n");
  TextLex* lex = Open(path_);
  ASSERT_NE(lex, nullptr);
  char buffer[64];
  EXPECT_EQ(kTextLexOps.get_words(lex, buffer, sizeof(buffer)), 3);
  EXPECT_EQ(kTextLexOps.list_size(lex), 1 + (3 + 3 + 3) + (5 + 3) + (4 + 3));
  EXPECT_EQ(kTextLexOps.find(lex, "WORD", false, nullptr, 0), 'i');
  EXPECT_EQ(kTextLexOps.find(lex, "WORD", true, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
  // Looking up never touches the file.
  std::remove(path_.c_str());
  EXPECT_EQ(kTextLexOps.find(lex, "teh", true, buffer, 64), 'a');
  Close(lex);
  EXPECT_TRUE(log_.Has(path_ + " closed"));
}

}  // namespace
}  // namespace velt
