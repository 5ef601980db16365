// The word checker against temporary lexicons built in the test, and a
// words-only lexicon that, like a compressed one, never writes the other
// word and counts its look-ups.
#include "text/word_checker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lexicon/lexicon.h"
#include "lexicon/temp_lexicon.h"
#include "text/char_class.h"
#include "text/string_util.h"
#include "text/word_scanner.h"
#include "velt.h"

namespace velt {
namespace {

// Cases below bear out that the defaults already include case sensitivity, word look-up,
// possessive stripping, passing over non-alphabetic words and allowing accented capitals; the
// reporting and splitting rules are added with | where a case needs them.
constexpr uint32_t kDefaults = VELT_OPT_DEFAULTS;
// With accented capitals disallowed, a plain capital may stand for an accented letter, so ECOLE is
// tried as its accented forms. Under kDefaults the same word is misspelled when just the accented
// form is listed.
constexpr uint32_t kNoAccentedCaps = kDefaults & ~VELT_OPT_ALLOW_ACCENTED_CAPS;
constexpr uint32_t kCaseBlind = kDefaults & ~VELT_OPT_CASE_SENSITIVE;

// ---- Pure functions --------------------------------------------------------

TEST(MatchCaseTest, GivesTheTargetThePatternsCase) {
  // Mode 1 pairs bytes: for "Ab" on ABCD, A keeps A, b lowers B, and b goes on ruling C and D,
  // giving Abcd. Mode 0 needs at least two bytes and no lower-case letter to choose capitals, so
  // T1 gives THE but T gives the.
  struct {
    const char* pattern;
    int mode;
    bool allowed;
    const char* target;
    const char* expected;
  } const kCases[] = {
      {"TEH", 1, true, "the", "THE"},
      {"Teh", 1, true, "the", "The"},
      {"tEH", 1, true, "THE", "tHE"},
      {"AB", 1, true, "abcd", "ABCD"},  // past its end the last byte counts
      {"Ab", 1, true, "ABCD", "Abcd"},
      {"", 1, true, "ABC", "abc"},
      {"Teh", 0, true, "the", "The"},
      {"teH", 0, true, "the", "the"},  // lower case seen, first byte lower
      {"TEH", 0, true, "the", "THE"},
      {"T", 0, true, "the", "the"},  // one byte says nothing of the shape
      {"T1", 0, true, "the", "THE"},
      {"\xC9LAN", 1, false, "\xE9lan", "ELAN"},
      {"\xC9lan", 0, false, "\xC9lan", "Elan"},
      {"\xC9lan", 0, true, "\xC9lan", "\xC9lan"},
      {"XX", 0, false, "\xD0\xDF", "\xD0S"},  // no base letter: left alone
  };
  for (const auto& c : kCases) {
    char target[64];
    // MatchCase writes in place, so the literal is first copied into a writable buffer.
    Str_Copy(target, sizeof target, c.target);
    MatchCase(c.pattern, c.mode, c.allowed, target);
    EXPECT_STREQ(c.expected, target)
        << c.pattern << " mode " << c.mode << " on " << c.target;
  }
}

TEST(MatchCaseTest, PatternAndTargetMayBeTheSameBuffer) {
  // The literal is in two pieces because C is also a hexadecimal digit: written in one, the escape
  // would swallow the C. The accented literals further down are cut for the same reason.
  char word[64] =
      "\xC9"
      "COLE";
  // The word is its own pattern, so its shape, all capitals, is kept. The only visible change is
  // the accented capital 0xC9 becoming its base letter E.
  MatchCase(word, 0, false, word);
  EXPECT_STREQ("ECOLE", word);
}

TEST(HasMixedCaseTest, FirstByteNeverCounts) {
  // Both a capital and a small letter must come after the first byte; digits and signs count as
  // neither. In iPod that is P and o, while hELLO has just capitals there and A1B2 just B.
  struct {
    const char* word;
    int expected;
  } const kCases[] = {
      {"McDonald", 1}, {"iPod", 1},  {"Hello", 0}, {"HELLO", 0},
      {"hELLO", 0},    {"hello", 0}, {"", 0},      {"a", 0},
      {"x-1Ab", 1},    {"9abC", 1},  {"A1B2", 0},  {"O'neIll", 1},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.expected, HasMixedCase(c.word)) << c.word;
  }
}

TEST(NextAccentVariantTest, RunsThroughTheLetterInByteOrder) {
  std::vector<int> seen;
  // The loop starts on the plain capital and feeds each result back in, so it depends on results
  // that strictly rise and on 0 as the end mark.
  for (uint8_t v = 'E'; v != 0; v = NextAccentVariant('E', v))
    seen.push_back(v);
  // Both cases belong to one run, ten forms for E. The size of the variant search follows from
  // such counts: BE has 2 x 10 = 20 combinations.
  const std::vector<int> expected = {'E',  'e',  0xC8, 0xC9, 0xCA,
                                     0xCB, 0xE8, 0xE9, 0xEA, 0xEB};
  EXPECT_EQ(expected, seen);
  // Nothing can lie above 0xFF in a byte, so the search has to end here rather than wrap round to
  // the first form.
  EXPECT_EQ(0, NextAccentVariant('Y', 0xFF));
  EXPECT_EQ(0, NextAccentVariant('B', 'b'));
  // The forms of a letter need not be adjacent: from 0xFD the step passes over 0xFE, which does
  // not belong to Y.
  EXPECT_EQ(0xFF, NextAccentVariant('Y', 0xFD));
}

TEST(ActionToResultTest, MapsEveryActionLetter) {
  // An unknown letter such as x and a zero action share the result of 'i', which is 0, the value
  // for an accepted word.
  struct {
    int16_t action;
    int16_t expected;
  } const kCases[] = {
      {'a', VELT_RESULT_AUTO_CHANGE},
      {'A', VELT_RESULT_AUTO_CHANGE},
      {'c', VELT_RESULT_CONDITIONAL_CHANGE},
      {'C', VELT_RESULT_CONDITIONAL_CHANGE},
      {'e', VELT_RESULT_MISSPELLED},
      {'i', 0},
      {'x', 0},
      {0, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.expected, ActionToResult(c.action));
}

TEST(RestorePossessiveTest, PutsTheEndingBackWithinTheBuffer) {
  // A word ending in s' adds just the apostrophe when the other word already ends in s or S,
  // otherwise 's. The added s takes the case of the word's ending, so DOGS' on CAT gives CAT'S.
  // Endings that are not possessive (dogz') and a lone s add nothing.
  struct {
    const char* word;
    const char* other;
    // The limit passed to the function, not the real size of the buffer, which is 64. It counts
    // the final null: with 5, "the" takes three bytes, the null one, and only the apostrophe still
    // fits.
    int32_t size;
    const char* expected;
  } const kCases[] = {
      {"teh's", "the", 64, "the's"},  {"TEH'S", "THE", 64, "THE'S"},
      {"dogs'", "cats", 64, "cats'"}, {"dogs'", "caTS", 64, "caTS'"},
      {"dogs'", "cat", 64, "cat's"},  {"DOGS'", "CAT", 64, "CAT'S"},
      {"dogs'", "", 64, "'s"},        {"teh's", "the", 5, "the'"},
      {"teh's", "the", 4, "the"},     {"dogs'", "cat", 5, "cat'"},
      {"dogz'", "cat", 64, "cat"},    {"s", "x", 64, "x"},
      {"teh", "the", 64, "the"},
  };
  for (const auto& c : kCases) {
    char other[64];
    Str_Copy(other, sizeof other, c.other);
    RestorePossessive(c.word, other, c.size);
    EXPECT_STREQ(c.expected, other) << c.word << " size " << c.size;
  }
}

// ---- Lexicons for the checker ----------------------------------------------

struct Entry {
  // The pointers are borrowed: the strings must live until the Lexicons constructor has added the
  // entries.
  const char* word;
  int16_t action;
  // Null when the entry has no replacement. The checker's other word then comes out empty when the
  // entry is found, as the case of thier shows.
  const char* other;
};

// Words only, found with or without case like a compressed lexicon; the
// other-word buffer is never written. Counts its look-ups.
struct WordsOnly {
  std::vector<std::string> words;
  // Counts misses and case-blind look-ups too, so a test can compare it with the variant budget
  // plus the few plain look-ups made beforehand.
  int64_t look_ups = 0;
};

int16_t WordsOnlyFind(void* state, const char* word, bool case_sensitive, char*,
                      int32_t) {
  // The state is the WordsOnly that was put in the Lexicon record beside this table; a record
  // pairing the table with another kind of state would break this cast.
  auto* lex = static_cast<WordsOnly*>(state);
  ++lex->look_ups;
  for (const std::string& w : lex->words) {
    // Case handling is chosen per call, since one check may first look a word up with its case and
    // then again without it.
    const int same = case_sensitive ? Str_Compare(w.c_str(), word)
                                    : Str_CompareNoCase(w.c_str(), word);
    // A hit can only say that the word is acceptable, as there is no stored action. The caller
    // tells it from a miss by its sign: actions are above zero, errors below.
    if (same == 0) return kActionIgnore;
  }
  return VELT_ERR_WORD_NOT_FOUND;
}

// The checks here get by with the find function alone, so the other eight slots stay null.
const LexOps kWordsOnlyOps = {nullptr, nullptr, nullptr, nullptr, WordsOnlyFind,
                              nullptr, nullptr, nullptr, nullptr};

// The lexicon list of a check: temporary lexicons in order, then optionally
// a words-only one; a free slot sits first, as closed lexicons do.
class Lexicons {
 public:
  explicit Lexicons(const std::vector<std::vector<Entry>>& temps,
                    std::vector<std::string> words_only = {}) {
    // Room for the free slot at the front, the temporary lexicons and the optional words-only one.
    records_.reserve(temps.size() + 2);
    // The free slot has neither a function table nor a state, so a check that failed to pass it
    // over would call through a null pointer.
    records_.push_back(Lexicon{kLexFree, nullptr, nullptr});
    for (const auto& entries : temps) {
      TempLex* lex = nullptr;
      // EXPECT is used because gtest's fatal assertions return from the function and cannot be
      // used in a constructor.
      EXPECT_EQ(0, TempLex_Create(kLanguageUnspecified, &lex));
      for (const Entry& e : entries) {
        EXPECT_EQ(0, TempLex_Add(lex, e.word, e.action, e.other));
      }
      temps_.push_back(lex);
      records_.push_back(Lexicon{kLexTemporary, &kTempLexOps, lex});
    }
    if (!words_only.empty()) {
      words_.words = std::move(words_only);
      // The record points at the member words_, so the look-up count can be read back from this
      // object after a check.
      records_.push_back(Lexicon{kLexCompressed, &kWordsOnlyOps, &words_});
    }
    // The addresses are taken only when records_ is complete, since a later push_back could move
    // the records and leave the list dangling.
    for (Lexicon& r : records_) list_.push_back(&r);
    // The checks know the end of the list by this null; no count is passed along with it.
    list_.push_back(nullptr);
  }
  ~Lexicons() {
    for (TempLex* lex : temps_) TempLex_Destroy(lex);
  }
  // The list belongs to this object and points into it, so it may be used only while the object
  // lives.
  Lexicon** get() { return list_.data(); }
  int64_t words_only_look_ups() const { return words_.look_ups; }

 private:
  // Owned: the constructor creates these and the destructor destroys them. An object must
  // therefore not be copied, as both copies would destroy the same lexicons and the copied list
  // would still point into the first.
  std::vector<TempLex*> temps_;
  WordsOnly words_;
  std::vector<Lexicon> records_;
  std::vector<Lexicon*> list_;
};

struct WordCase {
  const char* text;
  uint32_t options;
  std::vector<Entry> entries;
  // The end-of-block result is written as 0 here, because RunWordCases turns it into 0 before
  // comparing.
  int16_t expected;
  const char* other;  // null: not compared
};

void RunWordCases(const WordCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const WordCase& c = cases[i];
    Lexicons lexicons({c.entries});
    char word[64];
    // The starting text shows whether the check wrote the buffer at all: a text without words must
    // leave it as it is.
    char other[64] = "untouched";
    int32_t cursor = 0;
    // Going through CheckText rather than CheckOneWord lets a case hold several words or none; the
    // result is that of the first problem word.
    int16_t r = CheckText(c.text, lexicons.get(), c.options, &cursor, word,
                          sizeof word, other, sizeof other);
    if (r == VELT_RESULT_END_OF_BLOCK) r = 0;
    EXPECT_EQ(c.expected, r)
        << "text '" << c.text << "' options 0x" << std::hex << c.options;
    if (c.other != nullptr) {
      EXPECT_STREQ(c.other, other) << c.text;
    }
  }
}

TEST(CheckWordTest, CaseFallbacksAndIgnoreRules) {
  const std::vector<Entry> kThe = {{"the", 'i', nullptr}};
  // The is found by lowering its first letter and THE by a look-up without case, which is made
  // only for words with no small letter. That is why tHe fails while case counts. For a plain
  // misspelling the other word is the word itself, as in wrold.
  const WordCase kCases[] = {
      {"the", kDefaults, kThe, 0, nullptr},
      {"The", kDefaults, kThe, 0, nullptr},
      {"THE", kDefaults, kThe, 0, nullptr},
      {"tHe", kDefaults, kThe, VELT_RESULT_MISSPELLED, "tHe"},
      {"tHe", kCaseBlind, kThe, 0, nullptr},
      {"Xyzzy", kDefaults | VELT_OPT_IGNORE_CAPPED_WORDS, kThe, 0, nullptr},
      {"xyzzy", kDefaults | VELT_OPT_IGNORE_CAPPED_WORDS, kThe, 1, nullptr},
      {"Win95", kDefaults | VELT_OPT_IGNORE_MIXED_DIGITS, kThe, 0, nullptr},
      {"1234", kDefaults | VELT_OPT_IGNORE_MIXED_DIGITS, kThe, 0, nullptr},
      {"1234", kDefaults, kThe, 0, nullptr},
      {"1234", kDefaults & ~VELT_OPT_IGNORE_NON_ALPHA_WORDS, kThe, 1, nullptr},
      {"Win95", kDefaults, kThe, 1, nullptr},
      {"McDuck", kDefaults | VELT_OPT_IGNORE_MIXED_CASE, kThe, 0, nullptr},
      {"NASA", kDefaults | VELT_OPT_IGNORE_ALL_CAPS_WORDS, kThe, 0, nullptr},
      {"NASA1", kDefaults | VELT_OPT_IGNORE_ALL_CAPS_WORDS, kThe, 1, nullptr},
      {"alpha.beta", kDefaults | VELT_OPT_IGNORE_DOMAIN_NAMES, kThe, 0,
       nullptr},
      {"e.g.", kDefaults | VELT_OPT_IGNORE_DOMAIN_NAMES, kThe, 1, nullptr},
      {"xyzzy", kDefaults & ~VELT_OPT_LOOK_UP_WORDS, kThe, 0, nullptr},
      {"", kDefaults, kThe, 0, "untouched"},
      {" ,;- ", kDefaults, kThe, 0, "untouched"},
      {"the wrold", kDefaults, kThe, 1, "wrold"},
  };
  RunWordCases(kCases, std::size(kCases));
}

TEST(CheckWordTest, LexiconActionsAndTheirOtherWords) {
  // Lower-case actions give the other word as stored, 'A' and 'C' give it the case of the checked
  // word. In teh's the ending is taken off for the look-up and put back on the result; for John's,
  // accepted with an empty other word, that leaves just 's.
  const WordCase kCases[] = {
      {"teh", kDefaults, {{"teh", 'a', "the"}}, 2, "the"},
      {"TEH", kDefaults, {{"TEH", 'A', "the"}}, 2, "THE"},
      {"Teh", kDefaults, {{"Teh", 'A', "the"}}, 2, "The"},
      {"Teh", kDefaults, {{"teh", 'A', "the"}}, 2, "The"},
      {"TEH", kDefaults, {{"teh", 'A', "the"}}, 2, "THE"},
      {"teh", kDefaults, {{"teh", 'c', "the"}}, 4, "the"},
      {"TEH", kDefaults, {{"teh", 'C', "\xE9t\xE9"}}, 4, "\xC9T\xC9"},
      {"TEH", kNoAccentedCaps, {{"teh", 'C', "\xE9t\xE9"}}, 4, "ETE"},
      {"thier", kDefaults, {{"thier", 'e', nullptr}}, 1, ""},
      {"teh's", kDefaults, {{"teh", 'a', "the"}}, 2, "the's"},
      {"John's", kDefaults, {{"John", 'i', nullptr}}, 0, "'s"},
      {"John's",
       kDefaults & ~VELT_OPT_STRIP_POSSESSIVES,
       {{"John", 'i', nullptr}},
       1,
       "John's"},
  };
  RunWordCases(kCases, std::size(kCases));
}

TEST(CheckWordTest, ReportRules) {
  const std::vector<Entry> kParis = {{"Paris", 'i', nullptr},
                                     {"NATO", 'i', nullptr},
                                     {"McDonald", 'i', nullptr}};
  const uint32_t kCaps = kDefaults | VELT_OPT_REPORT_CAPITALIZATION;
  // The report bits are added to the misspelled bit: 0x09 is 0x08 for capitalization plus 0x01,
  // 0x11 is mixed case plus 0x01, 0x21 is mixed digits plus 0x01. McDonald is listed, so it gets
  // 0x10 alone. Without case sensitivity paris is simply found, and there is no capitalization to
  // report.
  const WordCase kCases[] = {
      {"paris", kCaps, kParis, 0x09, "Paris"},
      {"nato", kCaps, kParis, 0x09, "NATO"},
      {"paris", kDefaults, kParis, 0x01, "paris"},
      {"paris", kCaps & ~VELT_OPT_CASE_SENSITIVE, kParis, 0, nullptr},
      {"lyon", kCaps, kParis, 0x01, "lyon"},
      // Found: the temporary lexicon left its empty other word.
      {"McDonald", kDefaults | VELT_OPT_REPORT_MIXED_CASE, kParis, 0x10, ""},
      {"mcDonald", kDefaults | VELT_OPT_REPORT_MIXED_CASE, kParis, 0x11,
       "mcdonald"},
      {"abc1", kDefaults | VELT_OPT_REPORT_MIXED_DIGITS, kParis, 0x21, nullptr},
      {"Paris1", kDefaults | VELT_OPT_REPORT_MIXED_DIGITS, kParis, 0x21,
       nullptr},
  };
  RunWordCases(kCases, std::size(kCases));
}

TEST(CheckWordTest, SplitWordsNeedsKnownLowerCaseParts) {
  // The word "a" is listed on purpose: thecata must fail for the length of its rest, not because
  // the rest is unknown. "it" carries an action so that a result other than 0 can come from a
  // part.
  const std::vector<Entry> kWords = {{"the", 'i', nullptr},
                                     {"cat", 'i', nullptr},
                                     {"cats", 'i', nullptr},
                                     {"a", 'i', nullptr},
                                     {"it", 'a', "its"}};
  const uint32_t kSplit = kDefaults | VELT_OPT_SPLIT_WORDS;
  const WordCase kCases[] = {
      {"thecat", kSplit, kWords, 0, nullptr},
      {"Thecat", kSplit, kWords, 0, nullptr},
      {"theCat", kSplit, kWords, 1, nullptr},
      {"thecats", kSplit, kWords, 0, nullptr},
      {"thecata", kSplit, kWords, 1, nullptr},  // a 1-byte rest fails
      {"catit", kSplit, kWords, 2, "its"},      // the last part's result
      {"thecat", kDefaults, kWords, 1, nullptr},
  };
  RunWordCases(kCases, std::size(kCases));
}

TEST(CheckWordTest, AccentVariantsOfCapitals) {
  const std::vector<Entry> kEcole = {
      {"\xE9"
       "cole",
       'i', nullptr}};
  // All five letters of ECOLE may vary, but in Ecole just the first, since the word has small
  // letters. eCOLE begins with a small letter and gets no variants at all.
  const WordCase kCases[] = {
      {"ECOLE", kNoAccentedCaps, kEcole, 0, nullptr},
      {"Ecole", kNoAccentedCaps, kEcole, 0, nullptr},
      {"ECOLE", kNoAccentedCaps & ~VELT_OPT_CASE_SENSITIVE, kEcole, 0, nullptr},
      {"ECOLE", kDefaults, kEcole, 1, nullptr},
      {"eCOLE", kNoAccentedCaps, kEcole, 1, nullptr},
      // Found through its lower-cased first letter, then refused for the
      // accented capital.
      {"\xC9"
       "cole",
       kNoAccentedCaps, kEcole, 1, ""},
      {"\xC9"
       "cole",
       kDefaults, kEcole, 0, nullptr},
  };
  RunWordCases(kCases, std::size(kCases));
}

TEST(CheckWordTest, AccentedCapitalOfAWordsOnlyLexiconKeepsTheWord) {
  Lexicons lexicons({}, {"\xC9lan"});
  char other[64];
  // The word is found exactly as written and still refused for its accented capital. Since this
  // lexicon writes no other word, the checked word itself serves, reduced to Elan.
  EXPECT_EQ(1, CheckOneWord("\xC9lan", lexicons.get(), kNoAccentedCaps, other,
                            sizeof other, nullptr));
  EXPECT_STREQ("Elan", other);
  EXPECT_EQ(0, CheckOneWord("\xC9lan", lexicons.get(), kDefaults, other,
                            sizeof other, nullptr));
}

TEST(CheckWordTest, VariantsRunFirstPositionFastest) {
  // A-grave then E comes before A then e-grave in the odometer's order.
  Lexicons lexicons({{{"\xE0"
                       "E",
                       'c', "x"},
                      {"A\xE8", 'a', "y"}}});
  // The first letter goes through its 16 forms while the second stays E, so the entry with 0xE0
  // turns up in the first run. 0xE8 is the seventh form of E, so 6 x 16 = 96 combinations come
  // before the other entry.
  EXPECT_EQ(VELT_RESULT_CONDITIONAL_CHANGE,
            CheckWordCore("AE", lexicons.get(), kNoAccentedCaps, nullptr, 0));
  // The same words with their actions exchanged: the result changes with them, which shows that
  // the order of the search decides and not the kind of action.
  Lexicons reversed({{{"\xE0"
                       "E",
                       'a', "x"},
                      {"A\xE8", 'c', "y"}}});
  EXPECT_EQ(VELT_RESULT_AUTO_CHANGE,
            CheckWordCore("AE", reversed.get(), kNoAccentedCaps, nullptr, 0));
}

TEST(CheckWordTest, FirstLexiconWins) {
  Lexicons lexicons({{{"teh", 'c', "tea"}}, {{"teh", 'a', "the"}}});
  char other[64];
  // The conditional change of the first lexicon stands although the second offers an automatic
  // one; the order of the list decides, not the action.
  EXPECT_EQ(4, CheckOneWord("teh", lexicons.get(), kDefaults, other,
                            sizeof other, nullptr));
  EXPECT_STREQ("tea", other);
}

TEST(CheckWordTest, HostileAllCapitalsWordEndsWithinItsBudget) {
  Lexicons lexicons({}, {"banana"});
  const std::string hostile(63, 'A');
  // Without a budget argument the word gets its own allowance of 2^19 look-ups. The bound of 2^20
  // tested below leaves ample room for the plain look-ups on top.
  EXPECT_EQ(1, CheckWordCore(hostile.c_str(), lexicons.get(), kNoAccentedCaps,
                             nullptr, 0));
  // Exhaustive search would take 16^63 look-ups.
  EXPECT_LT(lexicons.words_only_look_ups(), int64_t{1} << 20);
}

// The allowance belongs to the call: words checked after a hostile one in
// the same call find it spent and are misspelled, where a call of their
// own finds them.
TEST(CheckWordTest, WordsOfOneCallShareItsVariantBudget) {
  Lexicons lexicons({}, {"\xE9"
                         "cole"});
  const std::string hostile(62, 'A');
  CheckBudget budget;
  // The search ends because the allowance is spent, not because the combinations are, so the
  // shared budget is left at exactly 0.
  EXPECT_EQ(1, CheckOneWord(hostile.c_str(), lexicons.get(), kNoAccentedCaps,
                            nullptr, 0, nullptr, &budget));
  EXPECT_EQ(0, budget.left);
  // The plain look-ups of the word come on top of the allowance.
  EXPECT_LE(lexicons.words_only_look_ups(), kMaxVariantLookUps + 3);
  // With nothing left only the plain look-ups are made, and those cannot reach the accented entry.
  // The same word with a null budget, checked next, is found.
  EXPECT_EQ(1, CheckOneWord("ECOLE", lexicons.get(), kNoAccentedCaps, nullptr,
                            0, nullptr, &budget));
  EXPECT_EQ(0, CheckOneWord("ECOLE", lexicons.get(), kNoAccentedCaps, nullptr,
                            0, nullptr));
  // A text walk with the call's budget: the same word after the hostile one
  // is past the allowance; without one, each word examined has its own.
  const std::string text = "ECOLE " + hostile;
  struct {
    bool shared;
    int16_t expected;
  } const kCases[] = {{true, 1}, {false, 1}};
  for (const auto& c : kCases) {
    CheckBudget call;
    // In odometer order the first nine look-ups use up the other forms of the leading E and the
    // tenth tries EcOLE, so an allowance of 10 ends long before the listed word.
    call.left = c.shared ? 10 : kMaxVariantLookUps;
    int32_t cursor = 0;
    char word[64];
    // The first word needs more than 10 variant look-ups.
    EXPECT_EQ(c.expected, CheckText(text.c_str(), lexicons.get(),
                                    kNoAccentedCaps, &cursor, word, sizeof word,
                                    nullptr, 0, c.shared ? &call : nullptr));
    // Both cases give result 1, so the cursor has to tell them apart: 0 means ECOLE itself failed,
    // 6 means it passed (five letters and a blank) and the long word failed.
    EXPECT_EQ(c.shared ? 0 : 6, cursor);
  }
}

TEST(CheckWordTest, SmallAllCapitalsWordTriesEveryVariant) {
  // B has two forms and E ten: the last of the 20 combinations is found.
  Lexicons lexicons({}, {"b\xEB"});
  EXPECT_EQ(0,
            CheckWordCore("BE", lexicons.get(), kNoAccentedCaps, nullptr, 0));
  Lexicons none({}, {"zz"});
  EXPECT_EQ(1, CheckWordCore("BE", none.get(), kNoAccentedCaps, nullptr, 0));
  // Three plain look-ups (as written, with the first letter lowered, and without case) and then at
  // most 2 x 10 variants.
  EXPECT_LE(none.words_only_look_ups(), 3 + 20);
}

// The variant search written out plainly: every combination in odometer
// order, the first found wins.
int16_t PlainVariantSearch(const char* word, Lexicon** lexicons,
                           uint32_t options, char* other, int32_t other_size) {
  // The word as written is the case pattern in all the look-ups, so a replacement follows the case
  // the user typed and not that of the variant that was found.
  int16_t a = LookUpAll(word, word, lexicons, options, other, other_size);
  if (a > 0) return ActionToResult(a);
  // With case sensitivity off the first look-up has already covered the other cases, so both
  // fallbacks would only repeat it.
  if ((options & VELT_OPT_CASE_SENSITIVE) != 0) {
    std::string lowered = word;
    if (IsUpper(lowered[0])) {
      lowered[0] = ToLower(lowered[0]);
      a = LookUpAll(lowered.c_str(), word, lexicons, options, other,
                    other_size);
      if (a > 0) return ActionToResult(a);
    }
    bool has_lower = false;
    for (const char* p = word; *p != '\0'; ++p) has_lower |= IsLower(*p);
    if (!has_lower) {
      // Case is dropped for this one look-up only. The variants below go back to the caller's
      // options, so there an entry must match a variant's case exactly when case counts.
      a = LookUpAll(word, word, lexicons, options & ~VELT_OPT_CASE_SENSITIVE,
                    other, other_size);
      if (a > 0) return ActionToResult(a);
    }
  }
  bool all_upper = true;
  for (const char* p = word; *p != '\0'; ++p) all_upper &= IsUpper(*p);
  // In a word of capitals all positions vary; one small letter, digit or sign limits the search to
  // the first byte.
  const size_t positions = all_upper ? std::strlen(word) : 1;
  if (!IsUpper(word[0])) return 1;
  std::string v = word;
  // There is no budget here, so the loop ends only by running out of combinations. The tests must
  // keep their words short: AAA already has 16^3 = 4096.
  for (;;) {
    size_t i = 0;
    // One step of the odometer: a position that has another form takes it and the step ends; a
    // position without one goes back to its plain letter and passes the step on. BE goes to bE,
    // then B is restored and E moves, giving Be.
    for (; i < positions; ++i) {
      const uint8_t next =
          NextAccentVariant(BaseOf(word[i]), static_cast<uint8_t>(v[i]));
      if (next != 0) {
        v[i] = static_cast<char>(next);
        break;
      }
      v[i] = word[i];
    }
    // The step was passed on by the last position as well, so the word is back where it started
    // and all combinations have been tried.
    if (i == positions) return 1;
    a = LookUpAll(v.c_str(), word, lexicons, options, other, other_size);
    if (a > 0) return ActionToResult(a);
  }
}

TEST(CheckWordTest, VariantSearchAgreesWithTryingEveryCombination) {
  // Short words over letters with many accented forms, and lexicons of
  // random case and accent forms of them with random actions.
  const std::vector<std::string> kForms = {
      "A",    "a",    "\xC0", "\xC1", "\xC5", "\xE0", "\xE1", "\xE5", "E",
      "e",    "\xC9", "\xE9", "\xCB", "\xEB", "Y",    "y",    "\xDD", "\xFD",
      "\xFF", "S",    "s",    "\xDF", "N",    "n",    "\xD1", "\xF1"};
  const char kCapitals[] = {'A', 'E', 'Y', 'S', 'N'};
  const char kActions[] = {'i', 'i', 'i', 'e', 'a', 'A', 'c', 'C'};
  // A fixed seed makes the random words the same in each run, so a failure can be repeated from
  // its round number.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // The upper half of the state is used because the low bits of such a generator repeat after
    // very few steps. n must not be 0.
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<Entry> entries;
    std::vector<std::string> texts;
    for (int e = 0; e < 12; ++e) {
      std::string w;
      const uint32_t len = 1 + next(3);
      for (uint32_t k = 0; k < len; ++k) w += kForms[next(kForms.size())];
      texts.push_back(w);
    }
    // The entries are made only after texts has stopped growing: a growing vector moves its
    // strings, and pointers taken earlier with c_str would dangle.
    for (const std::string& w : texts) {
      // The replacement mixes cases and holds an accented letter, so a difference in case matching
      // or in the handling of accented capitals shows up in the other word.
      entries.push_back(
          {w.c_str(), static_cast<int16_t>(kActions[next(8)]), "x\xE9Y"});
    }
    Lexicons lexicons({entries});
    for (int t = 0; t < 12; ++t) {
      std::string word;
      const uint32_t len = 1 + next(3);
      for (uint32_t k = 0; k < len; ++k) word += kCapitals[next(5)];
      // One word in four ends in a small letter, which leaves only the first byte to vary; a
      // one-letter word becomes e and gets no variants.
      if (next(4) == 0) word[word.size() - 1] = 'e';  // first byte only
      for (uint32_t options :
           {kNoAccentedCaps, kNoAccentedCaps & ~VELT_OPT_CASE_SENSITIVE}) {
        // Both buffers start alike, so the comparison also holds when neither search writes, and
        // catches a write made by just one of them.
        char fast[64] = "start";
        char plain[64] = "start";
        const int16_t expected = PlainVariantSearch(
            word.c_str(), lexicons.get(), options, plain, sizeof plain);
        EXPECT_EQ(expected, CheckWordCore(word.c_str(), lexicons.get(), options,
                                          fast, sizeof fast))
            << word << " round " << round;
        EXPECT_STREQ(plain, fast) << word << " round " << round;
      }
    }
  }
}

