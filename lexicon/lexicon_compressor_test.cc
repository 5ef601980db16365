// Tests of the lexicon compressor: the exact bytes it writes, the rejected
// inputs with their line numbers and messages, the call sequence, and that a
// failed or aborted run never replaces an existing lexicon.
#include "lexicon/lexicon_compressor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/file_test_fixtures.h"
#include "tests/log_capture.h"
#include "velt.h"

namespace velt {
namespace {

// Ends the last line with CR LF too, and a NUL inside a std::string is kept, so a test can put one
// in the middle of a word.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Takes the bytes as unsigned char: with a signed char, a byte such as E9 would give a negative
// index into kDigits.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// Compares whole messages, not parts of them, so an expected text needs its exact ending, even the
// blank after "out of sequence ".
bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines) {
    if (line == text) return true;
  }
  return false;
}

// Holds one compressor state for the test. Where a test needs a fresh one it discards state_ and
// creates another, so state_ must point to a live state, or be null, when TearDown runs.
class CompressorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state_ = Compressor_New();
    ASSERT_NE(state_, nullptr);
    out_ = dir_.Path("out.clx");
  }
  // Runs even when a test stops half-way, so a run left open is closed and its temporary file
  // removed. Null is accepted, which covers a failed Compressor_New.
  void TearDown() override { Compressor_Discard(state_); }

  // Compresses the word lists (one file each) with an optional suffix file;
  // the result of the first failing step, or 0.
  int16_t Compress(const std::vector<std::vector<std::string>>& inputs,
                   const std::vector<std::string>* suffixes = nullptr,
                   int16_t language = 0x616D) {
    // Stays empty without suffixes, and LexSq_Init then gets a null name rather than an empty one.
    std::string suffix_path;
    if (suffixes != nullptr) {
      suffix_path = dir_.Path("suffixes.txt");
      WriteFileBytes(suffix_path, Lines(*suffixes));
    }
    // Init first drops whatever run the state still holds, so Compress may be called again on the
    // same state after a failure. Without a suffix file it leaves lines_ as it was.
    int16_t rc =
        LexSq_Init(state_, out_.c_str(),
                   suffixes ? suffix_path.c_str() : nullptr, language, &lines_);
    if (rc < 0) return rc;
    for (size_t i = 0; i < inputs.size(); ++i) {
      // Names restart at in0.txt for each call, so a second call in the same directory overwrites
      // the earlier lists. Tests that check messages or count files rely on these names.
      const std::string path = dir_.Path("in" + std::to_string(i) + ".txt");
      WriteFileBytes(path, Lines(inputs[i]));
      // Sets lines_ anew for each list, so after an error it holds the line reached in the list
      // that failed. A return here skips LexSq_Finish and leaves the output open under its
      // temporary name.
      rc = LexSq_AddFile(state_, path.c_str(), &lines_);
      if (rc < 0) return rc;
    }
    return LexSq_Finish(state_);
  }

  // The section 5 body of the finished file, for files whose header holds
  // no suffix texts beyond the given table bytes.
  std::string SegmentData() {
    const std::string file = ReadFileBytes(out_);
    // magic + sections 1 and 2, then section 3 of its own length.
    size_t pos = 4 + 12 + 12;
    // Goes through uint8_t because char may be signed: a byte of 80 or above would otherwise be
    // sign-extended and spoil the higher bytes.
    const auto be32 = [&](size_t at) {
      return (uint32_t(uint8_t(file[at])) << 24) |
             (uint32_t(uint8_t(file[at + 1])) << 16) |
             (uint32_t(uint8_t(file[at + 2])) << 8) | uint8_t(file[at + 3]);
    };
    // A section is a 4-byte number, a 4-byte length and the body. Without suffix texts section 3
    // starts at 28 with length 8, so section 5 starts at 28 + 8 + 8 = 44 and its body at 52.
    pos += 8 + be32(pos + 4);
    EXPECT_EQ(be32(pos), 5u);
    return file.substr(pos + 8, be32(pos + 4));
  }

  ScratchDir dir_;
  std::string out_;
  CompressorState* state_ = nullptr;
  // Line count from the last LexSq_Init or LexSq_AddFile call that stored one.
  uint32_t lines_ = 0;
};

