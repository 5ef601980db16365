// Best-first typographical search over word tables.
//
// Why the order may change: when the list is empty at the start, it ends
// holding the best `capacity` words offered, by score and then by order of
// offer (a full list turns away a score not above its last one, and a new
// word goes behind those of equal score), each word once. So the search
// keeps its own best words with their place in directory order, visits the
// segments in any order, and finally adds its best words to the list in
// directory order: the list is the walk's. A word whose score is below the
// last of a full set of best words cannot be in the final list, which is
// what the bounds test.
#include "lexicon/typo_table_search.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "lexicon/suggest_index.h"
#include "text/typo_score.h"
#include "velt.h"

namespace velt {
namespace {

enum class VisitKind : uint8_t { kSegment, kShortKey, kEmpty };

// A directory entry whose key passed the depth's test, kept in directory
// order.
struct Visit {
  const WordTable* table;
  int32_t index;
  int16_t keyScore;  // what the best-first order goes by
  VisitKind kind;
};

// The place of a word in the walk's order: its visit, then its place in the
// segment.
inline uint64_t OrderOf(int32_t visit, int32_t position) {
  return (uint64_t{static_cast<uint32_t>(visit)} << 32) |
         static_cast<uint32_t>(position);
}

struct Candidate {
  uint64_t order;
  const char* word;  // in a table; null for a key text, held in key
  char key[kClxKeySize];
  int16_t score;
  const char* Text() const { return word != nullptr ? word : key; }
};

// The best words so far by (score descending, order ascending), each word
// once (at its earliest place, as the list keeps a word's first offer).
class BestWords {
 public:
  explicit BestWords(int32_t capacity)
      : entries_(static_cast<Candidate*>(
            std::malloc(sizeof(Candidate) * static_cast<size_t>(capacity)))),
        capacity_(capacity) {}
  ~BestWords() { std::free(entries_); }
  BestWords(const BestWords&) = delete;
  BestWords& operator=(const BestWords&) = delete;

  bool ok() const { return entries_ != nullptr; }

  // The score a word of this visit must exceed to be kept: a word after the
  // last kept one must beat its score, one before it may equal it.
  int32_t FloorFor(int32_t visit) const {
    if (count_ < capacity_) return 0;
    const Candidate& last = entries_[count_ - 1];
    const bool before = (last.order >> 32) > static_cast<uint32_t>(visit);
    return before ? last.score - 1 : last.score;
  }

  void Add(const char* word, const char* key_text, int16_t score,
           uint64_t order) {
    const char* text = word != nullptr ? word : key_text;
    if (count_ == capacity_ && !Above(score, order, entries_[count_ - 1])) {
      return;
    }
    for (int32_t i = 0; i < count_; ++i) {
      if (std::strcmp(entries_[i].Text(), text) != 0) continue;
      if (entries_[i].order < order) return;
      std::memmove(&entries_[i], &entries_[i + 1],
                   sizeof(Candidate) * static_cast<size_t>(count_ - i - 1));
      --count_;
      break;
    }
    int32_t place = count_;
    while (place > 0 && Above(score, order, entries_[place - 1])) --place;
    const int32_t last = count_ == capacity_ ? count_ - 1 : count_;
    std::memmove(&entries_[place + 1], &entries_[place],
                 sizeof(Candidate) * static_cast<size_t>(last - place));
    Candidate& slot = entries_[place];
    slot.order = order;
    slot.word = word;
    if (word == nullptr) std::memcpy(slot.key, key_text, kClxKeySize);
    slot.score = score;
    if (count_ < capacity_) ++count_;
  }

  // The floor of the visit that may enter with the lowest score.
  int32_t LeastFloor() const {
    return count_ < capacity_ ? 0 : entries_[count_ - 1].score - 1;
  }

  // Adds the words to list, which was empty, in directory order.
  void MoveTo(SuggestionList* list) {
    std::sort(entries_, entries_ + count_,
              [](const Candidate& a, const Candidate& b) {
                return a.order < b.order;
              });
    for (int32_t i = 0; i < count_; ++i) {
      SuggestionList_Add(list, entries_[i].Text(), entries_[i].score);
    }
    count_ = 0;
  }

 private:
  static bool Above(int16_t score, uint64_t order, const Candidate& c) {
    return score > c.score || (score == c.score && order < c.order);
  }