// Longer capital words, where the walk skips prefixes no word has: the
// same answers (and other words) as the exhaustive search, with the words
// found through a prefix shared by several entries and found late in the
// odometer's order.
TEST(CheckWordTest, PrefixWalkAgreesWithTryingEveryCombination) {
  const std::vector<std::string> kForms = {"N",    "n",    "\xD1", "\xF1", "S",
                                           "s",    "\x8A", "\x9A", "O",    "o",
                                           "\xD6", "\xF6", "\xD3"};
  const char kCapitals[] = {'N', 'S', 'O'};
  const char kActions[] = {'i', 'e', 'a', 'A', 'c', 'C'};
  uint32_t seed = 777;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> texts;
    for (int e = 0; e < 10; ++e) {
      std::string w;
      const uint32_t len = 4 + next(2);
      for (uint32_t k = 0; k < len; ++k) w += kForms[next(kForms.size())];
      texts.push_back(w);
    }
    std::vector<Entry> entries;
    for (const std::string& w : texts) {
      // The replacement is the entry's own word, so for the changing actions the other word tells
      // which entry was found and not merely that one was.
      entries.push_back(
          {w.c_str(), static_cast<int16_t>(kActions[next(6)]), w.c_str()});
    }
    Lexicons lexicons({entries});
    for (int t = 0; t < 8; ++t) {
      // Half the words are entries written in plain capitals.
      std::string word;
      if (t % 2 == 0) {
        for (char c : texts[next(texts.size())]) {
          // BaseOf gives the letter without its accent, and clearing bit 0x20 makes it a capital:
          // n is 0x6E and becomes 0x4E, N. A letter that is already a capital stays as it is.
          word += static_cast<char>(BaseOf(c) & ~0x20);
        }
      } else {
        const uint32_t len = 4 + next(2);
        for (uint32_t k = 0; k < len; ++k) word += kCapitals[next(3)];
      }
      for (uint32_t options :
           {kNoAccentedCaps, kNoAccentedCaps & ~VELT_OPT_CASE_SENSITIVE}) {
        char fast[64] = "start";
        char plain[64] = "start";
        const int16_t expected = PlainVariantSearch(
            word.c_str(), lexicons.get(), options, plain, sizeof plain);
        EXPECT_EQ(expected, CheckWordCore(word.c_str(), lexicons.get(), options,
                                          fast, sizeof fast))
            << word << " round " << round;
        EXPECT_STREQ(plain, fast) << word << " round " << round;
      }
    }
  }
}

