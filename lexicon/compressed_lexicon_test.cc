// Tests of the compressed lexicon reader: round trips through the
// compressor, case patterns, budget eviction, the candidate search, and
// damaged files that must be refused or read without leaving the buffers.
#include "lexicon/compressed_lexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "lexicon/file_test_fixtures.h"
#include "lexicon/lexicon_compressor.h"
#include "lexicon/segment_search.h"
#include "tests/log_capture.h"
#include "text/char_class.h"
#include "velt.h"

namespace velt {
namespace {

std::string BE32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
  return s;
}

std::string Section(uint32_t id, const std::string& body) {
  return BE32(id) + BE32(static_cast<uint32_t>(body.size())) + body;
}

std::string Table(const std::vector<std::string>& texts) {
  std::string bytes;
  for (const std::string& t : texts) bytes += t + std::string(1, '\0');
  return BE32(static_cast<uint32_t>(bytes.size())) + bytes;
}

struct Seg {
  std::string key;  // three bytes
  std::string data;
};

// A file laid out as the compressor lays it out.
std::string BuildClx(const std::vector<Seg>& segs,
                     const std::vector<std::string>& suffix1 = {},
                     const std::vector<std::string>& suffix2 = {},
                     uint32_t format = 1) {
  std::string data;
  std::string dir = BE32(static_cast<uint32_t>(segs.size()));
  for (const Seg& s : segs) {
    dir += s.key + BE32(static_cast<uint32_t>(data.size())) +
           BE32(static_cast<uint32_t>(s.data.size()));
    data += s.data;
  }
  const std::string tables = Table(suffix1) + Table(suffix2);
  return BE32(kClxMagic) + Section(1, BE32(0x616D)) + Section(2, BE32(format)) +
         Section(3, tables) + Section(5, data) + Section(4, dir);
}

std::string Key(const char* text) { return std::string(text, 3); }

int16_t Find(CmpLex* lex, const std::string& word, bool case_sensitive) {
  return kCmpLexOps.find(lex, word.c_str(), case_sensitive, nullptr, 0);
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class CmpLexTest : public ::testing::Test {
 protected:
  void TearDown() override { CmpLex_Close(lex_); }

  std::string Write(const std::string& bytes) {
    WriteFileBytes(path_, bytes);
    return path_;
  }

  int16_t Open(const std::string& bytes, int32_t budget = 0) {
    CmpLex_Close(lex_);
    lex_ = nullptr;
    return CmpLex_Open(Write(bytes).c_str(), budget, &lex_);
  }

  // Compresses the sorted words (with a suffix file when given) into path_.
  void Compress(const std::vector<std::string>& words,
                const std::vector<std::string>& suffixes = {}) {
    std::string list;
    for (const std::string& w : words) list += w + "\r\n";
    const std::string in = dir_.Path("words.txt");
    WriteFileBytes(in, list);
    std::string suffix_path;
    if (!suffixes.empty()) {
      std::string text;
      for (const std::string& s : suffixes) text += s + "\r\n";
      suffix_path = dir_.Path("suffixes.txt");
      WriteFileBytes(suffix_path, text);
    }
    CompressorState* state = Compressor_New();
    uint32_t lines = 0;
    ASSERT_EQ(LexSq_Init(state, path_.c_str(),
                         suffix_path.empty() ? nullptr : suffix_path.c_str(),
                         0x616D, &lines),
              0);
    ASSERT_EQ(LexSq_AddFile(state, in.c_str(), &lines), 0);
    ASSERT_EQ(LexSq_Finish(state), 0);
    Compressor_Discard(state);
  }

  // Compresses words into lex_, and opens them again with a budget as
  // *reference, whose look-ups are never cached.
  void OpenWithReference(const std::vector<std::string>& words,
                         CmpLex** reference) {
    Compress(words, {"ing", "s", "ed", "es"});
    ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
    ASSERT_EQ(CmpLex_Open(path_.c_str(), 1 << 20, reference), 0);
  }

  ScratchDir dir_;
  std::string path_ = dir_.Path("lex.clx");
  CmpLex* lex_ = nullptr;
};

std::vector<std::string> SampleWords() {
  std::vector<std::string> words = {"a",
                                    "ab",
                                    "abacus",
                                    "abacuses",
                                    "abandon",
                                    "abandoned",
                                    "abandoning",
                                    "abandons",
                                    "abc",
                                    "able",
                                    "boat",
                                    "boating",
                                    "boats",
                                    "co-op",
                                    "don't",
                                    "hello",
                                    "hellos",
                                    "jalape\xF1o",
                                    "na\xEFve",
                                    "o",
                                    "zoo",
                                    "zoologies",
                                    "zoology",
                                    "\xE9t\xE9",
                                    std::string(63, 'x')};
  std::sort(words.begin(), words.end());
  return words;
}

TEST_F(CmpLexTest, CompressedWordsAreFoundAndOthersAreNot) {
  const std::vector<std::string> words = SampleWords();
  Compress(words, {"ing", "s", "ed", "#x", "es"});
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  EXPECT_EQ(lex_->language, 0x616D);
  const std::set<std::string> known(words.begin(), words.end());
  for (const std::string& w : words) {
    EXPECT_EQ(Find(lex_, w, true), kActionIgnore) << w;
    EXPECT_EQ(Find(lex_, w, false), kActionIgnore) << w;
    // Near misses: longer, shorter, one byte changed.
    for (const std::string& other :
         {w + "s", w + "x", w.substr(0, w.size() - 1),
          w.substr(0, w.size() - 1) + "q"}) {
      if (known.count(other) || other.empty()) continue;
      EXPECT_EQ(Find(lex_, other, true), VELT_ERR_WORD_NOT_FOUND) << other;
    }
  }
  EXPECT_EQ(Find(lex_, std::string(64, 'x'), true), VELT_ERR_WORD_NOT_FOUND);
}

// A list of dictionary size: large segments (restart indexes), suffix
// codes and long shared prefixes together.
TEST_F(CmpLexTest, LargeListRoundTrip) {
  std::mt19937 rng(5);
  const char* const kTails[] = {"", "s", "ing", "ed", "ness", "ly", "\xE9"};
  std::set<std::string> unique;
  while (unique.size() < 30000) {
    std::string w;
    const int length = 3 + static_cast<int>(rng() % 8);
    for (int i = 0; i < length; ++i) {
      // A small alphabet at the front makes large segments.
      w += static_cast<char>(i < 3 ? 'a' + rng() % 4 : 'a' + rng() % 26);
    }
    w += kTails[rng() % 7];
    if (rng() % 10 == 0) w[0] = static_cast<char>(w[0] - 32);
    unique.insert(w);
  }
  const std::vector<std::string> words(unique.begin(), unique.end());
  Compress(words, {"ing", "ness", "s", "ed", "ly"});
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  for (const std::string& w : words) {
    ASSERT_EQ(Find(lex_, w, true), kActionIgnore) << w;
    std::string upper = w;
    for (char& c : upper) c = ToUpper(c);
    ASSERT_EQ(Find(lex_, upper, false), kActionIgnore) << upper;
    for (const std::string& other : {w + "a", w.substr(0, w.size() - 1)}) {
      if (unique.count(other) == 0) {
        ASSERT_EQ(Find(lex_, other, true), VELT_ERR_WORD_NOT_FOUND) << other;
      }
    }
  }
  int indexed = 0;
  for (int32_t i = 0; i < lex_->count; ++i)
    indexed += lex_->directory[i]->indexed;
  EXPECT_GT(indexed, 0);
}

TEST_F(CmpLexTest, CaseInsensitiveLookupTriesEveryKeyPattern) {
  Compress({"NASA", "Paris", "ab", "hello", "mcDonald", "\xE9t\xE9"});
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  struct Case {
    const char* word;
    bool case_sensitive;
    int16_t expected;
  } cases[] = {
      {"hello", true, kActionIgnore},
      {"HELLO", true, VELT_ERR_WORD_NOT_FOUND},
      {"HELLO", false, kActionIgnore},
      {"hElLo", false, kActionIgnore},
      {"paris", true, VELT_ERR_WORD_NOT_FOUND},
      {"paris", false, kActionIgnore},
      {"PARIS", false, kActionIgnore},
      {"nasa", false, kActionIgnore},
      {"McDonald", false, kActionIgnore},
      {"AB", true, VELT_ERR_WORD_NOT_FOUND},
      {"AB", false, kActionIgnore},
      {"aB", false, kActionIgnore},
      {"\xC9T\xC9", false, kActionIgnore},
      {"\xC9T\xC9", true, VELT_ERR_WORD_NOT_FOUND},
      {"hellp", false, VELT_ERR_WORD_NOT_FOUND},
      {"x", false, VELT_ERR_WORD_NOT_FOUND},
      {"", false, VELT_ERR_WORD_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Find(lex_, c.word, c.case_sensitive), c.expected)
        << c.word << " case-sensitive " << c.case_sensitive;
  }
}

TEST_F(CmpLexTest, BudgetEvictsTheLeastRecentlyUsedSegment) {
  // Three one-word segments of 3 bytes each; the budget holds two.
  Compress({"aaab", "bbbb", "cccb"});
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 6, &lex_), 0);
  ASSERT_EQ(lex_->count, 3);
  for (const char* word : {"aaab", "bbbb", "aaab", "cccb"}) {
    EXPECT_EQ(Find(lex_, word, true), kActionIgnore) << word;
  }
  EXPECT_NE(lex_->directory[0]->data, nullptr);
  EXPECT_EQ(lex_->directory[1]->data, nullptr);
  EXPECT_NE(lex_->directory[2]->data, nullptr);
  EXPECT_EQ(lex_->remaining, 0);
  // Using the dropped segment again drops the one now least recently used.
  EXPECT_EQ(Find(lex_, "bbbb", true), kActionIgnore);
  EXPECT_EQ(lex_->directory[0]->data, nullptr);
  EXPECT_NE(lex_->directory[1]->data, nullptr);

