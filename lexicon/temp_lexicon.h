// Temporary lexicons: entries held in memory only, sorted by their words.
// Text lexicons keep their entries in a TempLex too and delegate to the
// TempLex_* functions below.
#ifndef VELT_LEXICON_TEMP_LEXICON_H_
#define VELT_LEXICON_TEMP_LEXICON_H_

#include <cstdint>

#include "engine/slot_table.h"
#include "lexicon/lexicon.h"
#include "text/suggestion_list.h"

namespace velt {

// One entry. word and otherWord share a single allocation that the entry
// owns through word; otherWord is "" when the entry has none. Only the
// TempLex_* functions create and free entries.
struct LexEntry {
  char* word;
  char* otherWord;
  int16_t action;
};

// Case-folded view of the entries for case-insensitive look-ups: word
// pointers ordered by (Str_CompareNoCase, Str_Compare). Kept up to date by
// every change, so that look-ups only read the lexicon; new words first go
// into a short sorted run that is merged into the main run when it fills up.
struct FoldIndex {
  const char** words;
  int32_t count;
  int32_t capacity;
  const char** recent;
  int32_t recentCount;
  bool valid;  // false after an allocation failure: look-ups then scan
};

struct TempLex {
  SlotTable entries;  // of LexEntry, ascending by Str_Compare of the words
  int16_t language;
  FoldIndex fold;
};

// Makes an empty lexicon with room for 16 entries: 0 or VELT_ERR_NO_MEMORY.
int16_t TempLex_Create(int16_t language, TempLex** out);
// Frees every entry, the table and the lexicon itself. Returns 0.
int16_t TempLex_Destroy(TempLex* lex);

// Inserts before any entry holding the same word; other_word may be null.
// 0, or VELT_ERR_NO_MEMORY with the lexicon unchanged.
int16_t TempLex_Add(TempLex* lex, const char* word, int16_t action,
                    const char* other_word);
// Bulk loading in O(n log n) on any input order (inserting one by one
// moves half the table per word): entries are appended as they come, then
// TempLex_FinishAppend sorts the table once and rebuilds the index. Between
// the two, only further appends may be made. The result is the table that
// TempLex_Add in the same order would have built: among equal words the one
// appended last comes first. 0, or VELT_ERR_NO_MEMORY (the lexicon then
// holds what was appended before, and FinishAppend must still be called).
int16_t TempLex_Append(TempLex* lex, const char* word, int16_t action,
                       const char* other_word);
int16_t TempLex_FinishAppend(TempLex* lex);
// The action of the first matching entry in table order, copying its other
// word into other_word (when given and other_size >= 1);
// VELT_ERR_WORD_NOT_FOUND when none matches. Reads the lexicon only.
int16_t TempLex_Find(const TempLex* lex, const char* word, bool case_sensitive,
                     char* other_word, int32_t other_size);
// Whether an entry begins with the length bytes of prefix, compared without
// case. Reads the lexicon only.
bool TempLex_HasPrefixNoCase(const TempLex* lex, const char* prefix,
                             int32_t length);
// Removes the first entry holding exactly the word: 0 or
// VELT_ERR_WORD_NOT_FOUND.
int16_t TempLex_Delete(TempLex* lex, const char* word);
// Frees every entry; the table keeps its capacity. Returns 0.
int16_t TempLex_Clear(TempLex* lex);
// Writes "word\tA other\0" per entry and a final NUL: the entry count, or
// VELT_ERR_BUFFER_TOO_SMALL.
int32_t TempLex_GetWords(const TempLex* lex, char* buffer, int32_t size);
// The bytes TempLex_GetWords needs.
int32_t TempLex_GetListSize(const TempLex* lex);
int16_t TempLex_GetLanguage(const TempLex* lex);
// Offers every entry to the list according to its action. Returns 0.
int16_t TempLex_Suggest(const TempLex* lex, const char* word, int16_t depth,
                        Scorer scorer, SuggestionList* list);

inline int32_t TempLex_Count(const TempLex* lex) { return lex->entries.count; }
inline const LexEntry* TempLex_Entry(const TempLex* lex, int32_t index) {
  return static_cast<const LexEntry*>(SlotTable_At(&lex->entries, index));
}

extern const LexOps kTempLexOps;

}  // namespace velt

#endif  // VELT_LEXICON_TEMP_LEXICON_H_