// 48 capitals over a lexicon that has words of those letters, but none of
// that length: every prefix beyond the lexicon's words ends the walk.
TEST(CheckWordTest, HostileCapitalsOverARealLexiconAreMisspelled) {
  Lexicons lexicons({{{"aardvark", 'i', ""},
                      {"\xE0\xE0", 'i', ""},
                      {"aaa", 'i', ""},
                      {"AAAA", 'a', "four"}}});
  const std::string hostile(48, 'A');
  char other[64];
  EXPECT_EQ(1, CheckWordCore(hostile.c_str(), lexicons.get(), kNoAccentedCaps,
                             other, sizeof other));
  // This word is listed as written, so the first plain look-up finds it before any variant. Its
  // action is 'a', so the other word stays in small letters.
  EXPECT_EQ(VELT_RESULT_AUTO_CHANGE,
            CheckWordCore("AAAA", lexicons.get(), kNoAccentedCaps, other,
                          sizeof other));
  EXPECT_STREQ("four", other);
}

// ---- Walking a text --------------------------------------------------------

struct TextCase {
  const char* text;
  uint32_t options;
  // The cursor on entry. It may lie between words or at the end of the text: from 3 in "the teh"
  // the check goes on to the word at 4.
  int32_t start;
  int16_t expected;
  // On a problem this is the word or its bad part: in "cat well-knwon", 4 bytes for "cat " and 5
  // for "well-" give 9. At the end of the text it is the last word examined, or the unchanged
  // start if there was none.
  int32_t cursor;
  const char* word;
};

