// Temporary lexicons: a sorted table of entries with binary-search look-up,
// insertion and deletion, plus a case-folded index so that case-insensitive
// look-ups stay logarithmic on large lexicons.
#include "lexicon/temp_lexicon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "text/char_class.h"
#include "text/string_util.h"
#include "text/typo_score.h"
#include "velt.h"

namespace velt {
namespace {

constexpr int32_t kInitialEntries = 16;
// New words wait in a sorted run this long before being merged into the
// main run of the index; merging costs one pass over the main run.
constexpr int32_t kRecentLimit = 256;
constexpr int16_t kChangeScore = 99;

LexEntry* EntryAt(const TempLex* lex, int32_t index) {
  return static_cast<LexEntry*>(SlotTable_At(&lex->entries, index));
}

// First table position whose word is >= word under Str_Compare.
int32_t LowerBound(const TempLex* lex, const char* word) {
  int32_t lo = 0;
  int32_t hi = lex->entries.count;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (Str_Compare(EntryAt(lex, mid)->word, word) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Position of the first entry holding exactly the word, or -1.
int32_t FindExact(const TempLex* lex, const char* word) {
  const int32_t pos = LowerBound(lex, word);
  if (pos < lex->entries.count &&
      Str_Compare(EntryAt(lex, pos)->word, word) == 0) {
    return pos;
  }
  return -1;
}

// ---- Case-folded index --------------------------------------------------

bool FoldLess(const char* a, const char* b) {
  const int c = Str_CompareNoCase(a, b);
  if (c != 0) return c < 0;
  return Str_Compare(a, b) < 0;
}

// First position in run[0..n) that does not fold below key.
int32_t FoldLowerBound(const char* const* run, int32_t n, const char* key) {
  int32_t lo = 0;
  int32_t hi = n;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (Str_CompareNoCase(run[mid], key) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// First position in run[0..n) whose word orders after word.
int32_t FoldUpperBound(const char* const* run, int32_t n, const char* word) {
  return static_cast<int32_t>(std::upper_bound(run, run + n, word, FoldLess) -
                              run);
}

void FoldDrop(FoldIndex* fold) {
  std::free(fold->words);
  std::free(fold->recent);
  *fold = FoldIndex{};
}

// The first 8 bytes of word (case-folded when fold is set) as a number
// whose order is theirs under Str_Compare (Str_CompareNoCase when folded);
// shorter words are padded with NUL bytes.
uint64_t PrefixKey(const char* word, bool fold) {
  uint64_t key = 0;
  int i = 0;
  for (; i < 8 && word[i] != '\0'; ++i) {
    const char c = fold ? ToLower(word[i]) : word[i];
    key = (key << 8) | static_cast<uint8_t>(c);
  }
  for (; i < 8; ++i) key <<= 8;  // a shift by 64 would be undefined
  return key;
}

bool FoldBuild(const TempLex* lex, FoldIndex* fold) {
  FoldDrop(fold);
  const int32_t n = lex->entries.count;
  const int32_t capacity = n + n / 2 + kInitialEntries;
  fold->words = static_cast<const char**>(
      std::malloc(static_cast<size_t>(capacity) * sizeof(const char*)));
  fold->recent = static_cast<const char**>(
      std::malloc(static_cast<size_t>(kRecentLimit) * sizeof(const char*)));
  if (fold->words == nullptr || fold->recent == nullptr) {
    FoldDrop(fold);
    return false;
  }
  // Sorted by a folded 8-byte prefix held beside each pointer, so that most
  // comparisons touch no word: comparing through the pointers made the sort
  // of a large dictionary wait on memory for every step.
  struct Keyed {
    uint64_t key;
    const char* word;
  };
  Keyed* keyed = static_cast<Keyed*>(
      std::malloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(Keyed)));
  if (keyed != nullptr) {
    for (int32_t i = 0; i < n; ++i) {
      const char* word = EntryAt(lex, i)->word;
      keyed[i] = {PrefixKey(word, true), word};
    }
    std::sort(keyed, keyed + n, [](const Keyed& a, const Keyed& b) {
      if (a.key != b.key) return a.key < b.key;
      return FoldLess(a.word, b.word);
    });
    for (int32_t i = 0; i < n; ++i) fold->words[i] = keyed[i].word;
    std::free(keyed);
  } else {
    for (int32_t i = 0; i < n; ++i) fold->words[i] = EntryAt(lex, i)->word;
    std::sort(fold->words, fold->words + n, FoldLess);
  }
  fold->count = n;
  fold->capacity = capacity;
  fold->valid = true;
  return true;
}

// Moves the recent run into the main run: every main word moves at most
// once, and each recent word costs one binary search.
bool FoldMerge(FoldIndex* fold) {
  const int32_t total = fold->count + fold->recentCount;
  if (total > fold->capacity) {
    const int32_t capacity = total + total / 2;
    void* grown = std::realloc(fold->words,
                               static_cast<size_t>(capacity) * sizeof(char*));
    if (grown == nullptr) return false;
    fold->words = static_cast<const char**>(grown);
    fold->capacity = capacity;
  }
  int32_t end = fold->count;
  for (int32_t k = fold->recentCount - 1; k >= 0; --k) {
    const int32_t pos = FoldUpperBound(fold->words, end, fold->recent[k]);
    std::memmove(&fold->words[pos + k + 1], &fold->words[pos],
                 static_cast<size_t>(end - pos) * sizeof(char*));
    fold->words[pos + k] = fold->recent[k];
    end = pos;
  }
  fold->count = total;
  fold->recentCount = 0;
  return true;
}

void FoldInsert(FoldIndex* fold, const char* word) {
  if (fold->recentCount == kRecentLimit && !FoldMerge(fold)) {
    FoldDrop(fold);  // look-ups scan until a later change rebuilds it
    return;
  }
  const int32_t pos = FoldUpperBound(fold->recent, fold->recentCount, word);
  std::memmove(&fold->recent[pos + 1], &fold->recent[pos],
               static_cast<size_t>(fold->recentCount - pos) * sizeof(char*));
  fold->recent[pos] = word;
  ++fold->recentCount;
}

// Removes this very pointer (identical words may be indexed more than once).
bool FoldRemoveFrom(const char** run, int32_t* n, const char* word) {
  int32_t pos = static_cast<int32_t>(
      std::lower_bound(run, run + *n, word, FoldLess) - run);
  for (; pos < *n && Str_Compare(run[pos], word) == 0; ++pos) {
    if (run[pos] != word) continue;
    std::memmove(&run[pos], &run[pos + 1],
                 static_cast<size_t>(*n - pos - 1) * sizeof(char*));
    --*n;
    return true;
  }
  return false;
}

void FoldRemove(FoldIndex* fold, const char* word) {
  if (!fold->valid) return;
  if (FoldRemoveFrom(fold->recent, &fold->recentCount, word)) return;
  if (!FoldRemoveFrom(fold->words, &fold->count, word)) FoldDrop(fold);
}

// The smallest indexed word that folds equal to key, or null.
const char* FoldFind(const FoldIndex* fold, const char* key) {
  const char* best = nullptr;
  int32_t pos = FoldLowerBound(fold->words, fold->count, key);
  if (pos < fold->count && Str_CompareNoCase(fold->words[pos], key) == 0) {
    best = fold->words[pos];
  }
  pos = FoldLowerBound(fold->recent, fold->recentCount, key);
  if (pos < fold->recentCount &&
      Str_CompareNoCase(fold->recent[pos], key) == 0 &&
      (best == nullptr || Str_Compare(fold->recent[pos], best) < 0)) {
    best = fold->recent[pos];
  }
  return best;
}

// After a change: an index lost to an allocation failure is built again.
void FoldSync(TempLex* lex) {
  if (!lex->fold.valid) FoldBuild(lex, &lex->fold);
}

// The first entry in table order that folds equal to word. The table is
// sorted by Str_Compare, so that entry holds the byte-wise smallest of the
// folding-equal words, at its first position. Only reads the lexicon.
int32_t FindNoCase(const TempLex* lex, const char* word) {
  if (!lex->fold.valid) {
    for (int32_t i = 0; i < lex->entries.count; ++i) {
      if (Str_CompareNoCase(EntryAt(lex, i)->word, word) == 0) return i;
    }
    return -1;
  }
  const char* match = FoldFind(&lex->fold, word);
  return match == nullptr ? -1 : FindExact(lex, match);
}

// The entry's one allocation holding both words; word is null when memory
// is short.
LexEntry MakeEntry(const char* word, int16_t action, const char* other_word) {
  if (other_word == nullptr) other_word = "";
  const size_t word_len = std::strlen(word);
  const size_t other_len = std::strlen(other_word);
  auto* text = static_cast<char*>(std::malloc(word_len + other_len + 2));
  if (text == nullptr) return LexEntry{nullptr, nullptr, action};
  std::memcpy(text, word, word_len + 1);
  std::memcpy(text + word_len + 1, other_word, other_len + 1);
  return LexEntry{text, text + word_len + 1, action};
}

void FreeEntries(TempLex* lex) {
  for (int32_t i = 0; i < lex->entries.count; ++i) {
    std::free(EntryAt(lex, i)->word);
  }
  SlotTable_Clear(&lex->entries);
  lex->fold.count = 0;
  lex->fold.recentCount = 0;
}

// ---- Operations table -----------------------------------------------------

TempLex* AsTempLex(void* state) { return static_cast<TempLex*>(state); }

int16_t OpAdd(void* state, const char* word, int16_t action,
              const char* other_word) {
  return TempLex_Add(AsTempLex(state), word, action, other_word);
}
int16_t OpDelete(void* state, const char* word) {
  return TempLex_Delete(AsTempLex(state), word);
}
int16_t OpClear(void* state) { return TempLex_Clear(AsTempLex(state)); }
int16_t OpClose(void* state) { return TempLex_Destroy(AsTempLex(state)); }
int16_t OpFind(void* state, const char* word, bool case_sensitive,
               char* other_word, int32_t other_size) {
  return TempLex_Find(AsTempLex(state), word, case_sensitive, other_word,
                      other_size);
}
int32_t OpGetWords(void* state, char* buffer, int32_t size) {
  return TempLex_GetWords(AsTempLex(state), buffer, size);
}
int32_t OpListSize(void* state) {
  return TempLex_GetListSize(AsTempLex(state));
}
int16_t OpLanguage(void* state) {
  return TempLex_GetLanguage(AsTempLex(state));
}
int16_t OpSuggest(void* state, const char* word, int16_t depth, Scorer scorer,
                  SuggestionList* list) {
  return TempLex_Suggest(AsTempLex(state), word, depth, scorer, list);
}

}  // namespace

const LexOps kTempLexOps = {
    OpAdd,      OpDelete,   OpClear,    OpClose,   OpFind,
    OpGetWords, OpListSize, OpLanguage, OpSuggest,
};

int16_t TempLex_Create(int16_t language, TempLex** out) {
  *out = nullptr;
  auto* lex = static_cast<TempLex*>(std::calloc(1, sizeof(TempLex)));
  if (lex == nullptr) return VELT_ERR_NO_MEMORY;
  if (SlotTable_Init(&lex->entries, sizeof(LexEntry), kInitialEntries) != 0) {
    std::free(lex);
    return VELT_ERR_NO_MEMORY;
  }
  if (!FoldBuild(lex, &lex->fold)) {
    SlotTable_Free(&lex->entries);
    std::free(lex);
    return VELT_ERR_NO_MEMORY;
  }
  lex->language = language;
  *out = lex;
  return 0;
}

int16_t TempLex_Destroy(TempLex* lex) {
  FreeEntries(lex);
  FoldDrop(&lex->fold);
  SlotTable_Free(&lex->entries);
  std::free(lex);
  return 0;
}

int16_t TempLex_Add(TempLex* lex, const char* word, int16_t action,
                    const char* other_word) {
  const LexEntry entry = MakeEntry(word, action, other_word);
  if (entry.word == nullptr) return VELT_ERR_NO_MEMORY;
  if (SlotTable_Insert(&lex->entries, LowerBound(lex, word), &entry) != 0) {
    std::free(entry.word);
    return VELT_ERR_NO_MEMORY;
  }
  if (lex->fold.valid) {
    FoldInsert(&lex->fold, entry.word);
  } else {
    FoldSync(lex);
  }
  return 0;
}

int16_t TempLex_Append(TempLex* lex, const char* word, int16_t action,
                       const char* other_word) {
  const LexEntry entry = MakeEntry(word, action, other_word);
  if (entry.word == nullptr) return VELT_ERR_NO_MEMORY;
  if (SlotTable_Append(&lex->entries, &entry) < 0) {
    std::free(entry.word);
    return VELT_ERR_NO_MEMORY;
  }
  if (lex->fold.valid) FoldDrop(&lex->fold);  // rebuilt once at the end
  return 0;
}

int16_t TempLex_FinishAppend(TempLex* lex) {
  auto* first = static_cast<LexEntry*>(lex->entries.records);
  const int32_t n = lex->entries.count;
  // Ascending words; among equal words the one appended last first, as
  // TempLex_Add puts a new word before its equals. Sorted by an 8-byte
  // prefix kept beside each entry (see FoldBuild).
  struct Keyed {
    uint64_t key;
    int32_t seq;
    LexEntry entry;
  };
  Keyed* keyed = static_cast<Keyed*>(
      std::malloc(static_cast<size_t>(n > 0 ? n : 1) * sizeof(Keyed)));
  if (keyed == nullptr) {
    std::reverse(first, first + n);
    std::stable_sort(first, first + n,
                     [](const LexEntry& a, const LexEntry& b) {
                       return Str_Compare(a.word, b.word) < 0;
                     });
  } else {
    for (int32_t i = 0; i < n; ++i) {
      keyed[i] = {PrefixKey(first[i].word, false), i, first[i]};
    }
    std::sort(keyed, keyed + n, [](const Keyed& a, const Keyed& b) {
      if (a.key != b.key) return a.key < b.key;
      const int c = Str_Compare(a.entry.word, b.entry.word);
      return c != 0 ? c < 0 : a.seq > b.seq;
    });
    for (int32_t i = 0; i < n; ++i) first[i] = keyed[i].entry;
    std::free(keyed);
  }
  return FoldBuild(lex, &lex->fold) ? 0 : VELT_ERR_NO_MEMORY;
}

int16_t TempLex_Find(const TempLex* lex, const char* word, bool case_sensitive,
                     char* other_word, int32_t other_size) {
  const int32_t pos =
      case_sensitive ? FindExact(lex, word) : FindNoCase(lex, word);
  if (pos < 0) return VELT_ERR_WORD_NOT_FOUND;
  const LexEntry* entry = EntryAt(lex, pos);
  if (other_word != nullptr && other_size >= 1) {
    Str_Copy(other_word, other_size, entry->otherWord);
  }
  return entry->action;
}

namespace {

bool FoldStartsWith(const char* word, const char* prefix, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (word[i] == '\0' || ToLower(word[i]) != ToLower(prefix[i])) return false;
  }
  return true;
}

// Words with the prefix sort together, from the first word that does not
// fold below it on (a word past them differs from the prefix upward).
bool RunHasPrefix(const char* const* run, int32_t n, const char* key,
                  int32_t length) {
  const int32_t pos = FoldLowerBound(run, n, key);
  return pos < n && FoldStartsWith(run[pos], key, length);
}

}  // namespace

bool TempLex_HasPrefixNoCase(const TempLex* lex, const char* prefix,
                             int32_t length) {
  if (length <= 0) return lex->entries.count > 0;
  char key[kWordSize];
  if (length >= kWordSize) return false;  // no word is that long
  std::memcpy(key, prefix, static_cast<size_t>(length));
  key[length] = '\0';
  if (!lex->fold.valid) {
    for (int32_t i = 0; i < lex->entries.count; ++i) {
      if (FoldStartsWith(EntryAt(lex, i)->word, key, length)) return true;
    }
    return false;
  }
  return RunHasPrefix(lex->fold.words, lex->fold.count, key, length) ||
         RunHasPrefix(lex->fold.recent, lex->fold.recentCount, key, length);
}

int16_t TempLex_Delete(TempLex* lex, const char* word) {
  const int32_t pos = FindExact(lex, word);
  if (pos < 0) return VELT_ERR_WORD_NOT_FOUND;
  char* text = EntryAt(lex, pos)->word;
  FoldRemove(&lex->fold, text);
  SlotTable_Remove(&lex->entries, pos);
  std::free(text);
  FoldSync(lex);
  return 0;
}

int16_t TempLex_Clear(TempLex* lex) {
  FreeEntries(lex);
  FoldSync(lex);
  return 0;
}

int32_t TempLex_GetWords(const TempLex* lex, char* buffer, int32_t size) {
  if (buffer == nullptr) return VELT_ERR_BUFFER_TOO_SMALL;
  int64_t written = 0;
  for (int32_t i = 0; i < lex->entries.count; ++i) {
    const LexEntry* entry = EntryAt(lex, i);
    const size_t word_len = std::strlen(entry->word);
    const size_t other_len = std::strlen(entry->otherWord);
    const int64_t need = static_cast<int64_t>(word_len + other_len) + 3;
    if (written + need + 1 > size) return VELT_ERR_BUFFER_TOO_SMALL;
    char* out = buffer + written;
    std::memcpy(out, entry->word, word_len);
    out += word_len;
    *out++ = '\t';
    *out++ = static_cast<char>(entry->action & 0xFF);
    std::memcpy(out, entry->otherWord, other_len + 1);
    written += need;
  }
  if (written + 1 > size) return VELT_ERR_BUFFER_TOO_SMALL;
  buffer[written] = '\0';
  return lex->entries.count;
}

int32_t TempLex_GetListSize(const TempLex* lex) {
  int64_t total = 1;
  for (int32_t i = 0; i < lex->entries.count; ++i) {
    const LexEntry* entry = EntryAt(lex, i);
    total += static_cast<int64_t>(std::strlen(entry->word) +
                                  std::strlen(entry->otherWord)) +
             3;
  }
  // A list this long cannot be fetched anyway; report the largest size.
  return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

int16_t TempLex_GetLanguage(const TempLex* lex) { return lex->language; }

int16_t TempLex_Suggest(const TempLex* lex, const char* word, int16_t depth,
                        Scorer scorer, SuggestionList* list) {
  const int32_t word_length = static_cast<int32_t>(std::strlen(word));
  // A full list tells the typographical scorer when to give up.
  const bool typo = scorer == TypoScore;
  for (int32_t i = 0; i < lex->entries.count; ++i) {
    const LexEntry* entry = EntryAt(lex, i);
    switch (entry->action) {
      case kActionAutoChange:
      case kActionAutoChangeKeepCase:
      case kActionConditionalChange:
      case kActionConditionalChangeKeepCase:
        if (Str_Compare(entry->word, word) == 0) {
          SuggestionList_Remove(list, entry->otherWord);
          SuggestionList_Add(list, entry->otherWord, kChangeScore);
        }
        break;
      case kActionExclude:
        SuggestionList_Remove(list, entry->word);
        break;
      case kActionIgnore: {
        // Only the typographical scorer needs the length; the phonetic one
        // often stops reading the entry after a byte or two.
        const char* candidate = entry->word;
        const int16_t score =
            typo ? TypoScoreAbove(word, word_length, candidate,
                                  static_cast<int32_t>(std::strlen(candidate)),
                                  SuggestionList_Floor(list))
                 : scorer(word, candidate);
        if (score >= 1) SuggestionList_Add(list, candidate, score);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

}  // namespace velt