  // Without a budget nothing is ever dropped.
  CmpLex_Close(lex_);
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  for (const char* word : {"aaab", "bbbb", "cccb"}) Find(lex_, word, true);
  for (int i = 0; i < 3; ++i) EXPECT_NE(lex_->directory[i]->data, nullptr);
}

TEST_F(CmpLexTest, BudgetBelowTheLargestSegmentIsRefused) {
  Compress({"aaab", "bbbbbbbb"});
  LogCapture log;
  EXPECT_EQ(CmpLex_Open(path_.c_str(), 6, &lex_), VELT_ERR_NO_MEMORY);
  EXPECT_EQ(lex_, nullptr);
  EXPECT_TRUE(Contains(log.Take(), path_ + ": segment size 7 > budget 6"));
  EXPECT_EQ(CmpLex_Open(path_.c_str(), 7, &lex_), 0);
}

TEST_F(CmpLexTest, DamagedHeadersAreRefused) {
  const std::string magic = BE32(kClxMagic);
  const std::string good_dir = Section(4, BE32(1) + "abc" + BE32(0) + BE32(3));
  const std::string good_data = Section(5, std::string("\0d\0", 3));
  const std::string header = Section(1, BE32(1)) + Section(2, BE32(1));
  struct Case {
    const char* name;
    std::string bytes;
    int16_t rc;
    std::string message;  // after "<file>"
  } cases[] = {
      {"empty", "", VELT_ERR_BAD_FORMAT, ": error reading magic number"},
      {"short magic", magic.substr(0, 3), VELT_ERR_BAD_FORMAT,
       ": error reading magic number"},
      {"bad magic", BE32(0x57000502) + header, VELT_ERR_BAD_FORMAT,
       ": magic number 0x57000502 != 0x57000501"},
      {"magic only", magic, VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"id without length", magic + BE32(1), VELT_ERR_BAD_FORMAT,
       ": error reading section length"},
      {"no directory or data",
       magic + header + Section(3, Table({}) + Table({})), VELT_ERR_BAD_FORMAT,
       " invalid compressed lexicon"},
      {"no data", magic + header + good_dir, VELT_ERR_BAD_FORMAT,
       " invalid compressed lexicon"},
      {"unicode", magic + Section(2, BE32(2)) + good_data + good_dir,
       VELT_ERR_UNSUPPORTED, ": Unicode lexicon not supported"},
      {"other format", magic + Section(2, BE32(3)) + good_data + good_dir,
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"empty directory", magic + good_data + Section(4, BE32(0)),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"directory without count", magic + good_data + Section(4, "abc"),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"count beyond section",
       magic + good_data + Section(4, BE32(2) + "abc" + BE32(0) + BE32(3)),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"huge count", magic + good_data + Section(4, BE32(0xFFFFFFFF)),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"segment past data",
       magic + good_data + Section(4, BE32(1) + "abc" + BE32(1) + BE32(3)),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"offset wraps",
       magic + good_data +
           Section(4, BE32(1) + "abc" + BE32(0xFFFFFFFF) + BE32(2)),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"keys out of order",
       magic + good_data +
           Section(4, BE32(2) + "abd" + BE32(0) + BE32(3) + "abc" + BE32(0) +
                          BE32(3)),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"duplicate keys",
       magic + good_data +
           Section(4, BE32(2) + "abc" + BE32(0) + BE32(3) + "abc" + BE32(0) +
                          BE32(3)),
       VELT_ERR_BAD_FORMAT, " invalid compressed lexicon"},
      {"directory past end", magic + good_data + BE32(4) + BE32(1000) + BE32(1),
       VELT_ERR_READ, ": read error"},
      {"suffix table past end", magic + BE32(3) + BE32(8) + BE32(50) + "ab",
       VELT_ERR_READ, ": read error"},
      {"language cut short", magic + BE32(1) + BE32(4) + "ab", VELT_ERR_READ,
       ": read error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(Open(c.bytes), c.rc);
    EXPECT_EQ(lex_, nullptr);
    EXPECT_TRUE(Contains(log.Take(), path_ + c.message)) << c.message;
  }
  LogCapture log;
  const std::string missing = dir_.Path("missing.clx");
  EXPECT_EQ(CmpLex_Open(missing.c_str(), 0, &lex_), VELT_ERR_FILE_NOT_FOUND);
  EXPECT_TRUE(Contains(log.Take(), "file open(" + missing + ") failed"));
}

TEST_F(CmpLexTest, FilesWithoutOptionalSectionsOpen) {
  // Sections in another order, an unknown one, and no language, format or
  // suffix tables.
  const std::string bytes =
      BE32(kClxMagic) + Section(4, BE32(1) + "abc" + BE32(0) + BE32(3)) +
      Section(77, "skipped") + Section(5, std::string("\0d\0", 3));
  ASSERT_EQ(Open(bytes), 0);
  EXPECT_EQ(lex_->language, kLanguageUnspecified);
  EXPECT_EQ(Find(lex_, "abcd", true), kActionIgnore);
  EXPECT_EQ(Find(lex_, "abce", true), VELT_ERR_WORD_NOT_FOUND);
}

TEST_F(CmpLexTest, DamagedEntriesEndTheScanWithoutOverrun) {
  // Each segment "abc" holds a good word "abcd" and then one damaged entry
  // followed by what would be "abcz".
  const std::string good("\0d\0", 3);
  const std::string tail("\0z\0", 3);
  struct Case {
    const char* name;
    std::string damaged;
  } cases[] = {
      {"word over 63 bytes",
       std::string(1, '\0') + std::string(61, 'y') + std::string(1, '\0')},
      {"suffix code beyond table 1", std::string("\0\x05", 2)},
      {"suffix index beyond table 2", std::string("\0\x01\x09", 3)},
      {"suffix index cut off", std::string("\0\x01", 2)},
      {"suffix makes the word too long",
       std::string(1, '\0') + std::string(55, 'y') + "\x02"},
      {"shared count beyond previous word", std::string("\x05q\0", 3)},
      {"no terminator", std::string("\0yy", 3)},
      {"shared count only", std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool cut = std::string(c.name) == "suffix index cut off" ||
                     std::string(c.name) == "no terminator" ||
                     std::string(c.name) == "shared count only";
    const std::string data = good + c.damaged + (cut ? "" : tail);
    ASSERT_EQ(Open(BuildClx({{Key("abc"), data}}, {"longsuffix"}, {"s"})), 0);
    EXPECT_EQ(Find(lex_, "abcd", true), kActionIgnore);
    EXPECT_EQ(Find(lex_, "abcz", true), VELT_ERR_WORD_NOT_FOUND);
    EXPECT_EQ(Find(lex_, "ABCZ", false), VELT_ERR_WORD_NOT_FOUND);
  }
}

TEST_F(CmpLexTest, SuffixTableBytesAfterTheLastNulAreNoText) {
  // Table 1 is "ing\0ed" (one text); code 3 would name the unterminated one.
  const std::string tables = BE32(6) + std::string("ing\0ed", 6) + BE32(0);
  const std::string data =
      std::string("\0k\x02", 3) + std::string("\x01\x03", 2);
  const std::string bytes = BE32(kClxMagic) + Section(3, tables) +
                            Section(5, data) +
                            Section(4, BE32(1) + "wal" + BE32(0) + BE32(5));
  ASSERT_EQ(Open(bytes), 0);
  EXPECT_EQ(lex_->suffix1.count, 1);
  EXPECT_EQ(Find(lex_, "walking", true), kActionIgnore);
  EXPECT_EQ(Find(lex_, "walked", true), VELT_ERR_WORD_NOT_FOUND);
}

TEST_F(CmpLexTest, EmptySegmentHoldsNoLongWords) {
  ASSERT_EQ(Open(BuildClx({{Key("ab\0"), ""},
                           {Key("abc"), ""},
                           {Key("abd"), std::string("\0e\0", 3)}})),
            0);
  EXPECT_EQ(Find(lex_, "ab", true), kActionIgnore);
  EXPECT_EQ(Find(lex_, "abcd", true), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(Find(lex_, "abde", true), kActionIgnore);
}

// 100 for equal texts, 20 less for each position past their common prefix.
int16_t PrefixScore(const char* a, const char* b) {
  const int x = static_cast<int>(std::strlen(a));
  const int y = static_cast<int>(std::strlen(b));
  int common = 0;
  while (common < x && common < y && a[common] == b[common]) ++common;
  return static_cast<int16_t>(100 - 20 * (std::max(x, y) - common));
}

std::set<std::string> Suggest(CmpLex* lex, const char* word, int16_t depth,
                              int16_t* rc = nullptr) {
  SuggestionList list;
  EXPECT_EQ(SuggestionList_Init(&list, 20), 0);
  const int16_t result =
      kCmpLexOps.suggest(lex, word, depth, PrefixScore, &list);
  if (rc != nullptr) *rc = result;
  std::set<std::string> words;
  for (int32_t i = 0; i < list.count; ++i) words.insert(list.entries[i].word);
  SuggestionList_Free(&list);
  return words;
}

TEST_F(CmpLexTest, SuggestDepthDecidesWhichSegmentsAreSearched) {
  Compress({"car", "cars", "cat", "cats", "do", "dog", "dogs"});
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  using Words = std::set<std::string>;
  EXPECT_EQ(Suggest(lex_, "cat", 0), (Words{"cat", "cats", "do"}));
  EXPECT_EQ(lex_->directory[0]->data, nullptr);  // "car" never loaded
  EXPECT_EQ(Suggest(lex_, "cat", 20),
            (Words{"car", "cars", "cat", "cats", "do"}));
  EXPECT_EQ(Suggest(lex_, "cat", 60),
            (Words{"car", "cars", "cat", "cats", "do", "dog", "dogs"}));
  // A word shorter than a key is scored on all it has.
  EXPECT_EQ(Suggest(lex_, "d", 40), (Words{"do", "dog", "dogs"}));
}

TEST_F(CmpLexTest, SegmentLoadFailureIsNotFoundAndEndsTheSearch) {
  Compress({"car", "cat"});
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  EXPECT_EQ(Find(lex_, "car", true), kActionIgnore);  // loaded: stays usable
  ASSERT_TRUE(File_Remove(path_.c_str()) == 0);
  LogCapture log;
  EXPECT_EQ(Find(lex_, "cat", true), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_TRUE(Contains(log.Take(), path_ + ": can't open"));
  EXPECT_EQ(Find(lex_, "car", true), kActionIgnore);
  int16_t rc = 0;
  Suggest(lex_, "cat", 0, &rc);
  EXPECT_EQ(rc, VELT_ERR_CREATE);

  // A file cut after opening: the read comes up short.
  Compress({"car", "cat"});
  CmpLex_Close(lex_);
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  WriteFileBytes(path_, ReadFileBytes(path_).substr(0, 54));
  EXPECT_EQ(Find(lex_, "cat", true), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_TRUE(Contains(log.Take(), path_ + ": read error"));
}

// Repeated look-ups are answered from the lexicon's cache of recent ones;
// a lexicon with a budget never uses it, so its answers are the reference.
TEST_F(CmpLexTest, RepeatedLookupsAnswerAsTheFirstOne) {
  const std::vector<std::string> words = SampleWords();
  CmpLex* reference = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithReference(words, &reference));
  std::vector<std::string> queries;
  for (const std::string& w : words) {
    std::string upper = w;
    for (char& c : upper) c = ToUpper(c);
    for (const std::string& q :
         {w, upper, w + "s", w + "q", w.substr(0, w.size() - 1),
          std::string(1, ToUpper(w[0])) + w.substr(1),
          w + std::string(40, 'z')}) {
      for (int repeat = 0; repeat < 3; ++repeat) queries.push_back(q);
    }
  }
  std::shuffle(queries.begin(), queries.end(), std::mt19937(11));
  int found = 0;
  for (const std::string& q : queries) {
    for (bool exact : {true, false}) {
      const int16_t answer = Find(lex_, q, exact);
      ASSERT_EQ(answer, Find(reference, q, exact)) << q << " " << exact;
      found += answer == kActionIgnore;
    }
  }
  EXPECT_GT(found, 0);
  EXPECT_NE(lex_->cache, nullptr);
  EXPECT_EQ(reference->cache, nullptr);
  CmpLex_Close(reference);
}

// More words than the look-up cache has slots, asked in turns that make
// them push each other out and take turns within a slot's set (a few asked
// again and again between many asked once): every answer is still the one
// of an uncached lexicon, whichever of the two look-ups asks.
TEST_F(CmpLexTest, AnswersHoldWhileWordsPushEachOtherOutOfTheCache) {
  std::mt19937 random(23);
  const auto letters = [&random](int length) {
    std::string w;
    for (int i = 0; i < length; ++i) {
      w += static_cast<char>('a' + random() % 26);
    }
    return w;
  };
  std::set<std::string> known;
  while (known.size() < 6000) known.insert(letters(3 + random() % 8));
  const std::vector<std::string> words(known.begin(), known.end());
  CmpLex* reference = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithReference(words, &reference));
  // 48,000 forms, half of them words of the lexicon.
  std::vector<std::string> cold;
  for (const std::string& w : words) {
    for (const std::string& q :
         {w, w + "s", std::string(1, ToUpper(w[0])) + w.substr(1),
          w.substr(1) + w[0]}) {
      cold.push_back(q);
    }
  }
  while (cold.size() < 48000) cold.push_back(letters(2 + random() % 12));
  std::shuffle(cold.begin(), cold.end(), random);
  const std::vector<std::string> hot(cold.begin(), cold.begin() + 500);
  std::vector<std::string> queries = cold;
  for (size_t i = 0; i < cold.size(); ++i) {
    queries.push_back(hot[i % hot.size()]);
    queries.push_back(cold[(i * 7919) % cold.size()]);
  }
  int found = 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    const std::string& q = queries[i];
    std::string padded(q.size() + kPaddedWordBytes, '\0');
    std::memcpy(padded.data(), q.data(), q.size());
    const bool exact = i % 3 != 0;
    const int16_t answer =
        i % 2 == 0 ? CmpLex_FindPadded(lex_, padded.data(),
                                       static_cast<int32_t>(q.size()), exact)
                   : Find(lex_, q, exact);
    ASSERT_EQ(answer, Find(reference, q, exact)) << q << " " << i;
    found += answer == kActionIgnore;
  }
  EXPECT_GT(found, static_cast<int>(queries.size() / 8));
  CmpLex_Close(reference);
}

// The checker's look-up by lanes and the ordinary one share the cache: in
// any order, either answers as an uncached lexicon does, and bytes left
// after the word's NUL (which break the padding's contract) cost a miss,
// never a wrong answer.
TEST_F(CmpLexTest, PaddedLookUpsAnswerAsWholeOnes) {
  const std::vector<std::string> words = SampleWords();
  CmpLex* reference = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenWithReference(words, &reference));
  std::vector<std::string> queries;
  for (const std::string& w : words) {
    for (const std::string& q :
         {w, w + "s", w.substr(0, w.size() - 1),
          std::string(1, ToUpper(w[0])) + w.substr(1), w + std::string(22, 'z'),
          w + std::string(40, 'z')}) {
      for (int repeat = 0; repeat < 3; ++repeat) queries.push_back(q);
    }
  }
  for (int n = 18; n <= 32; ++n) queries.push_back(std::string(n, 'x'));
  std::shuffle(queries.begin(), queries.end(), std::mt19937(5));
  struct Way {
    bool padded;
    char after_nul;  // what the buffer holds after the word's NUL
  } const kWays[] = {{false, 0}, {true, 0}, {true, 's'}};
  int padded_found = 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    const std::string& q = queries[i];
    const Way& way = kWays[i % 3];
    std::string buffer(q.size() + 1 + kPaddedWordBytes, way.after_nul);
    std::memcpy(buffer.data(), q.c_str(), q.size() + 1);
    for (bool exact : {true, false}) {
      const int16_t answer =
          way.padded ? CmpLex_FindPadded(lex_, buffer.data(),
                                         static_cast<int32_t>(q.size()), exact)
                     : Find(lex_, q, exact);
      ASSERT_EQ(answer, Find(reference, q, exact))
          << q << " exact " << exact << " padded " << way.padded << " after "
          << static_cast<int>(way.after_nul);
      padded_found += way.padded && answer == kActionIgnore;
    }
  }
  EXPECT_GT(padded_found, 0);
  CmpLex_Close(reference);
}