TEST(CheckTextTest, StopsOnTheProblemWordOrPart) {
  const std::vector<Entry> kWords = {{"the", 'i', nullptr},
                                     {"cat", 'i', nullptr},
                                     {"well", 'i', nullptr},
                                     {"known", 'i', nullptr},
                                     {"don", 'i', nullptr}};
  const uint32_t kDoubled = kDefaults | VELT_OPT_REPORT_DOUBLED_WORDS;
  // Two equal words count as doubled only with nothing but blanks or tabs between them; a comma or
  // full stop prevents it, and so does a difference in case while case counts. Starting on the
  // second word still reports it, as the word before the cursor is looked at too.
  const TextCase kCases[] = {
      {"the the cat", kDoubled, 0, 0x80, 4, "the"},
      {"the\t the cat", kDoubled, 0, 0x80, 5, "the"},
      {"the. The cat", kDoubled & ~VELT_OPT_CASE_SENSITIVE, 0, 0x40, 9, "cat"},
      {"The the cat", kDoubled & ~VELT_OPT_CASE_SENSITIVE, 0, 0x80, 4, "the"},
      {"The the cat", kDoubled, 0, 0x40, 8, "cat"},
      {"the, the", kDoubled, 0, 0x40, 5, "the"},
      {"the the", kDefaults, 0, 0x40, 4, "the"},
      {"the the", kDoubled, 4, 0x80, 4, "the"},  // the word before the cursor
      {"cat well-knwon", kDefaults, 0, 0x01, 9, "knwon"},
      {"knwon-well", kDefaults, 0, 0x01, 0, "knwon-well"},
      {"well-known cat", kDefaults, 0, 0x40, 11, "cat"},
      {"don't", kDefaults | VELT_OPT_SPLIT_CONTRACTED_WORDS, 0, 0x01, 4, "t"},
      {"  \"teh cat", kDefaults, 0, 0x01, 3, "teh"},
      {"the teh", kDefaults, 3, 0x01, 4, "teh"},
      {"the cat", kDefaults, 0, 0x40, 4, "cat"},
      {"   ", kDefaults, 1, 0x40, 1, ""},
      {"the cat", kDefaults, 7, 0x40, 7, ""},
  };
  for (const auto& c : kCases) {
    Lexicons lexicons({kWords});
    char word[64] = "";
    char other[64];
    int32_t cursor = c.start;
    EXPECT_EQ(c.expected, CheckText(c.text, lexicons.get(), c.options, &cursor,
                                    word, sizeof word, other, sizeof other))
        << c.text;
    EXPECT_EQ(c.cursor, cursor) << c.text;
    EXPECT_STREQ(c.word, word) << c.text;
  }
}

