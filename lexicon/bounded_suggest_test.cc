// The candidate searches give up on candidates that cannot enter a full
// list. These tests compare them with a plain search that scores every
// candidate, on random word lists and misspellings, for several list sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/file_test_fixtures.h"
#include "lexicon/lexicon_compressor.h"
#include "lexicon/suggest_index.h"
#include "lexicon/temp_lexicon.h"
#include "text/char_class.h"
#include "text/phonetic_score.h"
#include "text/suggestion_list.h"
#include "text/typo_score.h"

namespace velt {
namespace {

using Held = std::vector<std::pair<std::string, int16_t>>;

Held Contents(const SuggestionList& list) {
  Held held;
  for (int32_t i = 0; i < list.count; ++i) {
    held.emplace_back(list.entries[i].word, list.entries[i].score);
  }
  return held;
}

// Letters with near neighbours in the table, both cases, accented letters
// and a few bytes without a base letter, so that scores crowd together.
const char kAlphabet[] =
    "aaeeiioouunmtrslcdhpbfgkvwyzqxjAENTS\xE9\xC9\xE8\xF1-'1";

std::string RandomWord(std::mt19937* rng, int min_length, int max_length) {
  std::uniform_int_distribution<int> length(min_length, max_length);
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  std::string word;
  for (int n = length(*rng); n > 0; --n) word += kAlphabet[pick(*rng)];
  return word;
}

// A typing slip: an exchange, a lost, doubled or replaced byte, or a case
// change, applied once or twice.
std::string Misspell(std::string word, std::mt19937* rng) {
  std::uniform_int_distribution<int> kind(0, 4);
  std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
  const int slips = std::uniform_int_distribution<int>(1, 2)(*rng);
  for (int s = 0; s < slips && word.size() > 1; ++s) {
    const size_t at =
        std::uniform_int_distribution<size_t>(0, word.size() - 2)(*rng);
    switch (kind(*rng)) {
      case 0:
        std::swap(word[at], word[at + 1]);
        break;
      case 1:
        word.erase(at, 1);
        break;
      case 2:
        word.insert(at, 1, word[at]);
        break;
      case 3:
        word[at] = kAlphabet[pick(*rng)];
        break;
      default:
        word[at] = IsUpper(word[at]) ? ToLower(word[at]) : ToUpper(word[at]);
        break;
    }
  }
  return word.substr(0, kWordSize - 1);
}

// Families of related words (stems with endings), so that a search finds
// many candidates of similar score.
std::vector<std::string> RandomWordList(std::mt19937* rng, int stems) {
  static const char* const kEndings[] = {"",   "s",     "ed", "ing", "er",
                                         "'s", "ness",  "ly", "es",  "ies",
                                         "al", "ation", "ers"};
  std::set<std::string> words;
  for (int i = 0; i < stems; ++i) {
    const std::string stem = RandomWord(rng, 1, 9);
    for (const char* ending : kEndings) {
      if (std::uniform_int_distribution<int>(0, 2)(*rng) == 0) {
        words.insert(stem + ending);
      }
    }
    words.insert(Misspell(stem, rng));
  }
  words.insert(std::string(63, 'a'));
  words.erase("");
  return {words.begin(), words.end()};
}

std::vector<std::string> Misspellings(const std::vector<std::string>& words,
                                      std::mt19937* rng, int count) {
  std::vector<std::string> out = {"a", "A", "", std::string(63, 'a'),
                                  std::string(63, 'b')};
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  for (int i = 0; i < count; ++i) {
    out.push_back(i % 5 == 0 ? RandomWord(rng, 1, 14)
                             : Misspell(words[pick(*rng)], rng));
  }
  return out;
}

// The temporary lexicon's search without any shortcut.
void PlainTempSuggest(const TempLex* lex, const char* word, Scorer scorer,
                      SuggestionList* list) {
  for (int32_t i = 0; i < lex->entries.count; ++i) {
    const auto* entry =
        static_cast<const LexEntry*>(SlotTable_At(&lex->entries, i));
    switch (entry->action) {
      case 'a':
      case 'A':
      case 'c':
      case 'C':
        if (std::strcmp(entry->word, word) == 0) {
          SuggestionList_Remove(list, entry->otherWord);
          SuggestionList_Add(list, entry->otherWord, 99);
        }
        break;
      case 'e':
        SuggestionList_Remove(list, entry->word);
        break;
      case 'i': {
        const int16_t score = scorer(word, entry->word);
        if (score >= 1) SuggestionList_Add(list, entry->word, score);
        break;
      }
      default:
        break;
    }
  }
}

struct PlainSink {
  Scorer scorer;
  SuggestionList* list;
};

int PlainOffer(const char* target, const char* word, void* context) {
  auto* sink = static_cast<PlainSink*>(context);
  const int16_t score = sink->scorer(target, word);
  if (score >= 1) SuggestionList_Add(sink->list, word, score);
  return 1;
}

// The compressed lexicon's search without any shortcut.
void PlainCmpSuggest(CmpLex* lex, const char* word, int16_t depth,
                     Scorer scorer, SuggestionList* list) {
  PlainSink sink = {scorer, list};
  char prefix[4] = {};
  std::strncpy(prefix, word, 3);
  for (int32_t i = 0; i < lex->count; ++i) {
    SegmentRecord* seg = lex->directory[i];
    char key[4] = {};
    std::memcpy(key, seg->key, 3);
    if (key[0] == '\0') continue;
    if (key[2] == '\0') {
      PlainOffer(word, key, &sink);
      continue;
    }
    if (scorer(prefix, key) < 100 - depth) continue;
    if (loadSeg(lex, seg) < 0) continue;
    CmpLex_ScanSegment(seg, &lex->suffix1, &lex->suffix2, word, PlainOffer,
                       &sink);
  }
}

const int32_t kCapacities[] = {0, 1, 5, 10, 50};
const Scorer kScorers[] = {TypoScore, PhoneticScore};

TEST(BoundedTypoScoreTest, NoSubstitutionEarnsMoreThanAMatch) {
  // The early exit counts at most 100 for every pair of bytes still ahead.
  for (int x = 0; x < 26; ++x) {
    for (int y = 0; y < 26; ++y) EXPECT_LE(KeyTable[x][y], 100) << x << y;
  }
}

TEST(BoundedTypoScoreTest, AgreesWithTheFullScoreAtEveryFloor) {
  std::mt19937 rng(7);
  const std::vector<std::string> words = RandomWordList(&rng, 300);
  const std::vector<std::string> typos = Misspellings(words, &rng, 60);
  for (const std::string& typo : typos) {
    for (const std::string& cand : words) {
      const int16_t full = TypoScore(typo.c_str(), cand.c_str());
      for (int32_t floor = -3; floor <= 101; ++floor) {
        const int16_t expected = full > std::max(floor, 0) ? full : 0;
        ASSERT_EQ(TypoScoreAbove(
                      typo.c_str(), static_cast<int32_t>(typo.size()),
                      cand.c_str(), static_cast<int32_t>(cand.size()), floor),
                  expected)
            << "'" << typo << "' against '" << cand << "', floor " << floor;
      }
    }
  }
}

TEST(BoundedTypoScoreTest, TrailOfTheWordBeforeGivesTheSameScores) {
  std::mt19937 rng(5);
  std::vector<std::string> words = RandomWordList(&rng, 300);
  for (std::string& w : words) w.resize(std::min<size_t>(w.size(), 63));
  const std::vector<std::string> typos = Misspellings(words, &rng, 60);
  std::uniform_int_distribution<int32_t> floors(-1, 90);
  for (const std::string& typo : typos) {
    TypoTrail trail;
    const std::string* previous = nullptr;
    for (const std::string& cand : words) {
      int32_t shared = 0;
      while (previous != nullptr &&
             shared < static_cast<int32_t>(cand.size()) &&
             shared < static_cast<int32_t>(previous->size()) &&
             cand[shared] == (*previous)[shared]) {
        ++shared;
      }
      const int32_t floor = floors(rng);
      const int32_t typo_length = static_cast<int32_t>(typo.size());
      const int32_t cand_length = static_cast<int32_t>(cand.size());
      ASSERT_EQ(TypoScoreAfter(typo.c_str(), typo_length, cand.c_str(),
                               cand_length, floor, shared, &trail),
                TypoScoreAbove(typo.c_str(), typo_length, cand.c_str(),
                               cand_length, floor))
          << "'" << typo << "' against '" << cand << "', floor " << floor;
      previous = &cand;
    }
  }
}

// The letter bound may only pass over candidates whose full score could not
// beat the floor: random pairs, words of repeated letters, accents, case.
TEST(BoundedTypoScoreTest, LetterBoundNeverPassesOverAWordAboveTheFloor) {
  std::mt19937 rng(17);
  std::vector<std::string> words = RandomWordList(&rng, 300);
  for (const char* w : {"aaaaaaaaaa", "AAAAA",
                        "\xE9\xE9\xE9"
                        "e",
                        "mississippi", "n'n-n", "x", "zz"}) {
    words.push_back(w);
  }
  std::vector<std::string> typos = Misspellings(words, &rng, 80);
  typos.push_back("aaaa");
  typos.push_back("'-'-");
  for (const std::string& typo : typos) {
    WordLetters letters;
    SuggestIndex_Letters(typo.c_str(), static_cast<int32_t>(typo.size()),
                         &letters);
    for (const std::string& cand : words) {
      const int32_t length = static_cast<int32_t>(cand.size());
      const uint64_t mask = SuggestIndex_Mask(cand.c_str(), length);
      const int16_t full = TypoScore(typo.c_str(), cand.c_str());
      for (int32_t floor = 0; floor <= 100; ++floor) {
        if (SuggestIndex_MayEnter(letters, mask, length, floor)) continue;
        ASSERT_LE(full, floor)
            << "'" << typo << "' against '" << cand << "', floor " << floor;
      }
    }
  }
}

// A byte's cross credit is what it earns at most against a byte of another
// letter class (a one-byte text scores that pair's credit): never less,
// never above kMostCrossCredit, and reached by some byte. The sums in
// WordLetters take the largest first.
TEST(BoundedTypoScoreTest, CrossCreditsBoundEveryPairOfTwoClasses) {
  int32_t most_seen = 0;
  for (int x = 1; x < 256; ++x) {
    const char word[2] = {static_cast<char>(x), '\0'};
    WordLetters letters;
    SuggestIndex_Letters(word, 1, &letters);
    const int32_t cross = letters.crossTop[1];
    ASSERT_LE(cross, kMostCrossCredit) << "byte " << x;
    ASSERT_EQ(letters.crossOver[0], 1);  // every credit is above -1
    ASSERT_EQ(letters.crossOver[cross], 1) << "byte " << x;
    ASSERT_EQ(letters.crossOver[cross + 1], 0) << "byte " << x;
    const uint64_t x_mask = SuggestIndex_Mask(word, 1);
    int32_t most = 0;
    for (int y = 1; y < 256; ++y) {
      const char other[2] = {static_cast<char>(y), '\0'};
      if ((SuggestIndex_Mask(other, 1) & x_mask) != 0) continue;  // one class
      most = std::max<int32_t>(most, TypoScore(word, other));
    }
    ASSERT_EQ(most, cross) << "byte " << x;
    most_seen = std::max(most_seen, most);
  }
  EXPECT_EQ(most_seen, kMostCrossCredit);
  WordLetters letters;
  SuggestIndex_Letters("tamn-", 5, &letters);  // 20, 40, 60, 60 and 0
  const std::vector<int32_t> top(letters.crossTop, letters.crossTop + 6);
  EXPECT_EQ(top, (std::vector<int32_t>{0, 60, 120, 160, 180, 180}));
  EXPECT_EQ(letters.crossOver[50 + 1], 2);
  EXPECT_EQ(letters.crossOver[20 + 1], 3);
}

// Bytes of many classes: letters with and without accents, both cases,
// digits, marks, a letter without a base.
constexpr char kBytes[] =
    "aeEmnst\xE9\xC9\xDF"
    "1-'";
constexpr int kCount = sizeof kBytes - 1;

// The short cuts of the key test give TypoScore itself: the credit table
// for every key it answers (those that share no class with the word's first
// three bytes), and for every key the walk's state over its first two bytes
// and the finish from there; all pairs over bytes of many classes (letters with
// and without accents, both cases, digits, marks, a letter without a base),
// then random bytes.
TEST(BoundedTypoScoreTest, KeyTableAndPairFinishGiveTheScoreOfTheWalk) {
  // Counts the keys the table answers; the finish answers every key.
  int answered = 0;
  auto check = [&](const char prefix[4], const char key[4],
                   const KeyCredits& credits) {
    const auto* key_bytes = reinterpret_cast<const uint8_t*>(key);
    const int32_t walked = TypoScore(prefix, key);
    TypoState pair = {0, 0, 0, 0};
    TypoScorePrefix(prefix, key, 2, &pair);
    const TypoState told = SuggestIndex_KeyPair(credits, key_bytes);
    EXPECT_TRUE(told.wordOffset == pair.wordOffset &&
                told.candidateOffset == pair.candidateOffset &&
                told.sum == pair.sum && told.n == pair.n)
        << "'" << prefix << "' against '" << key << "': the pair told is at "
        << told.wordOffset << "," << told.candidateOffset << " " << told.sum
        << "/" << told.n << ", the walk's at " << pair.wordOffset << ","
        << pair.candidateOffset << " " << pair.sum << "/" << pair.n;
    EXPECT_EQ(SuggestIndex_KeyFinish(credits, pair, key_bytes), walked)
        << "'" << prefix << "' against '" << key << "' from the pair";
    const int32_t score = SuggestIndex_KeyScore(credits, key_bytes);
    if (score < 0) return;
    ++answered;
    EXPECT_EQ(score, walked) << "'" << prefix << "' against '" << key << "'";
  };
  KeyCredits credits;
  for (int i = 0; i < kCount * kCount * kCount; ++i) {
    const char prefix[4] = {kBytes[i % kCount], kBytes[i / kCount % kCount],
                            kBytes[i / kCount / kCount], 0};
    SuggestIndex_KeyCredits(prefix, 3, &credits);
    for (int j = 0; j < kCount * kCount * kCount; ++j) {
      const char key[4] = {kBytes[j % kCount], kBytes[j / kCount % kCount],
                           kBytes[j / kCount / kCount], 0};
      check(prefix, key, credits);
    }
  }
  std::mt19937 rng(23);
  std::uniform_int_distribution<int> byte(1, 255);
  auto random_three = [&](char out[4]) {
    for (int k = 0; k < 3; ++k) out[k] = static_cast<char>(byte(rng));
    out[3] = 0;
  };
  for (int i = 0; i < 5000; ++i) {
    char prefix[4];
    random_three(prefix);
    SuggestIndex_KeyCredits(prefix, 3, &credits);
    for (int j = 0; j < 40; ++j) {
      char key[4];
      random_three(key);
      check(prefix, key, credits);
    }
  }
  EXPECT_GT(answered, 10000);  // the table answers a good share of keys
  // A key with one of the word's classes, or a word under three bytes,
  // takes the walk.
  SuggestIndex_KeyCredits("abc", 3, &credits);
  EXPECT_EQ(
      SuggestIndex_KeyScore(credits, reinterpret_cast<const uint8_t*>("Cxx")),
      -1);
  SuggestIndex_KeyCredits("ab", 2, &credits);
  EXPECT_EQ(
      SuggestIndex_KeyScore(credits, reinterpret_cast<const uint8_t*>("xyz")),
      -1);
  const TypoState none = {0, 0, 0, 0};
  EXPECT_EQ(SuggestIndex_KeyFinish(credits, none,
                                   reinterpret_cast<const uint8_t*>("xyz")),
            -1);
  // A key with a NUL inside (a damaged directory) is the shorter text.
  SuggestIndex_KeyCredits("abx", 3, &credits);
  const uint8_t damaged[3] = {'a', 0, 'b'};
  TypoState pair = {0, 0, 0, 0};
  TypoScorePrefix("abx", reinterpret_cast<const char*>(damaged), 2, &pair);
  EXPECT_EQ(SuggestIndex_KeyFinish(credits, pair, damaged), -1);
}

// A visit's walk over its key goes on from the state the key test left
// after the key's first two bytes, which was walked against the word's
// first three bytes only.
TEST(BoundedTypoScoreTest, KeyWalkGoesOnFromThePairOfTheFirstThreeBytes) {
  int checked = 0;
  int told = 0;  // walks the key test's credits finished
  // credits: made from the word's first three bytes, or null.
  auto check = [&](const std::string& word, const char key[3],
                   const KeyCredits* credits) {
    TypoState whole = {0, 0, 0, 0};
    TypoScorePrefix(word.c_str(), key, 3, &whole);
    const std::string prefix = word.substr(0, 3);
    TypoState pair = {0, 0, 0, 0};
    TypoScorePrefix(prefix.c_str(), key, 2, &pair);
    // The walk goes on three ways: in full, with the last byte's shortcut,
    // and from the key test's credits where they tell it.
    TypoState resumed = pair;
    TypoScorePrefix(word.c_str(), key, 3, &resumed);
    TypoState last = pair;
    TypoScorePrefixLast(word.c_str(), key, 3, &last);
    TypoState rest = pair;
    if (credits != nullptr &&
        SuggestIndex_KeyRest(*credits, word.c_str(),
                             reinterpret_cast<const uint8_t*>(key), &rest)) {
      ++told;
    } else {
      rest = whole;  // declined: the caller walks
    }
    for (const TypoState& at : {resumed, last, rest}) {
      ASSERT_EQ(at.wordOffset, whole.wordOffset) << word << " / " << key;
      ASSERT_EQ(at.candidateOffset, whole.candidateOffset)
          << word << " / " << key;
      ASSERT_EQ(at.sum, whole.sum) << word << " / " << key;
      ASSERT_EQ(at.n, whole.n) << word << " / " << key;
    }
    ++checked;
  };
  // Every three-byte beginning and key of the bytes, with the tails that
  // could steer a walk that read past the third byte.
  const char* const kTails[] = {"", "a", "m", "e", "ma", "aem"};
  KeyCredits credits;
  for (int i = 0; i < kCount * kCount * kCount; ++i) {
    const std::string prefix = {kBytes[i % kCount], kBytes[i / kCount % kCount],
                                kBytes[i / kCount / kCount]};
    SuggestIndex_KeyCredits(prefix.c_str(), 3, &credits);
    for (int j = 0; j < kCount * kCount * kCount; j += 7) {
      const char key[3] = {kBytes[j % kCount], kBytes[j / kCount % kCount],
                           kBytes[j / kCount / kCount]};
      for (const char* tail : kTails) check(prefix + tail, key, &credits);
    }
  }
  // Random words of one to eight bytes and keys, some with a NUL as a
  // damaged directory can hold.
  std::mt19937 rng(29);
  std::uniform_int_distribution<int> byte(1, 255);
  std::uniform_int_distribution<int> length(1, 8);
  for (int i = 0; i < 200000; ++i) {
    std::string word(static_cast<size_t>(length(rng)), 'x');
    for (char& c : word) c = static_cast<char>(byte(rng));
    char key[3] = {static_cast<char>(byte(rng)), static_cast<char>(byte(rng)),
                   static_cast<char>(byte(rng))};
    if (i % 50 == 0) key[1] = 0;
    const bool usable = word.size() >= 3;
    if (usable) SuggestIndex_KeyCredits(word.c_str(), 3, &credits);
    check(word, key, usable ? &credits : nullptr);
  }
  EXPECT_GT(checked, 2000000);
  EXPECT_GT(told, checked / 2);
}

TEST(BoundedSuggestTest, TemporaryLexiconListsMatchTheFullSearch) {
  std::mt19937 rng(11);
  const std::vector<std::string> words = RandomWordList(&rng, 400);
  const std::vector<std::string> typos = Misspellings(words, &rng, 80);
  TempLex* lex = nullptr;
  ASSERT_EQ(TempLex_Create(0x616D, &lex), 0);
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  for (const std::string& w : words) {
    ASSERT_EQ(TempLex_Add(lex, w.c_str(), 'i', nullptr), 0);
  }
  // Entries longer than any word buffer, one the beginning of the other.
  for (const std::string& w : {std::string(100, 'a'), std::string(150, 'a'),
                               std::string(90, 'a') + "b"}) {
    ASSERT_EQ(TempLex_Add(lex, w.c_str(), 'i', nullptr), 0);
  }
  // Exclusions of listed words, and changes from some of the misspellings,
  // some of them to words the search also scores.
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(TempLex_Add(lex, words[pick(rng)].c_str(), 'e', nullptr), 0);
  }
  const char kChanges[] = "aAcCx";
  for (size_t i = 0; i < typos.size(); i += 3) {
    const std::string other = i % 2 == 0 ? words[pick(rng)] : "zzchanged";
    ASSERT_EQ(
        TempLex_Add(lex, typos[i].c_str(), kChanges[i % 5], other.c_str()), 0);
  }
  for (const Scorer scorer : kScorers) {
    for (const int32_t capacity : kCapacities) {
      for (const std::string& typo : typos) {
        SuggestionList fast, plain;
        ASSERT_EQ(SuggestionList_Init(&fast, capacity), 0);
        ASSERT_EQ(SuggestionList_Init(&plain, capacity), 0);
        // Typographical first, then phonetic, into the same lists: the
        // second search starts from a list that is already full.
        for (const Scorer s : {TypoScore, scorer}) {
          TempLex_Suggest(lex, typo.c_str(), 50, s, &fast);
          PlainTempSuggest(lex, typo.c_str(), s, &plain);
          ASSERT_EQ(Contents(fast), Contents(plain))
              << "'" << typo << "', capacity " << capacity;
        }
        SuggestionList_Free(&fast);
        SuggestionList_Free(&plain);
      }
    }
  }
  TempLex_Destroy(lex);
}

// The random list and 200 (or count) lower-case words of one stem, which
// give segments that many misspellings reach; sorted, without repeats.
std::vector<std::string> ListWithStem(std::mt19937* rng, int stems,
                                      const std::string& stem, int count) {
  std::vector<std::string> words = RandomWordList(rng, stems);
  for (int i = 0; i < count; ++i) {
    std::string w = stem + RandomWord(rng, 0, 8);
    for (char& ch : w) ch = ToLower(ch);
    words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

// Compresses words (sorted) into dir's lex.clx.
void CompressList(const ScratchDir& dir, const std::vector<std::string>& words,
                  std::string* path) {
  const std::string in = dir.Path("words.txt");
  const std::string suffixes = dir.Path("suffixes.txt");
  *path = dir.Path("lex.clx");
  std::string list_text;
  for (const std::string& w : words) list_text += w + "\r\n";
  WriteFileBytes(in, list_text);
  WriteFileBytes(suffixes, "ing\r\ns\r\ned\r\nation\r\n");
  CompressorState* state = Compressor_New();
  uint32_t lines = 0;
  ASSERT_EQ(LexSq_Init(state, path->c_str(), suffixes.c_str(), 0x616D, &lines),
            0);
  ASSERT_EQ(LexSq_AddFile(state, in.c_str(), &lines), 0);
  ASSERT_EQ(LexSq_Finish(state), 0);
  Compressor_Discard(state);
}

// Decodes the words of every segment of lex, as the tables hold them.
std::vector<std::vector<std::string>> SegmentWords(CmpLex* lex) {
  std::vector<std::vector<std::string>> segments;
  for (int32_t i = 0; i < lex->count; ++i) {
    SegmentRecord* seg = lex->directory[i];
    std::vector<std::string> words;
    if (seg->key[2] != 0 && loadSeg(lex, seg) == 0) {
      auto collect = [](const char*, const char* word, void* context) {
        static_cast<std::vector<std::string>*>(context)->push_back(word);
        return 1;
      };
      CmpLex_ScanSegment(seg, &lex->suffix1, &lex->suffix2, "", collect,
                         &words);
    }
    segments.push_back(words);
  }
  return segments;
}

// The bounds over a whole segment and over a run of words sharing a prefix
// may only pass over them when none scores above the floor; and the walk's
// state after a prefix is that of every candidate beginning with it.
TEST(BoundedTypoScoreTest,
     SegmentRunAndWordBoundsNeverPassOverAWordAboveTheFloor) {
  std::mt19937 rng(29);
  const std::vector<std::string> words = ListWithStem(&rng, 300, "tra", 150);
  std::vector<std::string> typos = Misspellings(words, &rng, 60);
  typos.push_back("traaaaa");
  typos.push_back("t");
  ScratchDir dir;
  std::string path;
  ASSERT_NO_FATAL_FAILURE(CompressList(dir, words, &path));
  CmpLex* lex = nullptr;
  ASSERT_EQ(CmpLex_Open(path.c_str(), 0, &lex), 0);
  const std::vector<std::vector<std::string>> segments = SegmentWords(lex);
  int32_t runs = 0;    // runs tested, so that the test sees some
  int32_t passed = 0;  // segments or runs passed over
  int32_t passed_words = 0;
  for (const std::string& typo : typos) {
    WordRests rests(typo.c_str(), static_cast<int32_t>(typo.size()));
    for (int32_t i = 0; i < lex->count; ++i) {
      SegmentRecord* seg = lex->directory[i];
      if (seg->key[2] == 0) continue;
      const WordTable* table = SuggestIndex_Table(lex, i, seg);
      ASSERT_NE(table, nullptr);
      const std::vector<std::string>& seg_words = segments[i];
      ASSERT_EQ(table->count, static_cast<int32_t>(seg_words.size()));
      std::vector<int16_t> scores;
      for (const std::string& w : seg_words) {
        scores.push_back(TypoScore(typo.c_str(), w.c_str()));
      }
      KeyStart start;
      SuggestIndex_KeyStart(typo.c_str(), static_cast<int32_t>(typo.size()),
                            seg->key, &start);
      for (int32_t k = 0; k < table->runCount; ++k) {
        const WordRun& run = table->runs[k];
        ++runs;
        ASSERT_GE(run.end - run.first, kMinRunWords);
        const std::string& first = seg_words[static_cast<size_t>(run.first)];
        TypoState at = {0, 0, 0, 0};
        TypoScorePrefix(typo.c_str(), first.c_str(), run.prefixLength, &at);
        // Going on from the key's state reaches the same state.
        TypoState resumed = start;
        TypoScorePrefix(typo.c_str(), first.c_str(), run.prefixLength,
                        &resumed);
        ASSERT_EQ(
            std::make_tuple(resumed.wordOffset, resumed.candidateOffset,
                            resumed.sum, resumed.n),
            std::make_tuple(at.wordOffset, at.candidateOffset, at.sum, at.n));
        for (int32_t w = run.first; w < run.end; ++w) {
          const std::string& cand = seg_words[static_cast<size_t>(w)];
          ASSERT_EQ(
              cand.compare(0, run.prefixLength, first, 0, run.prefixLength), 0);
          TypoState same = {0, 0, 0, 0};
          TypoScorePrefix(typo.c_str(), cand.c_str(), run.prefixLength, &same);
          ASSERT_EQ(
              std::make_tuple(same.wordOffset, same.candidateOffset, same.sum,
                              same.n),
              std::make_tuple(at.wordOffset, at.candidateOffset, at.sum, at.n));
        }
        const uint64_t mask = at.candidateOffset < run.prefixLength
                                  ? run.wordsMask
                                  : run.tailMask;
        for (int32_t floor = 40; floor <= 100; ++floor) {
          if (SuggestIndex_RangeMayEnter(at, rests.From(at.wordOffset), mask,
                                         run.minLength, run.maxLength, floor)) {
            continue;
          }
          ++passed;
          for (int32_t w = run.first; w < run.end; ++w) {
            ASSERT_LE(scores[static_cast<size_t>(w)], floor)
                << "'" << typo << "' against '"
                << seg_words[static_cast<size_t>(w)] << "' in a run, floor "
                << floor;
          }
        }
      }
      for (int32_t floor = 0; floor <= 100; ++floor) {
        if (SuggestIndex_TableMayEnter(*table, start,
                                       rests.From(start.wordOffset), floor)) {
          continue;
        }
        ++passed;
        for (size_t w = 0; w < seg_words.size(); ++w) {
          ASSERT_LE(scores[w], floor)
              << "'" << typo << "' against '" << seg_words[w] << "' in segment "
              << i << ", floor " << floor;
        }
      }
      // Each word's need from the key's state, made in any order of lengths.
      const WordLetters& rest = rests.From(start.wordOffset);
      for (int32_t floor = 0; floor <= 100; ++floor) {
        WordRests::Needs* needs = rests.NeedsAt(start, floor);
        for (size_t w = seg_words.size(); w-- > 0;) {
          const int32_t length = table->lengths[w];
          const int32_t need = (needs->made >> length & 1) != 0
                                   ? needs->of[length]
                                   : rests.Need(needs, length);
          EXPECT_EQ(needs->of[length], need);
          const int32_t pairs =
              __builtin_popcountll(rest.mask & table->tails[w]) +
              rest.beyondTwo;
          if (pairs >= need) continue;
          ++passed_words;
          ASSERT_LE(scores[w], floor)
              << "'" << typo << "' against '" << seg_words[w]
              << "' by its need, floor " << floor;
        }
      }
    }
  }
  EXPECT_GT(runs, 100);
  EXPECT_GT(passed, 1000);
  EXPECT_GT(passed_words, 10000);
  CmpLex_Close(lex);
}

// The search's lists against the plain one's: typographical first, then
// scorer, into the same lists (the second starts from a full list).
void ExpectPlainLists(CmpLex* lex, const std::string& typo, int16_t depth,
                      int32_t capacity, Scorer scorer) {
  SuggestionList fast, plain;
  ASSERT_EQ(SuggestionList_Init(&fast, capacity), 0);
  ASSERT_EQ(SuggestionList_Init(&plain, capacity), 0);
  for (const Scorer s : {TypoScore, scorer}) {
    EXPECT_EQ(kCmpLexOps.suggest(lex, typo.c_str(), depth, s, &fast), 0);
    PlainCmpSuggest(lex, typo.c_str(), depth, s, &plain);
    EXPECT_EQ(Contents(fast), Contents(plain))
        << "'" << typo << "', depth " << depth << ", capacity " << capacity
        << ", budget " << lex->budget;
  }
  SuggestionList_Free(&fast);
  SuggestionList_Free(&plain);
}

TEST(BoundedSuggestTest, CompressedLexiconListsMatchTheFullSearch) {
  std::mt19937 rng(13);
  const std::vector<std::string> words = ListWithStem(&rng, 500, "con", 200);
  const std::vector<std::string> typos = Misspellings(words, &rng, 80);
  ScratchDir dir;
  std::string path;
  ASSERT_NO_FATAL_FAILURE(CompressList(dir, words, &path));
  CmpLex* lex = nullptr;
  ASSERT_EQ(CmpLex_Open(path.c_str(), 0, &lex), 0);
  for (const Scorer scorer : kScorers) {
    for (const int16_t depth : {int16_t{30}, int16_t{50}, int16_t{100}}) {
      for (const int32_t capacity : kCapacities) {
        for (const std::string& typo : typos) {
          ExpectPlainLists(lex, typo, depth, capacity, scorer);
        }
      }
    }
  }
  CmpLex_Close(lex);
}

// Every depth from 1 to 100, misspellings in every case shape, a lexicon
// without a budget (searched through its word tables, made on the first
// search and reused) and one with a budget (decoded as it is walked).
TEST(BoundedSuggestTest, CompressedListsMatchAtEveryDepthAndCaseShape) {
  std::mt19937 rng(19);
  const std::vector<std::string> words = ListWithStem(&rng, 250, "pro", 150);
  std::vector<std::string> typos;
  for (const std::string& typo : Misspellings(words, &rng, 5)) {
    std::string upper = typo, capital = typo;
    for (char& ch : upper) ch = ToUpper(ch);
    if (!capital.empty()) capital[0] = ToUpper(capital[0]);
    for (const std::string& shape : {typo, upper, capital}) {
      typos.push_back(shape);
    }
  }
  ScratchDir dir;
  std::string path;
  ASSERT_NO_FATAL_FAILURE(CompressList(dir, words, &path));
  for (const int32_t budget : {0, 4096}) {
    CmpLex* lex = nullptr;
    ASSERT_EQ(CmpLex_Open(path.c_str(), budget, &lex), 0);
    for (const Scorer scorer : kScorers) {
      for (int16_t depth = 1; depth <= 100; ++depth) {
        for (const int32_t capacity : {1, 10}) {
          for (const std::string& typo : typos) {
            ExpectPlainLists(lex, typo, depth, capacity, scorer);
          }
        }
      }
    }
    CmpLex_Close(lex);
  }
}

// Keys that share no letter class with the word's first three bytes pass
// on the key table's credits alone: at the depths where those reach the
// threshold (vowels for vowels, p for b, m for n) their words must be in
// the lists, and the lists hold little else. "mmm" against "nnn" earns
// enough for the test at depth 50.
TEST(BoundedSuggestTest, KeysSharingNoLetterWithTheWordPassOnTheirCredits) {
  const std::vector<std::string> words = {
      "bqa",  "bqat",  "bqats", "eoq",  "eoqb", "eoqbs", "nnn",
      "nnnm", "nnnms", "uea",   "ueat", "xzj",  "xzjk"};
  ScratchDir dir;
  std::string path;
  ASSERT_NO_FATAL_FAILURE(CompressList(dir, words, &path));
  CmpLex* lex = nullptr;
  ASSERT_EQ(CmpLex_Open(path.c_str(), 0, &lex), 0);
  for (int16_t depth = 1; depth <= 100; ++depth) {
    for (const int32_t capacity : {3, 10}) {
      for (const char* typo : {"pro", "prot", "aaab", "mmmn", "oia", "OIAT"}) {
        ExpectPlainLists(lex, typo, depth, capacity, TypoScore);
      }
    }
  }
  CmpLex_Close(lex);
}

// Beside a temporary lexicon searched before it (the list then holds words
// already: change entries at 99, words the compressed lexicon also holds)
// and after it (exclusions take words out of the list again), the lists stay
// those of the plain searches in the same order.
TEST(BoundedSuggestTest, CompressedListsMatchBesideATemporaryLexicon) {
  std::mt19937 rng(31);
  const std::vector<std::string> words = ListWithStem(&rng, 250, "pro", 150);
  const std::vector<std::string> typos = Misspellings(words, &rng, 20);
  TempLex* temp = nullptr;
  ASSERT_EQ(TempLex_Create(0x616D, &temp), 0);
  std::uniform_int_distribution<size_t> pick(0, words.size() - 1);
  for (int i = 0; i < 60; ++i) {
    ASSERT_EQ(
        TempLex_Add(temp, words[pick(rng)].c_str(), i % 3 ? 'i' : 'e', nullptr),
        0);
  }
  for (size_t i = 0; i < typos.size(); i += 2) {
    const std::string other = i % 4 == 0 ? words[pick(rng)] : "zzchanged";
    ASSERT_EQ(TempLex_Add(temp, typos[i].c_str(), 'c', other.c_str()), 0);
  }
  ScratchDir dir;
  std::string path;
  ASSERT_NO_FATAL_FAILURE(CompressList(dir, words, &path));
  for (const int32_t budget : {0, 4096}) {
    CmpLex* lex = nullptr;
    ASSERT_EQ(CmpLex_Open(path.c_str(), budget, &lex), 0);
    for (const int16_t depth : {int16_t{20}, int16_t{50}, int16_t{100}}) {
      for (const int32_t capacity : {1, 10}) {
        for (const std::string& typo : typos) {
          const char* t = typo.c_str();
          for (const bool temp_first : {true, false}) {
            SuggestionList fast, plain;
            ASSERT_EQ(SuggestionList_Init(&fast, capacity), 0);
            ASSERT_EQ(SuggestionList_Init(&plain, capacity), 0);
            if (temp_first) {
              TempLex_Suggest(temp, t, depth, TypoScore, &fast);
              PlainTempSuggest(temp, t, TypoScore, &plain);
            }
            EXPECT_EQ(kCmpLexOps.suggest(lex, t, depth, TypoScore, &fast), 0);
            PlainCmpSuggest(lex, t, depth, TypoScore, &plain);
            TempLex_Suggest(temp, t, depth, TypoScore, &fast);
            PlainTempSuggest(temp, t, TypoScore, &plain);
            EXPECT_EQ(Contents(fast), Contents(plain))
                << "'" << typo << "', depth " << depth << ", capacity "
                << capacity << ", budget " << budget
                << (temp_first ? ", temporary lexicon first" : "");
            SuggestionList_Free(&fast);
            SuggestionList_Free(&plain);
          }
        }
      }
    }
    CmpLex_Close(lex);
  }
  TempLex_Destroy(temp);
}

}  // namespace
}  // namespace velt
