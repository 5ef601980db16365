// The contracts every lexicon kind shares, run through the kind dispatch
// over each kind. A kind joins by adding a LexKindParam to kKinds: a maker
// that builds a lexicon of that kind holding given words with action 'i'.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/lexicon.h"
#include "lexicon/lexicon_compressor.h"
#include "lexicon/temp_lexicon.h"
#include "lexicon/text_lexicon.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {
namespace {

using Words = std::vector<std::string>;

struct LexKindParam {
  const char* name;
  bool editable;  // has add, delete, clear and the word list
  // Builds a lexicon holding words (action 'i') and the language; dir is an
  // empty directory of the test's own for kinds that need files.
  int16_t (*make)(const Words& words, int16_t language, const std::string& dir,
                  Lexicon* out);
};

int16_t MakeTemporary(const Words& words, int16_t language,
                      const std::string& dir, Lexicon* out) {
  TempLex* lex = nullptr;
  if (int16_t rc = TempLex_Create(language, &lex); rc != 0) return rc;
  for (const std::string& w : words) {
    if (int16_t rc = TempLex_Add(lex, w.c_str(), kActionIgnore, nullptr);
        rc != 0) {
      TempLex_Destroy(lex);
      return rc;
    }
  }
  *out = {kLexTemporary, &kTempLexOps, lex};
  return 0;
}

// Compresses the words (already sorted as the compressor wants them) into
// dir/lex.clx and opens that file.
int16_t MakeCompressed(const Words& words, int16_t language,
                       const std::string& dir, Lexicon* out) {
  const std::string list = dir + "/words.txt";
  const std::string file = dir + "/lex.clx";
  {
    std::ofstream text(list, std::ios::binary);
    for (const std::string& w : words) text << w << "\r\n";
  }
  CompressorState* state = Compressor_New();
  if (state == nullptr) return VELT_ERR_NO_MEMORY;
  uint32_t lines = 0;
  int16_t rc = LexSq_Init(state, file.c_str(), nullptr, language, &lines);
  if (rc == 0) rc = LexSq_AddFile(state, list.c_str(), &lines);
  if (rc == 0) rc = LexSq_Finish(state);
  Compressor_Discard(state);
  if (rc != 0) return rc;
  CmpLex* lex = nullptr;
  if ((rc = CmpLex_Open(file.c_str(), 0, &lex)) != 0) return rc;
  *out = {kLexCompressed, &kCmpLexOps, lex};
  return 0;
}

// Creates dir/lex.tlx and adds the words one by one, each saved to the file,
// then reads the file back into the lexicon under test.
int16_t MakeText(const Words& words, int16_t language, const std::string& dir,
                 Lexicon* out) {
  const std::string file = dir + "/lex.tlx";
  TextLex* lex = nullptr;
  if (int16_t rc = TextLex_Create(file.c_str(), language, &lex); rc != 0) {
    return rc;
  }
  for (const std::string& w : words) {
    if (int16_t rc = kTextLexOps.add(lex, w.c_str(), kActionIgnore, nullptr);
        rc != 0) {
      kTextLexOps.close(lex);
      return rc;
    }
  }
  kTextLexOps.close(lex);
  if (int16_t rc = TextLex_Open(file.c_str(), &lex); rc != 0) return rc;
  *out = {kLexText, &kTextLexOps, lex};
  return 0;
}

const LexKindParam kKinds[] = {
    {"Temporary", true, MakeTemporary},
    {"Text", true, MakeText},
    {"Compressed", false, MakeCompressed},
};

// Stored sorted as the compressor wants them; short words and Latin-1 too.
const Words kStored = {"Zebra", "apple", "banana",   "be",
                       "cat",   "x",     "\xE9t\xE9"};
constexpr int16_t kLanguage = 0x6272;

class LexiconConformanceTest : public ::testing::TestWithParam<LexKindParam> {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "velt_conformance_" + GetParam().name + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(GetParam().make(kStored, kLanguage, dir_, &lex_), 0);
  }
  void TearDown() override {
    if (lex_.kind != kLexFree) {
      EXPECT_EQ(Lex_Close(&lex_), 0);
    }
    std::filesystem::remove_all(dir_);
  }