TEST(CheckTextTest, WalkIsTheSameWhateverTheWordBufferSize) {
  // A 64-byte buffer lets the walk step on from the scanned length; any
  // other size rescans. Words here stay below 63 bytes, so both must agree.
  Lexicons lexicons({{{"ab", 'i', nullptr},
                      {"b.c", 'i', nullptr},
                      {"a-b", 'i', nullptr},
                      {"ab's", 'i', nullptr},
                      {"ba", 'a', "ab"}}});
  const char kBytes[] = "aabb  ..--''\xB4,\t";
  uint32_t seed = 7;
  for (int round = 0; round < 300; ++round) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
      seed = seed * 1103515245u + 12345u;
      // The modulus leaves out the final null of the array, which would otherwise cut the text
      // short. Bytes listed twice in kBytes simply turn up more often.
      text += kBytes[(seed >> 16) % (sizeof kBytes - 1)];
    }
    for (uint32_t options :
         {kDefaults, kDefaults | VELT_OPT_REPORT_DOUBLED_WORDS |
                         VELT_OPT_SPLIT_CONTRACTED_WORDS}) {
      int32_t a = 0;
      int32_t b = 0;
      // More steps than a text of 40 bytes can have words, so the loop normally ends by one of its
      // breaks.
      for (int step = 0; step < 50; ++step) {
        char wa[64], wb[65];
        const int16_t ra = CheckText(text.c_str(), lexicons.get(), options, &a,
                                     wa, sizeof wa, nullptr, 0);
        const int16_t rb = CheckText(text.c_str(), lexicons.get(), options, &b,
                                     wb, sizeof wb, nullptr, 0);
        // Fatal assertions, because once the two walks differ the following steps would only
        // repeat the same failure.
        ASSERT_EQ(ra, rb) << text;
        ASSERT_EQ(a, b) << text;
        if (ra == VELT_RESULT_END_OF_BLOCK) break;
        ASSERT_STREQ(wa, wb) << text;
        // CheckText stops on a problem word, so the walk must step past it itself or it would
        // report the same word again. A negative position means that there is no further word.
        a = b = NextWordPos(text.c_str(), a);
        if (a < 0) break;
      }
    }
  }
}