// A word whose segment could not be loaded is looked up again next time,
// so it is found once the file is back.
TEST_F(CmpLexTest, FailedLoadIsNotRemembered) {
  Compress({"car", "cat", "dog"});
  const std::string bytes = ReadFileBytes(path_);
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  ASSERT_TRUE(File_Remove(path_.c_str()) == 0);
  LogCapture log;
  EXPECT_EQ(Find(lex_, "cat", true), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(Find(lex_, "Dog", false), VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(Find(lex_, "cat", true), VELT_ERR_WORD_NOT_FOUND);
  const std::vector<std::string> lines = log.Take();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), path_ + ": can't open"), 3);
  WriteFileBytes(path_, bytes);
  EXPECT_EQ(Find(lex_, "cat", true), kActionIgnore);
  EXPECT_EQ(Find(lex_, "Dog", false), kActionIgnore);
}

TEST_F(CmpLexTest, EditingOperationsAreRefused) {
  Compress({"word"});
  ASSERT_EQ(CmpLex_Open(path_.c_str(), 0, &lex_), 0);
  Lexicon lex = {kLexCompressed, &kCmpLexOps, lex_};
  EXPECT_EQ(Lex_Add(&lex, "new", kActionIgnore, nullptr), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(Lex_Delete(&lex, "word"), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(Lex_Clear(&lex), VELT_ERR_UNSUPPORTED);
  char buffer[8] = "keep";
  EXPECT_EQ(Lex_GetWords(&lex, buffer, sizeof buffer), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(Lex_GetListSize(&lex), VELT_ERR_UNSUPPORTED);
  EXPECT_EQ(Lex_GetLanguage(&lex), 0x616D);
  EXPECT_EQ(Lex_Find(&lex, "word", true, buffer, sizeof buffer), kActionIgnore);
  EXPECT_STREQ(buffer, "keep");
}

// The front-coded search must answer as a scan that rebuilds every word,
// on sound and on damaged segments alike.
TEST_F(CmpLexTest, SegmentSearchAgreesWithTheFullScan) {
  Compress(SampleWords(), {"ing", "s", "ed", "es"});
  const std::string file = ReadFileBytes(path_);
  std::vector<std::string> targets = SampleWords();
  for (const std::string& w : SampleWords()) {
    targets.push_back(w + "s");
    targets.push_back(w.substr(0, w.size() - 1));
    std::string upper = w;
    for (char& c : upper) c = ToUpper(c);
    targets.push_back(upper);
  }
  for (size_t i = 0; i <= file.size(); ++i) {
    std::string damaged = file;
    if (i < file.size()) damaged[i] = static_cast<char>(damaged[i] ^ 0x41);
    if (Open(damaged) != 0) continue;
    for (int32_t s = 0; s < lex_->count; ++s) {
      SegmentRecord* seg = lex_->directory[s];
      if (loadSeg(lex_, seg) != 0) continue;
      for (const std::string& t : targets) {
        for (bool exact : {true, false}) {
          const int full =
              CmpLex_ScanSegment(seg, &lex_->suffix1, &lex_->suffix2, t.c_str(),
                                 exact ? nullptr : CmpLex_MatchNoCase, nullptr);
          ASSERT_EQ(CmpLex_SearchSegment(seg, &lex_->suffix1, &lex_->suffix2,
                                         t.c_str(), exact),
                    full)
              << "byte " << i << " target " << t << " exact " << exact;
        }
      }
    }
  }
}

// A large segment gets a restart index; searches through it must still
// answer as the full scan, also when the segment is damaged.
TEST_F(CmpLexTest, RestartIndexKeepsTheFullScansAnswers) {
  std::vector<std::string> words = {"con"};
  for (char a = 'a'; a <= 'z'; a += 2) {
    for (char b = 'a'; b <= 'z'; b += 3) {
      words.push_back(std::string("con") + a + b);
      words.push_back(std::string("con") + a + b + "ing");
    }
    words.push_back(std::string("con") + static_cast<char>(a - 32) + "x");
  }
  words.push_back("con\xdf\xe9");
  words.push_back("con\xff");
  std::sort(words.begin(), words.end());
  Compress(words, {"ing"});
  std::vector<std::string> targets = {"con", "conzz", "co", "conÿ"};
  for (const std::string& w : words) {
    targets.push_back(w);
    targets.push_back(w + "a");
    targets.push_back(w.substr(0, w.size() - 1));
    if (w.size() > 3) targets.push_back(w.substr(0, 3) + "b" + w.substr(4));
    std::string upper = w;
    for (char& c : upper) c = ToUpper(c);
    targets.push_back(upper);
    targets.push_back(w.substr(0, 3) + upper.substr(3));
  }
  const std::string file = ReadFileBytes(path_);
  ASSERT_EQ(Open(file), 0);
  ASSERT_EQ(lex_->count, 1);
  SegmentRecord* seg = lex_->directory[0];
  ASSERT_EQ(loadSeg(lex_, seg), 0);
  ASSERT_GE(seg->size, kRestartIndexMinSize);
  EXPECT_EQ(seg->indexed, 1);
  const size_t segment_size = seg->size;
  // Under a budget a segment holds only the file's bytes.
  ASSERT_EQ(Open(file, 1 << 20), 0);
  ASSERT_EQ(loadSeg(lex_, lex_->directory[0]), 0);
  EXPECT_EQ(lex_->directory[0]->indexed, 0);
  EXPECT_EQ(lex_->remaining, (1 << 20) - static_cast<int32_t>(segment_size));
  EXPECT_EQ(Find(lex_, "conaa", true), kActionIgnore);
  EXPECT_EQ(Find(lex_, "conab", true), VELT_ERR_WORD_NOT_FOUND);
  const size_t data_start = lex_->dataStart;
  for (size_t i = 0; i <= segment_size; i += 3) {
    std::string damaged = file;
    if (i > 0) damaged[data_start + i] ^= 0x21;
    if (Open(damaged) != 0) continue;
    seg = lex_->directory[0];
    if (loadSeg(lex_, seg) != 0) continue;
    // Every target on the sound segment, a spread of them on damaged ones.
    for (size_t k = i % 4; k < targets.size(); k += i == 0 ? 1 : 4) {
      const std::string& t = targets[k];
      for (bool exact : {true, false}) {
        ASSERT_EQ(
            CmpLex_SearchSegment(seg, &lex_->suffix1, &lex_->suffix2, t.c_str(),
                                 exact),
            CmpLex_ScanSegment(seg, &lex_->suffix1, &lex_->suffix2, t.c_str(),
                               exact ? nullptr : CmpLex_MatchNoCase, nullptr))
            << "byte " << i << " target " << t << " exact " << exact;
      }
    }
    if (i == 0) {
      for (const std::string& w : words) {
        EXPECT_EQ(Find(lex_, w, true), kActionIgnore) << w;
      }
    }
  }
}

// Every damage a file can take on its way: cut at each length, each byte
// flipped. Open either refuses the file or gives a lexicon whose look-ups
// and searches stay inside their buffers (the sanitizer build checks).
TEST_F(CmpLexTest, TruncatedAndFlippedFilesNeverCrash) {
  const std::vector<std::string> words = {"ab",   "abc", "abcd",    "abcde",
                                          "bats", "bat", "batting", "x"};
  std::vector<std::string> sorted = words;
  std::sort(sorted.begin(), sorted.end());
  Compress(sorted, {"ing", "s"});
  const std::string file = ReadFileBytes(path_);
  for (size_t n = 0; n < file.size(); ++n) {
    EXPECT_LT(Open(file.substr(0, n)), 0) << "cut at " << n;
  }
  for (size_t i = 0; i < file.size(); ++i) {
    for (int bits : {0x01, 0x80, 0xFF}) {
      std::string damaged = file;
      damaged[i] = static_cast<char>(damaged[i] ^ bits);
      if (Open(damaged) != 0) continue;
      for (const std::string& w : sorted) {
        const int16_t rc = Find(lex_, w, false);
        EXPECT_TRUE(rc == kActionIgnore || rc == VELT_ERR_WORD_NOT_FOUND);
        Find(lex_, w, true);
      }
      Suggest(lex_, "bat", 100);
    }
  }
}

}  // namespace
}  // namespace velt
