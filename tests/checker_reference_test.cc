// The checker against its frozen earlier version (reference_checker): every
// result bit, the other word, the split offset, and for a text walk the
// cursor and the word, over every combination of the option bits that work
// together and random masks of the rest, on generated words and texts and on
// the repository's own documents. Seeds are fixed, so a failure reproduces.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/call_frame.h"
#include "engine/session.h"
#include "lexicon/lexicon.h"
#include "tests/reference_checker.h"
#include "text/word_checker.h"
#include "text/word_scanner.h"
#include "velt.h"

namespace velt {
namespace {

// Bits that change what one another do: looking up, case, the three ways of
// splitting, possessives, accented capitals and the reports after a look-up.
constexpr uint32_t kInteracting[] = {VELT_OPT_LOOK_UP_WORDS,
                                     VELT_OPT_CASE_SENSITIVE,
                                     VELT_OPT_SPLIT_HYPHENATED_WORDS,
                                     VELT_OPT_SPLIT_CONTRACTED_WORDS,
                                     VELT_OPT_SPLIT_WORDS,
                                     VELT_OPT_STRIP_POSSESSIVES,
                                     VELT_OPT_ALLOW_ACCENTED_CAPS,
                                     VELT_OPT_REPORT_CAPITALIZATION,
                                     VELT_OPT_REPORT_MIXED_CASE,
                                     VELT_OPT_REPORT_MIXED_DIGITS,
                                     VELT_OPT_REPORT_DOUBLED_WORDS};
// Bits that accept a word before any look-up.
constexpr uint32_t kIgnoring[] = {
    VELT_OPT_IGNORE_CAPPED_WORDS,    VELT_OPT_IGNORE_MIXED_CASE,
    VELT_OPT_IGNORE_MIXED_DIGITS,    VELT_OPT_IGNORE_ALL_CAPS_WORDS,
    VELT_OPT_IGNORE_NON_ALPHA_WORDS, VELT_OPT_IGNORE_DOMAIN_NAMES};
// The table has eleven bits, which gives 2048 combinations in AllMasks. Each bit added to it
// doubles that part of the work.
constexpr int kInteractingCount = sizeof kInteracting / sizeof kInteracting[0];
constexpr int kIgnoringCount = sizeof kIgnoring / sizeof kIgnoring[0];

// Turns a dense number into a mask of scattered option bits: bit i of combination selects bits[i].
// With kInteracting, combination 5 (binary 101) yields VELT_OPT_LOOK_UP_WORDS together with
// VELT_OPT_SPLIT_HYPHENATED_WORDS.
uint32_t Spread(const uint32_t* bits, int count, uint32_t combination) {
  uint32_t mask = 0;
  // Bits of combination at or above count are never looked at, so a caller may pass a whole random
  // number as well as a counter. The count must stay at 32 or below for the shift to be defined.
  for (int i = 0; i < count; ++i) {
    if ((combination >> i) & 1u) mask |= bits[i];
  }
  return mask;
}

// A linear congruential generator whose whole state is one 64-bit number. The draws depend on
// nothing but the seed and the number of calls made before, so adding, dropping or reordering a
// draw anywhere changes the input generated after it.
class Random {
 public:
  // The multiplication spreads small seeds such as 1 and 2 far apart, and the added 1 gives seed 0
  // a state other than zero.
  explicit Random(uint64_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t Next() {
    // The product is meant to wrap at 64 bits, which is well defined for an unsigned type.
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    // Takes the upper 31 bits, because the low bits of such a generator repeat after short
    // periods. The result therefore lies between 0 and 2^31 - 1.
    return static_cast<uint32_t>(state_ >> 33);
  }
  // Yields 0 to n - 1. n must not be zero, as it is the divisor.
  uint32_t Below(uint32_t n) { return Next() % n; }
  // True about once in n calls. It uses up one draw whatever the answer.
  bool OneIn(uint32_t n) { return Below(n) == 0; }

 private:
  uint64_t state_;
};

// Every checker mask of the test: all combinations of the interacting bits
// (without and with a random choice of the ignoring ones), all combinations
// of the ignoring bits with random interacting ones, and random 32-bit masks.
std::vector<uint32_t> AllMasks() {
  // The seed is fixed inside the function, so every call returns the same list and the tests all
  // work through the same masks, whatever seed they use for their words.
  Random random(7);
  std::vector<uint32_t> masks;
  // Two masks for each of the 2048 combinations make 4096: the first has all the ignoring bits
  // clear, the second a random choice of them.
  for (uint32_t c = 0; c < (1u << kInteractingCount); ++c) {
    const uint32_t mask = Spread(kInteracting, kInteractingCount, c);
    masks.push_back(mask);
    masks.push_back(mask | Spread(kIgnoring, kIgnoringCount, random.Next()));
  }
  // Six ignoring bits give 64 combinations, and eight random partners for each add 512 masks.
  for (uint32_t g = 0; g < (1u << kIgnoringCount); ++g) {
    for (int k = 0; k < 8; ++k) {
      masks.push_back(Spread(kIgnoring, kIgnoringCount, g) |
                      Spread(kInteracting, kInteractingCount, random.Next()));
    }
  }
  // These masks may also set bits that stand in neither table, which the loops above leave clear.
  // They bring the list to 4096 + 512 + 256 = 4864 masks. Since xor is symmetric, the order in
  // which the two draws are evaluated does not matter.
  for (int k = 0; k < 256; ++k) masks.push_back(random.Next() ^ random.Next());
  return masks;
}

// Words the lexicons hold, in several case shapes, with accents, hyphens,
// apostrophes and dots.
const char* const kVocabulary[] = {"the",
                                   "cat",
                                   "dog",
                                   "John",
                                   "john",
                                   "NATO",
                                   "don't",
                                   "o'clock",
                                   "e.g.",
                                   "U.S.A.",
                                   "\xE9lan",
                                   "\xC9lan",
                                   "caf\xE9",
                                   "co-op",
                                   "well",
                                   "known",
                                   "McDonald",
                                   "iPod",
                                   "abc123",
                                   "s",
                                   "it's",
                                   "example.com",
                                   "www",
                                   "boutonni\xE8re",
                                   "na\xEF"
                                   "ve",
                                   "\xFC"
                                   "ber",
                                   "Stra\xDF"
                                   "e",
                                   "se\xF1or",
                                   "a",
                                   "an",
                                   "be",
                                   "nice",
                                   "day",
                                   "today",
                                   "to",
                                   "day's",
                                   "AAA",
                                   "aa",
                                   "mother-in-law"};
// Misspellings with actions: auto-change (with and without keeping the
// case), conditional change, exclusion.
struct ActionEntry {
  // Words and replacements are bytes with one byte for each accented letter, such as 0xE9, and not
  // UTF-8.
  const char* word;
  char action;
  // An empty string, not null, for the entries whose action carries no replacement.
  const char* other;
};
// Some entries differ from another word in case alone: "teh" and "Teh" have different actions, and
// "DOG" is excluded while the vocabulary offers "dog". Such pairs make the result depend on how
// the case of a match is weighed.
const ActionEntry kActions[] = {{"teh", 'a', "the"},
                                {"adn", 'A', "and"},
                                {"recieve", 'c', "receive"},
                                {"thier", 'e', ""},
                                {"Teh", 'C', "The"},
                                {"wierd", 'A', "weird"},
                                {"\xE9t\xE9", 'C', "summer"},
                                {"dont", 'a', "don't"},
                                {"nasa", 'i', ""},
                                {"DOG", 'e', ""}};

// MakeText draws an index below a literal 14, the number of entries here, so the two must be
// changed together. The entry "--" joins two words without any space, and the quote entries put an
// apostrophe directly before or after a word.
const char* const kSeparators[] = {" ",  "  ", ", ", ". ", "\n", " - ", " '",
                                   "' ", "; ", "\t", " (", ") ", "--",  " \""};

// Returns the word in one of five case shapes, chosen with equal chance. The length never changes,
// which MakeWord relies on for its words near the length limit.
std::string Shape(const std::string& w, Random* random) {
  std::string s = w;
  switch (random->Below(5)) {
    case 0:  // as written
      break;
    case 1:  // Capitalised
      // Or-ing in 0x20 folds a plain capital onto its small letter, so one range test covers both.
      // A digit such as '1' (0x31) already has that bit, falls below 'a' and is left alone, as is
      // a leading apostrophe.
      if (!s.empty() && (s[0] | 0x20) >= 'a' && (s[0] | 0x20) <= 'z') {
        s[0] = static_cast<char>(s[0] & ~0x20);
      } else if (!s.empty() && static_cast<uint8_t>(s[0]) >= 0xE0 &&
                 static_cast<uint8_t>(s[0]) != 0xF7) {
        // Accented small letters lie 0x20 above their capitals: 0xE9 becomes 0xC9, so "\xE9lan"
        // turns into "\xC9lan". 0xF7 is the division sign and is kept out by the test above.
        s[0] = static_cast<char>(static_cast<uint8_t>(s[0]) - 0x20);
      }
      break;
    case 2:  // ALL CAPITALS, accented ones included
      for (char& c : s) {
        const uint8_t b = static_cast<uint8_t>(c);
        // 0xF7 and 0xFF are passed over because subtracting 0x20 would give 0xD7, the
        // multiplication sign, and 0xDF, the sharp s, neither of which is their capital.
        if ((b >= 'a' && b <= 'z') ||
            (b >= 0xE0 && b != 0xF7 && b != 0xFF && b != 0xDF)) {
          c = static_cast<char>(b - 0x20);
        }
      }
      break;
    case 3:  // mIxEd
      for (char& c : s) {
        const uint8_t b = static_cast<uint8_t>(c);
        // The draw comes before the range test, so each byte uses up one number whether it is a
        // letter or not. Swapping the conditions would change all input generated afterwards.
        if (random->OneIn(2) && b >= 'a' && b <= 'z') {
          c = static_cast<char>(b - 0x20);
        }
      }
      break;
    default:  // lower case
      for (char& c : s) {
        const uint8_t b = static_cast<uint8_t>(c);
        // Folds plain letters alone. An accented capital stays, so "\xC9LAN" becomes "\xC9lan", a
        // small word with a capital accent in front.
        if (b >= 'A' && b <= 'Z') c = static_cast<char>(b + 0x20);
      }
      break;
  }
  return s;
}

// Gives strings that are mostly in no lexicon, with accented bytes at any position. A length of
// zero or less gives an empty string.
std::string RandomLetters(Random* random, int length) {
  // The small vowels stand in the list twice and so come up twice as often as a small consonant.
  // The draw below uses the size less one, which keeps the closing zero byte out of the words.
  static const char kBytes[] =
      "abcdefghijklmnopqrstuvwxyzAEIOUSNaeiou\xE9\xC9\xE0\xC0\xFC\xDC\xF1\xD1"
      "\xDF\xFF\xE8\xC8\xE5\xC5";
  std::string s;
  for (int i = 0; i < length; ++i)
    s += kBytes[random->Below(sizeof kBytes - 1)];
  return s;
}

std::string Vocabulary(Random* random) {
  return kVocabulary[random->Below(sizeof kVocabulary / sizeof kVocabulary[0])];
}

// One generated word, as a host may hand it over.
std::string MakeWord(Random* random) {
  std::string w;
  // Seven of the twelve numbers select a special form. The other five fall to the default, a plain
  // vocabulary word, so that enough of the input is found in the lexicons.
  switch (random->Below(12)) {
    case 0:
      w = RandomLetters(random, 1 + static_cast<int>(random->Below(8)));
      break;
    case 1:
      w = kActions[random->Below(sizeof kActions / sizeof kActions[0])].word;
      break;
    case 2:  // two words joined by a hyphen, an apostrophe or a dot
      // The apostrophe stands twice among the four joiners and is therefore used in half of the
      // cases, the hyphen and the dot in a quarter each.
      w = Vocabulary(random) + "-'.'"[random->Below(4)] + Vocabulary(random);
      break;
    case 3:  // known words run together
      w = Vocabulary(random) + Vocabulary(random);
      if (random->OneIn(2)) w += Vocabulary(random);
      break;
    case 4: {  // near and over the 63-byte limit
      // The lengths run from 58 to 67, which puts words on both sides of the limit as well as
      // exactly on it.
      const int length = 58 + static_cast<int>(random->Below(10));
      // Ends because each pass appends at least one byte, the shortest vocabulary words being "a"
      // and "s". The last piece may overshoot, and the resize below cuts the word to the drawn
      // length.
      while (static_cast<int>(w.size()) < length) {
        w += random->OneIn(3) ? RandomLetters(random, 3) : Vocabulary(random);
        if (random->OneIn(3)) w += '-';
      }
      w.resize(static_cast<size_t>(length));
      // The cut may fall just behind a hyphen. Replacing that hyphen keeps the length and makes
      // the word end in a letter at this place.
      if (w.back() == '-') w.back() = 'a';
      break;
    }
    case 5: {  // digits in or beside a word
      w = Vocabulary(random);
      const std::string digits = std::to_string(random->Below(1000));
      // The number has one to three digits, so "cat" and 95 give "95cat" or "cat95".
      w = random->OneIn(2) ? digits + w : w + digits;
      break;
    }
    case 6:  // a capital of many accent forms, as hostile words use
      w = std::string(1 + random->Below(6), "AEOUINY"[random->Below(7)]);
      break;
    default:
      w = Vocabulary(random);
      break;
  }
  // Shaping comes before the endings are added, so "'s" and "'S" keep the case written below:
  // "CAT's" and "cat'S" both occur.
  w = Shape(w, random);
  // Five of the eight numbers add nothing. An ending lengthens the word by up to two bytes, so a
  // word of 62 bytes may still pass the limit of 63 here.
  switch (random->Below(8)) {  // possessive and quote endings
    case 0:
      w += "'s";
      break;
    case 1:
      w += random->OneIn(2) ? "s'" : "'";
      break;
    case 2:
      w += "'S";
      break;
    default:
      break;
  }
  return w;
}

// Strings words and separators together. The text ends with a separator, and about one text in
// four also starts with one, so that the first word does not begin at offset 0.
std::string MakeText(Random* random, int words) {
  std::string text;
  if (random->OneIn(4)) text += kSeparators[random->Below(14)];
  std::string last;
  for (int i = 0; i < words; ++i) {
    // Doubled words, now and then in another case.
    std::string w = (!last.empty() && random->OneIn(5))
                        ? (random->OneIn(2) ? last : Shape(last, random))
                        : MakeWord(random);
    text += w;
    text += kSeparators[random->Below(14)];
    // A repeat is remembered like any other word, so the same word may follow three times or more,
    // and a reshaped repeat becomes the pattern for the next one.
    last = w;
  }
  return text;
}

// Makes input readable in a failure message whatever the character set of the terminal: the word
// with bytes 0xE9 'l' 'a' 'n' is shown as "\xe9lan".
std::string Quote(const std::string& s) {
  std::ostringstream out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      out << c;
    } else {
      // The cast to int is needed because a stream prints an unsigned char as a character.
      // std::hex stays in force until it is undone, hence std::dec at the end.
      out << "\\x" << std::hex << static_cast<int>(c) << std::dec;
    }
  }
  return "\"" + out.str() + "\"";
}

// A session's lexicon list as the frame hands it to the checker.
class SessionLexicons {
 public:
  // The object owns the session. The lexicons are added through session() first, and the tests
  // call Build afterwards, when the set of lexicons is complete.
  SessionLexicons() { session_ = VELT_OpenSession(); }
  ~SessionLexicons() { VELT_CloseSession(session_); }
  int16_t session() const { return session_; }
  Lexicon** Build() {
    // An ASSERT macro returns without a value and cannot be used in a function that returns
    // something, so the check is an EXPECT.
    EXPECT_EQ(0, list_.Build("test", Session_Lookup(session_)));
    // The array comes from the member list_, so the pointer must not be used once this object is
    // gone.
    return list_.get();
  }