TEST(CheckTextTest, AccentedCapitalAfterPassingPartsNamesTheWholeWord) {
  Lexicons lexicons({{{"\xE9"
                       "cole",
                       'i', nullptr},
                      {"ville", 'i', nullptr}}});
  char word[64];
  int32_t cursor = 0;
  // Both parts pass on their own, and the accented capital is refused for the word as a whole. So
  // no part is singled out: the cursor stays at 0 rather than moving to ville at 6.
  EXPECT_EQ(1, CheckText("\xC9"
                         "cole-ville",
                         lexicons.get(), kNoAccentedCaps, &cursor, word,
                         sizeof word, nullptr, 0));
  EXPECT_EQ(0, cursor);
  EXPECT_STREQ(
      "\xC9"
      "cole-ville",
      word);
}

TEST(CheckTextTest, SmallOrMissingBuffersStayBounded) {
  Lexicons lexicons({{{"the", 'i', nullptr}}});
  char word[4];
  char other[3];
  int32_t cursor = 0;
  // The buffers are cut to size - 1 bytes each, three and two here, without affecting the result.
  EXPECT_EQ(1, CheckText("the wrold", lexicons.get(), kDefaults, &cursor, word,
                         sizeof word, other, sizeof other));
  EXPECT_STREQ("wro", word);
  EXPECT_STREQ("wr", other);
  cursor = 0;
  // Without any buffers the result and the cursor must still be right, so a caller that wants only
  // the position can leave both out.
  EXPECT_EQ(1, CheckText("the wrold", lexicons.get(), kDefaults, &cursor,
                         nullptr, 0, nullptr, 0));
  EXPECT_EQ(4, cursor);
}

}  // namespace
}  // namespace velt