  std::string dir_;
  Lexicon lex_ = {kLexFree, nullptr, nullptr};
};

TEST_P(LexiconConformanceTest, FindsStoredWordsExactly) {
  for (const std::string& w : kStored) {
    EXPECT_EQ(Lex_Find(&lex_, w.c_str(), true, nullptr, 0), kActionIgnore) << w;
  }
  const char* kAbsent[] = {"zebra", "Apple", "appl",      "apples",
                           "bee",   "y",     "\xC9t\xE9", ""};
  for (const char* w : kAbsent) {
    EXPECT_EQ(Lex_Find(&lex_, w, true, nullptr, 0), VELT_ERR_WORD_NOT_FOUND)
        << w;
  }
}

TEST_P(LexiconConformanceTest, FindsCaseVariantsWithoutCaseSensitivity) {
  const char* kVariants[] = {"zebra", "APPLE", "aPpLe",    "BANANA",
                             "Be",    "X",     "\xC9T\xC9"};
  for (const char* w : kVariants) {
    EXPECT_EQ(Lex_Find(&lex_, w, false, nullptr, 0), kActionIgnore) << w;
  }
  EXPECT_EQ(Lex_Find(&lex_, "BANANAS", false, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
}

TEST_P(LexiconConformanceTest, ReportsItsLanguage) {
  EXPECT_EQ(Lex_GetLanguage(&lex_), kLanguage);
}

// 60 for candidates that begin like the word, else not wanted.
int16_t SameFirstLetter(const char* word, const char* candidate) {
  return static_cast<int16_t>(word[0] == candidate[0] ? 60 : 0);
}

TEST_P(LexiconConformanceTest, SuggestOffersEveryWantedWordAndNoOther) {
  SuggestionList list;
  ASSERT_EQ(SuggestionList_Init(&list, 16), 0);
  EXPECT_EQ(Lex_Suggest(&lex_, "bxyz", 100, SameFirstLetter, &list), 0);
  Words held;
  for (int32_t i = 0; i < list.count; ++i) {
    EXPECT_EQ(list.entries[i].score, 60);
    held.push_back(list.entries[i].word);
  }
  std::sort(held.begin(), held.end());
  EXPECT_EQ(held, (Words{"banana", "be"}));
  SuggestionList_Free(&list);
}

TEST_P(LexiconConformanceTest, EditingIsOfferedExactlyByEditableKinds) {
  if (!GetParam().editable) {
    char buffer[64];
    EXPECT_EQ(Lex_Add(&lex_, "new", kActionIgnore, nullptr),
              VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Delete(&lex_, "apple"), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Clear(&lex_), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_GetWords(&lex_, buffer, sizeof buffer), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_GetListSize(&lex_), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Find(&lex_, "apple", true, nullptr, 0), kActionIgnore);
    return;
  }
  EXPECT_EQ(Lex_Add(&lex_, "teh", kActionAutoChange, "the"), 0);
  char other[8] = "";
  EXPECT_EQ(Lex_Find(&lex_, "teh", true, other, sizeof other),
            kActionAutoChange);
  EXPECT_STREQ(other, "the");
  EXPECT_EQ(Lex_Delete(&lex_, "apple"), 0);
  EXPECT_EQ(Lex_Find(&lex_, "apple", true, nullptr, 0),
            VELT_ERR_WORD_NOT_FOUND);
  EXPECT_EQ(Lex_Delete(&lex_, "apple"), VELT_ERR_WORD_NOT_FOUND);

  const int32_t size = Lex_GetListSize(&lex_);
  std::string list(static_cast<size_t>(size), '\x7f');
  // One word added, one deleted.
  EXPECT_EQ(Lex_GetWords(&lex_, list.data(), size),
            static_cast<int32_t>(kStored.size()));
  EXPECT_EQ(list.substr(0, 11), std::string("Zebra\ti\0ban", 11));

  EXPECT_EQ(Lex_Clear(&lex_), 0);
  EXPECT_EQ(Lex_GetListSize(&lex_), 1);
  EXPECT_EQ(Lex_Find(&lex_, "cat", false, nullptr, 0), VELT_ERR_WORD_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LexiconConformanceTest,
                         ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<LexKindParam>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace velt