  Candidate* entries_;
  int32_t count_ = 0;
  int32_t capacity_;
};

struct BestSink {
  BestWords* best;
  int32_t visit;
};

int32_t AddToBest(void* context, const char* word, int16_t score,
                  int32_t position) {
  auto* sink = static_cast<BestSink*>(context);
  sink->best->Add(word, nullptr, score, OrderOf(sink->visit, position));
  return sink->best->FloorFor(sink->visit);
}

int32_t AddToList(void* context, const char* word, int16_t score,
                  int32_t /*position*/) {
  auto* list = static_cast<SuggestionList*>(context);
  SuggestionList_Add(list, word, score);
  return SuggestionList_Floor(list);
}

// Whether a word of the table could score above floor.
constexpr int32_t kSmallTable = 2;

// *start is where the walk stands after the key, which the runs go on from;
// pair is where it stands after the key's first two bytes, and credits are
// the key test's. A table of one word is walked without the test, which
// would cost about as much as the word's own tests.
[[gnu::always_inline]] inline bool TableMayEnter(
    const WordTable& table, const uint8_t* key, WordRests* word, int32_t floor,
    const KeyCredits& credits, const TypoState& pair, KeyStart* start) {
  if (table.count < kSmallTable) {
    *start = KeyStart{0, 0, 0, 0};  // no run to go on from it
    return table.count > 0;
  }
  *start = pair;
  if (!credits.usable ||
      !SuggestIndex_KeyRest(credits, word->text(), key, start)) {
    TypoScorePrefixLast(word->text(), reinterpret_cast<const char*>(key),
                        kClxKeySize, start);
  }
  return SuggestIndex_TableMayEnter(table, *start,
                                    word->From(start->wordOffset), floor);
}

void KeyText(const uint8_t* key, char* text) {
  std::memcpy(text, key, kClxKeySize);
  text[kClxKeySize] = '\0';
}

// The keys that pass the depth's test, in directory order; the count.
// pairs[v] is where TypoScore's walk of the word stands after the first two
// bytes of visit v's key ({0, 0, 0, 0}: before them), made on the way for
// most keys. That walk reads no byte of the word past its third (a step
// that would read one needs the key's third byte too), so it is the walk
// of the word's first three bytes that scores the keys. scratch has room
// for an int32_t a directory entry.
int32_t PassingKeys(const CmpLex* lex, const KeyClasses& key_classes,
                    const char* word, int16_t depth, KeyCredits* key_credits,
                    Visit* visits, TypoState* pairs, int32_t* scratch) {
  char prefix[kClxKeySize + 1];
  int32_t prefix_length = 0;
  while (prefix_length < kClxKeySize && word[prefix_length] != '\0') {
    prefix[prefix_length] = word[prefix_length];
    ++prefix_length;
  }
  prefix[prefix_length] = '\0';
  const int32_t threshold = 100 - depth;
  // Every key passes a threshold of 0 or less, but its score still orders
  // the visits.
  KeyCredits& credits = *key_credits;
  SuggestIndex_KeyCredits(prefix, prefix_length, &credits, key_classes.bytes,
                          key_classes.byteCount);
  TypoState pair = {0, 0, 0, 0};
  int32_t pair_two = -1;  // the first two bytes of the key pair was made for
  // Most keys share no class with the word's first bytes, and mostly none
  // of those can pass: they are told by their class bits alone.
  const uint32_t skip_unless =
      credits.usable && threshold > 0 &&
              credits.noClassMost < kClxKeySize * threshold
          ? credits.classes | kShortKey | kEmptyKey
          : ~uint32_t{0};
  // The entries left, in directory order: those that have one of the bits
  // skip_unless asks for, from each bit's bitmap.
  int32_t* const left = scratch;
  int32_t left_count = 0;
  if (skip_unless == ~uint32_t{0}) {
    for (int32_t i = 0; i < lex->count; ++i) left[left_count++] = i;
  } else {
    const uint64_t* rows[32];
    int32_t row_count = 0;
    for (uint32_t rest = skip_unless; rest != 0; rest &= rest - 1) {
      rows[row_count++] =
          key_classes.entries + __builtin_ctz(rest) * key_classes.words;
    }
    for (int32_t w = 0; w < key_classes.words; ++w) {
      uint64_t entries = 0;
      for (int32_t r = 0; r < row_count; ++r) entries |= rows[r][w];
      for (; entries != 0; entries &= entries - 1) {
        left[left_count++] = w * 64 + __builtin_ctzll(entries);
      }
    }
  }
  const uint32_t* const classes_of = key_classes.of;
  int32_t count = 0;
  for (int32_t k = 0; k < left_count; ++k) {
    const int32_t i = left[k];
    const uint32_t classes = classes_of[i];
    if ((classes & kEmptyKey) != 0) continue;  // no word has an empty key
    if ((classes & kShortKey) != 0) {
      // A word itself, visited last: by then the floor is high and its
      // length alone rules it out.
      visits[count++] = Visit{nullptr, i, 0, VisitKind::kShortKey};
      continue;
    }
    const uint8_t* key = lex->directory.raw + i * kClxDirEntrySize;
    int32_t score = -1;
    bool paired = false;  // pair is where this key's walk stands
    if (credits.usable && (classes & credits.classes) == 0) {
      // The key shares no class with the word's first bytes: its score is
      // its credits' sum over three, tested before the division.
      const int32_t sum = SuggestIndex_CreditSum(credits, key);
      if (threshold > 0 && sum < kClxKeySize * threshold) continue;
      score = sum <= 0 ? 0 : sum / kClxKeySize;
    } else if (credits.usable) {
      const int32_t two = key[0] | key[1] << 8;
      if (two != pair_two) {
        pair_two = two;
        if (key[1] != 0) {
          pair = SuggestIndex_KeyPair(credits, key);
        } else {  // a damaged key: the shorter text
          pair = TypoState{0, 0, 0, 0};
          TypoScorePrefix(prefix, reinterpret_cast<const char*>(key), 2, &pair);
        }
      }
      paired = true;
      score = SuggestIndex_KeyFinish(credits, pair, key);
    }
    if (score < 0) {
      char key_text[kClxKeySize + 1];
      KeyText(key, key_text);
      // Three bytes each: the plain walk costs less than the bounded one.
      score = TypoScore(prefix, key_text);
    }
    if (threshold > 0 && score < threshold) continue;
    pairs[count] = paired ? pair : TypoState{0, 0, 0, 0};
    visits[count++] =
        Visit{nullptr, i, static_cast<int16_t>(score), VisitKind::kSegment};
  }
  return count;
}

// The search reads the visits' table headers in best-first order, each the
// first touch of a block that is seldom in cache; asked for here, all of
// them load at once instead of one at a time.
inline void PrefetchHeader(const WordTable* table) {
#if defined(__GNUC__)
  __builtin_prefetch(table);
#else
  (void)table;
#endif
}

// Loads the visited segments in directory order, as the walk does, and
// makes their tables. The visits before the first failed load; *rc that
// load's error (else 0), *all_tables whether every table was made.
int32_t LoadSegments(CmpLex* lex, Visit* visits, int32_t count, int16_t* rc,
                     bool* all_tables) {
  *rc = 0;
  *all_tables = true;
  for (int32_t v = 0; v < count; ++v) {
    Visit& at = visits[v];
    if (at.kind != VisitKind::kSegment) continue;
    at.table = SuggestIndex_MadeTable(lex, at.index);
    if (at.table != nullptr) {
      PrefetchHeader(at.table);
      continue;
    }
    SegmentRecord* seg = lex->directory[at.index];
    const int16_t loaded = loadSeg(lex, seg);
    if (loaded == VELT_ERR_WORD_NOT_FOUND) {
      at.kind = VisitKind::kEmpty;  // holds no candidate
      continue;
    }
    if (loaded < 0) {
      *rc = loaded;
      return v;
    }
    at.table = SuggestIndex_Table(lex, at.index, seg);
    if (at.table == nullptr) {
      *all_tables = false;
    } else {
      PrefetchHeader(at.table);
    }
  }
  return count;
}

// The score of a key of one or two bytes (a word itself, in key_text) when
// it is above floor, else 0.
int16_t ShortKeyScore(const uint8_t* key, const WordRests& word, int32_t floor,
                      char* key_text) {
  // TypoScoreAbove's first test, before the key is copied: after a full
  // list's floor, the length alone mostly rules a short key out.
  const int32_t length = key[1] == 0 ? 1 : 2;
  if (TypoScoreHopeless(0, 0, word.length(), length, std::max(floor, 0))) {
    return 0;
  }
  KeyText(key, key_text);
  return TypoScoreAbove(word.text(), word.length(), key_text, length, floor);
}

// The walk in directory order straight into the list.
void OfferInOrder(CmpLex* lex, const Visit* visits, const KeyCredits& credits,
                  const TypoState* pairs, int32_t count, WordRests* word,
                  SuggestionList* list) {
  for (int32_t v = 0; v < count; ++v) {
    const Visit& at = visits[v];
    const uint8_t* key = lex->directory.raw + at.index * kClxDirEntrySize;
    const int32_t floor = SuggestionList_Floor(list);
    if (at.kind == VisitKind::kShortKey) {
      char key_text[kClxKeySize + 1];
      const int16_t score = ShortKeyScore(key, *word, floor, key_text);
      if (score >= 1) SuggestionList_Add(list, key_text, score);
      continue;
    }
    if (at.kind != VisitKind::kSegment) continue;
    if (at.table == nullptr) {
      CmpLex_OfferSegment(lex, lex->directory[at.index], word->text(),
                          word->length(), TypoScore, list);
      continue;
    }
    KeyStart start;
    if (!TableMayEnter(*at.table, key, word, floor, credits, pairs[v],
                       &start)) {
      continue;
    }
    TableSink sink = {floor, AddToList, list};
    SuggestIndex_OfferTable(*at.table, word, start, &sink);
  }
}

// The best-first search into best; visits by key score, ties in directory
// order.
// short_keys_last: every segment visit scored above 0, so the keys of one
// or two bytes (scored 0) come after them all.
void OfferBestFirst(const CmpLex* lex, const Visit* visits,
                    const KeyCredits& credits, const TypoState* pairs,
                    int32_t count, WordRests* word, bool short_keys_last,
                    BestWords* best, int32_t* ranked) {
  // Key scores are 0 to 100: a counting sort, stable.
  int32_t starts[102] = {};
  for (int32_t v = 0; v < count; ++v) ++starts[100 - visits[v].keyScore + 1];
  for (int32_t k = 1; k < 102; ++k) starts[k] += starts[k - 1];
  for (int32_t v = 0; v < count; ++v) {
    ranked[starts[100 - visits[v].keyScore]++] = v;
  }
  for (int32_t r = 0; r < count; ++r) {
    const int32_t v = ranked[r];
    const Visit& at = visits[v];
    const uint8_t* key = lex->directory.raw + at.index * kClxDirEntrySize;
    const int32_t floor = best->FloorFor(v);
    if (at.kind == VisitKind::kShortKey) {
      // Only such keys are left: once neither length can enter at the
      // lowest floor of any visit, none of them can.
      const int32_t least = std::max(best->LeastFloor(), 0);
      if (short_keys_last &&
          TypoScoreHopeless(0, 0, word->length(), 1, least) &&
          TypoScoreHopeless(0, 0, word->length(), 2, least)) {
        break;
      }
      char key_text[kClxKeySize + 1];
      const int16_t score = ShortKeyScore(key, *word, floor, key_text);
      if (score >= 1) best->Add(nullptr, key_text, score, OrderOf(v, 0));
      continue;
    }
    if (at.kind != VisitKind::kSegment) continue;
    KeyStart start;
    if (!TableMayEnter(*at.table, key, word, floor, credits, pairs[v],
                       &start)) {
      continue;
    }
    BestSink best_sink = {best, v};
    TableSink sink = {floor, AddToBest, &best_sink};
    SuggestIndex_OfferTable(*at.table, word, start, &sink);
  }
}

}  // namespace

bool CmpLex_TypoSearch(CmpLex* lex, const char* word, int16_t depth,
                       SuggestionList* list, int16_t* rc) {
  const size_t word_length = std::strlen(word);
  // The bounds keep state per byte of a word buffer's word.
  if (lex->budget > 0 || lex->count <= 0 || word_length >= kWordSize) {
    return false;
  }
  const KeyClasses* key_classes = SuggestIndex_KeyClasses(lex);
  if (key_classes == nullptr) return false;
  // The visits with their walks' states, and room for their best-first
  // order; the word's rests (17 KB) are kept off the caller's stack.
  const auto room = static_cast<size_t>(lex->count);
  auto* visits = static_cast<Visit*>(std::malloc(sizeof(Visit) * room));
  auto* pairs = static_cast<TypoState*>(std::malloc(sizeof(TypoState) * room));
  auto* ranked = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * room));
  auto* rests =
      new (std::nothrow) WordRests(word, static_cast<int32_t>(word_length));
  if (visits == nullptr || pairs == nullptr || ranked == nullptr ||
      rests == nullptr) {
    std::free(visits);
    std::free(pairs);
    std::free(ranked);
    delete rests;
    return false;
  }
  WordRests& search_word = *rests;
  KeyCredits credits;
  int32_t count = PassingKeys(lex, *key_classes, word, depth, &credits, visits,
                              pairs, ranked);
  bool all_tables = false;
  count = LoadSegments(lex, visits, count, rc, &all_tables);
  // Only over every segment does the final list hold the best words; a
  // list that holds words already keeps them at their first offer's score.
  bool in_order = *rc != 0 || !all_tables || list->count != 0;
  if (!in_order && list->capacity > 0) {
    BestWords best(list->capacity);
    if (best.ok()) {
      OfferBestFirst(lex, visits, credits, pairs, count, &search_word,
                     depth < 100, &best, ranked);
      best.MoveTo(list);
    } else {
      in_order = true;
    }
  }
  if (in_order) {
    OfferInOrder(lex, visits, credits, pairs, count, &search_word, list);
  }
  delete rests;
  std::free(visits);
  std::free(pairs);
  std::free(ranked);
  return true;
}

}  // namespace velt