TEST_F(CompressorTest, ThreeWordsGiveTheDocumentedFile) {
  // All three words share the key "abc". "abc" has nothing after it and gives 00 00; "abcde" gives
  // 00, d, e, 00; "abcdf" shares the d and gives 01, f, 00. That makes 9 bytes, the size in the
  // directory record, and the directory body is 4 + 11 = 15 (0F) bytes long.
  ASSERT_EQ(Compress({{"abc", "abcde", "abcdf"}}), 0);
  EXPECT_EQ(Hex(ReadFileBytes(out_)),
            "57 00 05 01 "
            "00 00 00 01 00 00 00 04 00 00 61 6D "
            "00 00 00 02 00 00 00 04 00 00 00 01 "
            "00 00 00 03 00 00 00 08 00 00 00 00 00 00 00 00 "
            "00 00 00 05 00 00 00 09 "
            "00 00 00 64 65 00 01 66 00 "
            "00 00 00 04 00 00 00 0F 00 00 00 01 61 62 63 00 00 00 00 00 00 00 "
            "09");
  EXPECT_EQ(dir_.FileCount(), 2);  // output and input: no temporary left
}

// The same words give the same file whatever the line ends, and a last line
// without its end is not dropped.
TEST_F(CompressorTest, LineEndsDoNotChangeTheFile) {
  ASSERT_EQ(Compress({{"abc", "abcde", "abcdf"}}), 0);
  // Has to be read now, since the runs below replace the same output.
  const std::string expected = ReadFileBytes(out_);
  const char* const kInputs[] = {"abc\nabcde\nabcdf\n", "abc\r\nabcde\r\nabcdf",
                                 "abc\nabcde\nabcdf"};
  for (const char* input : kInputs) {
    SCOPED_TRACE(input);
    const std::string path = dir_.Path("list.txt");
    WriteFileBytes(path, input);
    // The state can be used again after LexSq_Finish, because Init resets the counts, the failure
    // flag and the data start.
    ASSERT_EQ(LexSq_Init(state_, out_.c_str(), nullptr, 0x616D, &lines_), 0);
    ASSERT_EQ(LexSq_AddFile(state_, path.c_str(), &lines_), 0);
    // The last line counts even where no line end follows it.
    EXPECT_EQ(lines_, 3u);
    ASSERT_EQ(LexSq_Finish(state_), 0);
    EXPECT_EQ(Hex(ReadFileBytes(out_)), Hex(expected));
  }
}

TEST_F(CompressorTest, ReadFailureIsNotTakenForTheEndOfTheList) {
  // The numbers all have five digits, so counting up also gives sorted words. With CR LF a line
  // takes 8 bytes and the list 16000, far more than the read budget of 5000.
  std::vector<std::string> words;
  for (int i = 0; i < 2000; ++i)
    words.push_back("w" + std::to_string(10000 + i));
  const std::string path = dir_.Path("list.txt");
  WriteFileBytes(path, Lines(words));
  ASSERT_EQ(LexSq_Init(state_, out_.c_str(), nullptr, 0x616D, &lines_), 0);
  LogCapture log;
  {
    DamagingFileLayer layer;
    layer.damage().readBudget = 5000;
    // Without the test of input->failed after a negative line length, this call would return 0 and
    // the rest of the words would be lost unnoticed.
    EXPECT_EQ(LexSq_AddFile(state_, path.c_str(), &lines_), VELT_ERR_READ);
  }
  EXPECT_TRUE(Contains(log.Take(), path + ": read error"));
}

TEST_F(CompressorTest, NegativeLanguageIsSignExtended) {
  ASSERT_EQ(Compress({{"abc"}}, nullptr, -2), 0);
  // Skips the 4-byte magic and takes section 1: number, length and the value. The int16_t is
  // widened to int32_t before it becomes unsigned, so -2 is stored as FF FF FF FE and not as 00 00
  // FF FE.
  EXPECT_EQ(Hex(ReadFileBytes(out_).substr(4, 12)),
            "00 00 00 01 00 00 00 04 FF FF FF FE");
}