 private:
  int16_t session_;
  LexiconList list_;
};

// A small lexicon: some of the vocabulary (in the case chosen), the action
// entries, and random letters.
void FillSmallLexicon(int16_t session, int16_t lex, Random* random) {
  // About three quarters of the vocabulary go in. The words left out still turn up in the
  // generated input and are then missing from this lexicon.
  for (const char* w : kVocabulary) {
    if (!random->OneIn(4)) {
      // A failed ASSERT leaves this function and not the test that called it. The failure is
      // recorded, but the test goes on with a partly filled lexicon.
      ASSERT_EQ(0, VELT_AddToLex(session, lex, w, 'i', nullptr));
    }
  }
  for (const ActionEntry& e : kActions) {
    if (!random->OneIn(3)) {
      ASSERT_EQ(0, VELT_AddToLex(session, lex, e.word, e.action, e.other));
    }
  }
  for (int i = 0; i < 8; ++i) {
    const std::string w =
        Shape(RandomLetters(random, 2 + random->Below(4)), random);
    ASSERT_EQ(0, VELT_AddToLex(session, lex, w.c_str(), 'i', nullptr));
  }
}

// What one call gives back, in a form shared by single words and text walks. A form that has no
// use for a field sets it to the same value on both sides or leaves the string empty, so the field
// never causes a difference.
struct Outcome {
  int16_t result;
  int32_t split;
  int32_t cursor;
  std::string word;
  std::string other;
  // Compares all five fields. A field added to the struct joins the comparison by itself, but
  // Describe has to be extended by hand.
  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& o) {
  return "result " + std::to_string(o.result) + " split " +
         std::to_string(o.split) + " cursor " + std::to_string(o.cursor) +
         " word " + Quote(o.word) + " other " + Quote(o.other);
}

// How GoogleTest shows an outcome in a failed comparison.
void PrintTo(const Outcome& o, std::ostream* os) { *os << Describe(o); }

// Runs one of the two checkers on a word and collects what it returned. The checker is a parameter
// so that both are called with identically prepared buffers.
template <typename Check>
Outcome OneWord(Check check, const std::string& word, Lexicon** lexicons,
                uint32_t options, int32_t other_size) {
  char other[80];
  // The filling tells a buffer that was not touched (79 '#') from one that was emptied (""). The
  // zero in the last byte ends the string even if the checker writes nothing.
  std::memset(other, '#', sizeof other);
  other[sizeof other - 1] = '\0';
  // A start value that is easy to recognise, so a checker that leaves the offset alone differs
  // from one that stores 0.
  int32_t split = -7;
  Outcome o;
  o.result = check(word.c_str(), lexicons, options,
                   other_size > 0 ? other : nullptr, other_size, &split);
  o.split = split;
  o.cursor = 0;
  o.other = other;
  return o;
}

// Walks the text to its end with both checkers, problem by problem, moving
// on from each as a host does; returns false at the first difference.
bool SameWalk(const std::string& text, Lexicon** lexicons, uint32_t options,
              int32_t word_size, int32_t other_size, std::string* why) {
  int32_t cursor = 0;
  // Limits the walk to 400 calls, even if the position should stop advancing. Reaching the limit
  // counts as agreement.
  for (int step = 0; step < 400; ++step) {
    Outcome got;
    Outcome want;
    char word[80];
    char other[80];
    // Both checkers write through the pointer, so each gets its own copy of the common starting
    // position.
    int32_t c = cursor;
    std::memset(word, '#', sizeof word);
    std::memset(other, '#', sizeof other);
    word[sizeof word - 1] = other[sizeof other - 1] = '\0';
    got.result = CheckText(text.c_str(), lexicons, options, &c, word, word_size,
                           other, other_size);
    got.cursor = c;
    got.split = 0;
    got.word = word;
    got.other = other;
    c = cursor;
    // The buffers are filled afresh, since text left by the first checker would otherwise hide
    // that the second one wrote nothing.
    std::memset(word, '#', sizeof word);
    std::memset(other, '#', sizeof other);
    word[sizeof word - 1] = other[sizeof other - 1] = '\0';
    want.result = reference::CheckText(text.c_str(), lexicons, options, &c,
                                       word, word_size, other, other_size);
    want.cursor = c;
    want.split = 0;
    want.word = word;
    want.other = other;
    if (!(got == want)) {
      *why = "text " + Quote(text) + " from " + std::to_string(cursor) +
             " options 0x" + std::to_string(options) + " sizes " +
             std::to_string(word_size) + "/" + std::to_string(other_size) +
             ": got " + Describe(got) + ", want " + Describe(want);
      return false;
    }
    // The outcomes are equal at this point, so looking at one of them is enough to end the walk.
    if (want.result == VELT_RESULT_END_OF_BLOCK) return true;
    // The reference decides where to go on. Both checkers thus start the next step from the same
    // offset, and a negative offset means that no word follows.
    const int32_t next = reference::NextWordPos(text.c_str(), want.cursor);
    if (next < 0) return true;
    cursor = next;
  }
  return true;
}

class CheckerReferenceTest : public ::testing::Test {
 protected:
  // The two wrappers share one signature, so OneWord can take either. They are static members
  // because the bodies of TEST_F are subclasses of this fixture and reach them by their short
  // names.
  static int16_t CheckNew(const char* w, Lexicon** l, uint32_t o, char* other,
                          int32_t size, int32_t* split) {
    return CheckOneWord(w, l, o, other, size, split);
  }
  static int16_t CheckOld(const char* w, Lexicon** l, uint32_t o, char* other,
                          int32_t size, int32_t* split) {
    return reference::CheckOneWord(w, l, o, other, size, split);
  }