TEST_F(CompressorTest, EntriesAreFrontCodedAndUseSuffixCodes) {
  struct Case {
    std::vector<std::string> suffixes;
    std::vector<std::string> words;
    // Bytes of all segments in a row. An entry starts with the number of bytes shared after the
    // 3-byte key, then come literal bytes, ended by 0, by 1 and a table 2 index, or by 2 plus a
    // table 1 index. "walking" has key "wal", literal k (6B) and "ing" as text 0, hence 02.
    const char* segment_data;
  } cases[] = {
      {{"ing"}, {"walking"}, "00 6B 02"},
      // The earlier of two equal texts wins; comment lines are no texts.
      {{"ed", "#c", "ed", "s"}, {"walked", "walks"}, "00 6B 02 01 04"},
      // Only a text equal to the whole tail counts, and a tail inside the
      // key is never coded.
      {{"in", "ing"}, {"ing", "singing", "sings"}, "00 00 00 67 03 01 73 00"},
      // Texts past the 30th go to table 2: code 1, then the index.
      {std::vector<std::string>(30, "zz"), {"abcd"}, "00 64 00"},
      {[] {
         // The thirty fillers use up table 1, so "x" and "cd" become texts 0 and 1 of table 2.
         // "abccd" ends in 01 01 and "abcx" in 01 00; that last 00 is an index, not an end mark.
         std::vector<std::string> s(30, "zz");
         s.push_back("x");
         s.push_back("cd");
         return s;
       }(),
       {"abccd", "abcx"},
       "00 01 01 00 01 00"},
      // Words of one or two bytes keep an entry that is never decoded.
      {{}, {"a", "ab", "abc"}, "00 00 00 00 00 00"},
      // Texts are cut to 8 bytes.
      {{"abcdefghij"}, {"xyzabcdefgh"}, "00 02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    Compressor_Discard(state_);
    state_ = Compressor_New();
    ASSERT_EQ(Compress({c.words}, &c.suffixes), 0);
    // The case with "singing" covers two keys: "ing" is its own key and gives 00 00, then
    // "singing" gives 00 67 03, and "sings" shares the g and gives 01 73 00.
    EXPECT_EQ(Hex(SegmentData()), c.segment_data);
  }
}

TEST_F(CompressorTest, SuffixLineCounterCountsOnlyTheFirstTable) {
  std::vector<std::string> suffixes = {"#comment", "ing"};
  // "ing" and these 29 texts fill the 30 places of table 1. Reading for it stops there, after 31
  // lines with the comment, and the two lines added below are read for table 2 without being
  // counted.
  for (int i = 1; i < 30; ++i) suffixes.push_back(std::to_string(i) + "s");
  suffixes.push_back("table2");
  suffixes.push_back("#also");
  // No word list is given, because LexSq_AddFile would overwrite the count in lines_.
  ASSERT_EQ(Compress({}, &suffixes), 0);
  EXPECT_EQ(lines_, 31u);
}

TEST_F(CompressorTest, RejectedWordsNameTheirLine) {
  // Selects the message expected below, as two of the faults share VELT_ERR_BAD_WORD. The length
  // is checked first, then the order, then the bytes, so the words with bad bytes are in sequence
  // to get as far as the last check.
  enum Fault { kOrder, kLength, kBytes };
  struct Case {
    std::vector<std::string> words;
    int16_t rc;
    uint32_t line;
    // The byte 1F is 31, so it passes the lower limit in IsStorableWord and is refused by its
    // character class. The word with a NUL needs the explicit length 4; it is refused because
    // Str_Len gives 2 where the line has 4 bytes.
    Fault fault;
  } cases[] = {
      {{"#list", "", "apple", "apple"}, VELT_ERR_SEQUENCE, 4, kOrder},
      {{"apple", "Apple"}, VELT_ERR_SEQUENCE, 2, kOrder},
      {{"ab", std::string(64, 'b')}, VELT_ERR_BAD_WORD, 2, kLength},
      {{"apple", "pe\tar"}, VELT_ERR_BAD_WORD, 2, kBytes},
      {{"a\x81z"}, VELT_ERR_BAD_WORD, 1, kBytes},
      {{"a\x1f"}, VELT_ERR_BAD_WORD, 1, kBytes},
      {{"ab", std::string("cd\0e", 4)}, VELT_ERR_BAD_WORD, 2, kBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    LogCapture log;
    Compressor_Discard(state_);
    state_ = Compressor_New();
    EXPECT_EQ(Compress({c.words}), c.rc);
    EXPECT_EQ(lines_, c.line);
    const std::string where =
        std::to_string(c.line) + " in " + dir_.Path("in0.txt");
    const std::string expected =
        c.fault == kOrder    ? "word at line " + where + " out of sequence "
        : c.fault == kLength ? "word at line " + where + " too long"
                             : "invalid word at line " + where;
    EXPECT_TRUE(Contains(log.Take(), expected)) << expected;
  }
}

TEST_F(CompressorTest, LongestWordAndAllByteClassesAreAccepted) {
  const std::string longest(63, 'q');
  // This list is in sequence only if bytes compare as unsigned: blank (20), hyphen (2D) and E9
  // follow the a, and FF comes after q. With 63 bytes the longest word is exactly at the limit.
  ASSERT_EQ(Compress({{"a b", "a-b", "a\xE9", longest, "\xFF"}}), 0);
  CmpLex* lex = nullptr;
  ASSERT_EQ(CmpLex_Open(out_.c_str(), 0, &lex), 0);
  for (const char* word : {"a b", "a-b", "a\xE9", longest.c_str(), "\xFF"}) {
    EXPECT_EQ(kCmpLexOps.find(lex, word, true, nullptr, 0), kActionIgnore)
        << word;
  }
  CmpLex_Close(lex);
}

TEST_F(CompressorTest, KeyInTwoInputFilesIsADuplicateSegment) {
  LogCapture log;
  // The second list first inserts "ant" at the head. "dogma" has the key "dog", which the first
  // list has already stored, so closing its segment at the end of the list fails.
  EXPECT_EQ(Compress({{"cat", "dog"}, {"ant", "dogma"}}), VELT_ERR_SEQUENCE);
  EXPECT_TRUE(Contains(log.Take(), "addSegment: duplicate segment"));
}

TEST_F(CompressorTest, InputFilesMayComeInAnyKeyOrder) {
  // "zeb" is appended at the tail, while "ant", "cat" and "dog" are placed by walking the list
  // from its head. Only the directory gets sorted; the segment data stays in the order of the
  // input.
  ASSERT_EQ(Compress({{"mouse", "zebra"}, {"ant", "cat"}, {"dog"}}), 0);
  CmpLex* lex = nullptr;
  ASSERT_EQ(CmpLex_Open(out_.c_str(), 0, &lex), 0);
  ASSERT_EQ(lex->count, 5);
  const char* words[] = {"ant", "cat", "dog", "mouse", "zebra"};
  for (int i = 0; i < 5; ++i) {
    // The key is three bytes without a terminator, hence the explicit length.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(lex->directory[i]->key), 3),
              std::string(words[i], 3));
    EXPECT_EQ(kCmpLexOps.find(lex, words[i], true, nullptr, 0), kActionIgnore);
  }
  CmpLex_Close(lex);
}

TEST_F(CompressorTest, SegmentCountStopsBeforeItWouldWrap) {
  // One word per key: 65,535 segments fit, the next one is refused.
  std::vector<std::string> words;
  // Counts in base 64 with digits from '0' to 'o', which keeps the words ascending and different
  // in their keys. No word can start with '#', which sorts below '0' and would make the line a
  // comment.
  for (int i = 0; words.size() < 65536; ++i) {
    words.push_back({static_cast<char>('0' + i / (64 * 64)),
                     static_cast<char>('0' + i / 64 % 64),
                     static_cast<char>('0' + i % 64)});
  }
  LogCapture log;
  // The last word is still read and written. Its segment is refused only when it is closed after
  // the end of the list, so the line count is the full 65536.
  EXPECT_EQ(Compress({words}), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(lines_, 65536u);
  EXPECT_TRUE(Contains(log.Take(), "addSegment: too many segments"));
  // Leaves 65535 words, the highest count the 16-bit segmentCount can hold.
  words.pop_back();
  Compressor_Discard(state_);
  state_ = Compressor_New();
  ASSERT_EQ(Compress({words}), 0);
  CmpLex* lex = nullptr;
  ASSERT_EQ(CmpLex_Open(out_.c_str(), 0, &lex), 0);
  EXPECT_EQ(lex->count, 65535);
  EXPECT_EQ(kCmpLexOps.find(lex, words.back().c_str(), true, nullptr, 0),
            kActionIgnore);
  CmpLex_Close(lex);
}

TEST_F(CompressorTest, EmptySuffixFileNameMeansNone) {
  ASSERT_EQ(LexSq_Init(state_, out_.c_str(), "", 0x616D, &lines_), 0);
  ASSERT_EQ(LexSq_Finish(state_), 0);
  // Magic, sections 1 and 2, section 3 with two empty tables (8 + 4 + 4), the header of the empty
  // section 5, and a directory holding only its count (8 + 4).
  EXPECT_EQ(ReadFileBytes(out_).size(), 4u + 12 + 12 + 16 + 8 + 12);
}

TEST_F(CompressorTest, CommentOnlyInputGivesAFileThatIsRefused) {
  // Both lines are skipped, so no segment is opened. Compressing still succeeds and writes a
  // directory with count 0; the refusal comes from CmpLex_Open.
  ASSERT_EQ(Compress({{"# nothing", "#"}}), 0);
  LogCapture log;
  CmpLex* lex = nullptr;
  EXPECT_EQ(CmpLex_Open(out_.c_str(), 0, &lex), VELT_ERR_BAD_FORMAT);
  EXPECT_TRUE(Contains(log.Take(), out_ + " invalid compressed lexicon"));
}

TEST_F(CompressorTest, MissingFilesCannotBeOpened) {
  LogCapture log;
  const std::string missing = dir_.Path("missing.txt");
  // The temporary output is already open when the suffix file turns out to be missing. Init
  // discards it before returning, which is why LexSq_Finish then finds no run.
  EXPECT_EQ(LexSq_Init(state_, out_.c_str(), missing.c_str(), 1, &lines_),
            VELT_ERR_CREATE);
  EXPECT_TRUE(Contains(log.Take(), "can't open " + missing));
  EXPECT_EQ(LexSq_Finish(state_), VELT_ERR_UNSUPPORTED);
  EXPECT_TRUE(Contains(log.Take(), "LexSq_Init not called"));

  ASSERT_EQ(LexSq_Init(state_, out_.c_str(), nullptr, 1, &lines_), 0);
  // A list that can't be opened does not end the run: the output stays open until the next Init
  // discards it.
  EXPECT_EQ(LexSq_AddFile(state_, missing.c_str(), &lines_), VELT_ERR_CREATE);
  EXPECT_TRUE(Contains(log.Take(), "can't open " + missing));

  // The temporary file is created in the directory of the output, so a missing directory shows up
  // in LexSq_Init already and not at the final move. The message names the output, not the
  // temporary file.
  const std::string no_dir = dir_.Path("nodir/out.clx");
  EXPECT_EQ(LexSq_Init(state_, no_dir.c_str(), nullptr, 1, &lines_),
            VELT_ERR_CREATE);
  EXPECT_TRUE(Contains(log.Take(), "can't open " + no_dir));
}

TEST_F(CompressorTest, FailedRunLeavesTheOldLexiconInPlace) {
  WriteFileBytes(out_, "old lexicon");
  // A rejected word, then abandoning the run.
  EXPECT_EQ(Compress({{"b", "a"}}), VELT_ERR_SEQUENCE);
  // Removes the temporary file. The old lexicon was never touched, since only a complete run is
  // moved over it.
  Compressor_Discard(state_);
  state_ = Compressor_New();
  EXPECT_EQ(ReadFileBytes(out_), "old lexicon");

  // A disk that fills up while the directory is written.
  DamagingFileLayer layer;
  const std::string in = dir_.Path("big.txt");
  std::vector<std::string> words;
  for (int i = 0; i < 2000; ++i)
    words.push_back(std::to_string(10000 + i) + "w");
  WriteFileBytes(in, Lines(words));
  ASSERT_EQ(LexSq_Init(state_, out_.c_str(), nullptr, 1, &lines_), 0);
  ASSERT_EQ(LexSq_AddFile(state_, in.c_str(), &lines_), 0);
  // Set after the words have been added, so that the failure falls into LexSq_Finish. Keys 100 to
  // 119 make 20 segments, and their directory section alone takes 12 + 20 * 11 = 232 bytes, more
  // than the budget of 100.
  layer.damage().writeBudget = 100;
  LogCapture log;
  // Short writes only set writeFailed on the way. Finish tests it after the flush and before the
  // move, and so removes the temporary file instead of replacing the old lexicon.
  EXPECT_EQ(LexSq_Finish(state_), VELT_ERR_WRITE);
  EXPECT_TRUE(Contains(log.Take(), "error writing to " + out_));
  EXPECT_EQ(ReadFileBytes(out_), "old lexicon");

  // Lifts the write limit so that the file is completed and only the final move fails.
  layer.damage() = Damage{};
  layer.damage().failReplace = true;
  ASSERT_EQ(Compress({{"abc"}}), VELT_ERR_WRITE);
  EXPECT_EQ(ReadFileBytes(out_), "old lexicon");
  EXPECT_EQ(dir_.FileCount(), 3);  // old output, two inputs; no temporary
}

// Through the exported calls: the order in which they may come.
TEST(CompressorCallsTest, CallsOutOfOrderAreRefusedOrHarmless) {
  ScratchDir dir;
  const std::string out = dir.Path("o.clx");
  const std::string in = dir.Path("i.txt");
  WriteFileBytes(in, "abc\r\nabd\r\n");
  const int16_t session = VELT_OpenSession();
  ASSERT_GE(session, 0);
  LogCapture log;
  uint32_t lines = 99;
  // The exported call returns 0 with nothing under way, whereas LexSq_Finish itself reports an
  // error without an open output.
  EXPECT_EQ(VELT_CompressLexEnd(session), 0);
  EXPECT_EQ(VELT_CompressLexFile(session, in.c_str(), &lines),
            VELT_ERR_UNSUPPORTED);
  EXPECT_TRUE(Contains(
      log.Take(), "VELT_CompressLexFile: call VELT_CompressLexInit first"));
  EXPECT_EQ(VELT_CompressLexInit(session, out.c_str(), nullptr, 0x616D, &lines),
            0);
  EXPECT_EQ(VELT_CompressLexFile(session, in.c_str(), &lines), 0);
  EXPECT_EQ(lines, 2u);
  VELT_CompressLexAbort(session);
  // Until the run is finished the words are only in the temporary file, so an aborted run never
  // creates the output name.
  EXPECT_FALSE(File_Exists(out.c_str()));
  EXPECT_EQ(VELT_CompressLexEnd(session), 0);  // nothing under way

  EXPECT_EQ(VELT_CompressLexInit(session, out.c_str(), nullptr, 0x616D, &lines),
            0);
  EXPECT_EQ(VELT_CompressLexFile(session, in.c_str(), &lines), 0);
  EXPECT_EQ(VELT_CompressLexEnd(session), 0);
  EXPECT_TRUE(File_Exists(out.c_str()));

  // A compression under way when the session closes leaves nothing behind.
  const std::string other = dir.Path("p.clx");
  EXPECT_EQ(VELT_CompressLexInit(session, other.c_str(), nullptr, 1, &lines),
            0);
  EXPECT_EQ(VELT_CloseSession(session), 0);
  // Just i.txt and the finished o.clx: neither p.clx nor its temporary file is there.
  EXPECT_EQ(dir.FileCount(), 2);
  EXPECT_EQ(VELT_CompressLexInit(session, out.c_str(), nullptr, 1, &lines),
            VELT_ERR_BAD_SESSION);
}

}  // namespace
}  // namespace velt