  // Compares both checkers on words and texts under every mask.
  void CompareOnGeneratedInput(Lexicon** lexicons, uint64_t seed) {
    Random random(seed);
    const std::vector<uint32_t> masks = AllMasks();
    // Comparing stops after five differences in all, so that one broken rule does not fill the log
    // from 4864 masks with sixteen words each.
    int failures = 0;
    for (uint32_t options : masks) {
      for (int k = 0; k < 16 && failures < 5; ++k) {
        const std::string word = MakeWord(&random);
        // One time in six the buffer is 0 to 7 bytes long, which tries cut replacements. Size 0
        // makes OneWord pass a null pointer.
        const int32_t other_size =
            random.OneIn(6) ? static_cast<int32_t>(random.Below(8)) : 64;
        const Outcome got =
            OneWord(CheckNew, word, lexicons, options, other_size);
        const Outcome want =
            OneWord(CheckOld, word, lexicons, options, other_size);
        if (!(got == want)) {
          ++failures;
          ADD_FAILURE() << "word " << Quote(word) << " options 0x" << std::hex
                        << options << std::dec << " other size " << other_size
                        << ": got " << Describe(got) << ", want "
                        << Describe(want);
        }
      }
      std::string why;
      const std::string text = MakeText(&random, 12);
      // A small word buffer has 1 to 12 bytes and never 0, unlike the buffer for the other word.
      const int32_t word_size =
          random.OneIn(5) ? 1 + static_cast<int32_t>(random.Below(12)) : 64;
      const int32_t other_size =
          random.OneIn(6) ? static_cast<int32_t>(random.Below(8)) : 64;
      // The count is tested first, so the walk is skipped once the limit is reached. The text and
      // sizes above are drawn regardless.
      if (failures < 5 &&
          !SameWalk(text, lexicons, options, word_size, other_size, &why)) {
        ++failures;
        ADD_FAILURE() << why;
      }
    }
  }
};

// Thirteen short texts under all masks. Besides bare punctuation there are "'s" and "s'", where a
// single letter stands beside an apostrophe and possessive stripping has almost nothing left.
TEST_F(CheckerReferenceTest, EmptyAndSeparatorOnlyInputAgree) {
  SessionLexicons s;
  const int16_t lex = VELT_CreateLex(s.session(), nullptr, 0x656E);
  ASSERT_GE(lex, 0);
  ASSERT_EQ(0, VELT_AddToLex(s.session(), lex, "the", 'i', nullptr));
  Lexicon** lexicons = s.Build();
  const char* const kTexts[] = {"",     " ",  "'",   "-",       ".",
                                "''",   "--", "...", " ' - . ", "\xB4",
                                "\t\n", "'s", "s'"};
  for (uint32_t options : AllMasks()) {
    for (const char* text : kTexts) {
      std::string why;
      ASSERT_TRUE(SameWalk(text, lexicons, options, 64, 64, &why)) << why;
      EXPECT_EQ(OneWord(CheckOld, text, lexicons, options, 64),
                OneWord(CheckNew, text, lexicons, options, 64))
          << Quote(text) << " options 0x" << std::hex << options;
    }
  }
}

// One generator with seed 11 picks what the lexicon holds, and another with seed 1 makes the
// words, so either can be changed without disturbing the other.
TEST_F(CheckerReferenceTest, GeneratedWordsAgreeWithACaseBlindUserLexicon) {
  SessionLexicons s;
  Random random(11);
  const int16_t user = VELT_CreateLex(s.session(), nullptr, 0x656E);
  ASSERT_GE(user, 0);
  FillSmallLexicon(s.session(), user, &random);
  CompareOnGeneratedInput(s.Build(), 1);
}

TEST_F(CheckerReferenceTest, GeneratedWordsAgreeWithSeveralLexiconsAndAGap) {
  SessionLexicons s;
  Random random(23);
  const int16_t first = VELT_CreateLex(s.session(), nullptr, 0x656E);
  const int16_t closed = VELT_CreateLex(s.session(), nullptr, 0x656E);
  const int16_t second = VELT_CreateLex(s.session(), nullptr, 0x656E);
  ASSERT_GE(second, 0);
  FillSmallLexicon(s.session(), first, &random);
  FillSmallLexicon(s.session(), second, &random);
  // Closed after the second lexicon was created, so the gap lies between two lexicons in use, and
  // before Build, so the list is made with the gap in it.
  ASSERT_EQ(0, VELT_CloseLex(s.session(), closed));
  CompareOnGeneratedInput(s.Build(), 2);
}

// The built-in dictionary of the build (compressed, from the wamerican list)
// under a user lexicon with actions, over the repository's documents.
TEST_F(CheckerReferenceTest, RealTextAgreesWithTheBuiltInDictionary) {
  SessionLexicons s;
  const std::string clx =
      std::string(VELT_TEST_DICTIONARY_DIR) + "/veltam2.clx";
  // The dictionary is a product of the build. Where it is absent the test is reported as skipped,
  // not failed.
  if (!std::ifstream(clx).good()) GTEST_SKIP() << clx << " was not built";
  const int16_t user = VELT_CreateLex(s.session(), nullptr, 0x656E);
  ASSERT_GE(user, 0);
  for (const ActionEntry& e : kActions) {
    ASSERT_EQ(0, VELT_AddToLex(s.session(), user, e.word, e.action, e.other));
  }
  ASSERT_GE(VELT_OpenLex(s.session(), clx.c_str(), 0), 0);
  Lexicon** lexicons = s.Build();

  std::string text;
  for (const char* name : {"README.md", "examples/letter.txt",
                           "doc/terminal_check.txt", "doc/velt.1"}) {
    std::ifstream in(std::string(VELT_SOURCE_DIR) + "/" + name,
                     std::ios::binary);
    ASSERT_TRUE(in.good()) << name;
    text += std::string(std::istreambuf_iterator<char>(in), {});
  }
  Random random(5);
  const std::vector<uint32_t> masks = AllMasks();
  // The defaults and their neighbours, then a spread of the other masks.
  std::vector<uint32_t> chosen = {VELT_OPT_DEFAULTS,
                                  VELT_OPT_DEFAULTS & ~VELT_OPT_CASE_SENSITIVE};
  // Flips one interacting bit at a time: a bit that is on by default is switched off, and the
  // others are switched on. These eleven masks take the places 2 to 12 in chosen.
  for (uint32_t bit : kInteracting) chosen.push_back(VELT_OPT_DEFAULTS ^ bit);
  for (int k = 0; k < 24; ++k)
    chosen.push_back(masks[random.Below(masks.size())]);
  for (uint32_t options : chosen) {
    std::string why;
    EXPECT_TRUE(SameWalk(text, lexicons, options, 64, 64, &why)) << why;
  }
  // VELT_CheckWord on each line of the text (a short text up to its first
  // problem), under a few masks set on the session.
  for (uint32_t options : {chosen[0], chosen[1], chosen[5], chosen[9]}) {
    // Clears the options before setting the new ones, so nothing of the previous mask remains. The
    // top bit is left out of both calls.
    VELT_SetOption(s.session(), 0x7FFFFFFFu, 0);
    VELT_SetOption(s.session(), options & 0x7FFFFFFFu, 1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      char got_other[64] = "";
      char want_other[64] = "";
      char buffer[64];
      int32_t cursor = 0;
      int16_t want =
          reference::CheckText(line.c_str(), lexicons, options, &cursor, buffer,
                               sizeof buffer, want_other, 64);
      // For a text without a problem VELT_CheckWord is expected to answer 0, where CheckText
      // answers that the end was reached, so the expected value is translated.
      if (want == VELT_RESULT_END_OF_BLOCK) want = 0;
      ASSERT_EQ(want, VELT_CheckWord(s.session(), line.c_str(), got_other, 64))
          << Quote(line) << " options 0x" << std::hex << options;
      EXPECT_STREQ(want_other, got_other) << Quote(line);
    }
  }
  // Every word of the text alone, as VELT_CheckWord gets it.
  int32_t position = 0;
  char word[64];
  // The position is tested first, so GetWord is not called with the negative value that
  // NextWordPos returns after the last word.
  while (position >= 0 &&
         reference::GetWord(text.c_str(), position, word, sizeof word) >= 0) {
    // Each word is compared under the defaults and under one mask from places 2 to 13: the eleven
    // with one bit flipped and the first of the random ones.
    for (uint32_t options : {VELT_OPT_DEFAULTS, chosen[2 + random.Below(12)]}) {
      ASSERT_EQ(OneWord(CheckOld, word, lexicons, options, 64),
                OneWord(CheckNew, word, lexicons, options, 64))
          << Quote(word) << " options 0x" << std::hex << options;
    }
    position = reference::NextWordPos(text.c_str(), position);
  }
}

}  // namespace
}  // namespace velt
