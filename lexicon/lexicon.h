// The lexicon record of a session's lexicon table and the per-kind operations
// through which the checker, the suggestion engine and the exports reach a
// lexicon. A free slot (kind 0) answers every operation with -13.
#ifndef VELT_LEXICON_LEXICON_H_
#define VELT_LEXICON_LEXICON_H_

#include <cstdint>

#include "text/suggestion_list.h"
#include "velt.h"

namespace velt {

enum LexKind : uint32_t {
  kLexFree = 0,
  kLexTemporary = 2,
  kLexText = 3,
  kLexCompressed = 5,
};

// Action letters of lexicon entries.
constexpr int16_t kActionAutoChange = 'a';
constexpr int16_t kActionAutoChangeKeepCase = 'A';
constexpr int16_t kActionConditionalChange = 'c';
constexpr int16_t kActionConditionalChangeKeepCase = 'C';
constexpr int16_t kActionIgnore = 'i';
constexpr int16_t kActionExclude = 'e';
constexpr int16_t kLanguageUnspecified = 0x7878;

bool IsLexAction(int16_t action);

// The operations of one kind. A null entry means the kind lacks the
// operation (VELT_ERR_UNSUPPORTED). Kept behind a pointer so that the
// dispatch does not depend on every kind's module.
struct LexOps {
  int16_t (*add)(void* state, const char* word, int16_t action,
                 const char* other_word);
  int16_t (*del)(void* state, const char* word);
  int16_t (*clear)(void* state);
  int16_t (*close)(void* state);
  int16_t (*find)(void* state, const char* word, bool case_sensitive,
                  char* other_word, int32_t other_size);
  int32_t (*get_words)(void* state, char* buffer, int32_t size);
  int32_t (*list_size)(void* state);
  int16_t (*language)(void* state);
  int16_t (*suggest)(void* state, const char* word, int16_t depth,
                     Scorer scorer, SuggestionList* list);
};

// One slot of a session's lexicon table. The kind's state lives on the heap,
// so copies of the record (the checker's lexicon list) stay valid.
struct Lexicon {
  uint32_t kind;      // LexKind; 0 marks a free slot
  const LexOps* ops;  // the kind's operations
  void* state;        // TempLex*, TextLex* or CmpLex*
};

int16_t Lex_Add(Lexicon* lex, const char* word, int16_t action,
                const char* other_word);
int16_t Lex_Delete(Lexicon* lex, const char* word);
int16_t Lex_Clear(Lexicon* lex);
int16_t Lex_Close(Lexicon* lex);
// The kind's operations, or null when the slot is free.
inline const LexOps* Lex_OpsOf(const Lexicon* lex) {
  return lex->kind == kLexFree ? nullptr : lex->ops;
}
// Action code when found, VELT_ERR_WORD_NOT_FOUND, or another error. Inline:
// the checker asks it for nearly every word it sees.
inline int16_t Lex_Find(Lexicon* lex, const char* word, bool case_sensitive,
                        char* other_word, int32_t other_size) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->find == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->find(lex->state, word, case_sensitive, other_word, other_size);
}
int32_t Lex_GetWords(Lexicon* lex, char* buffer, int32_t size);
int32_t Lex_GetListSize(Lexicon* lex);
int16_t Lex_GetLanguage(Lexicon* lex);
int16_t Lex_Suggest(Lexicon* lex, const char* word, int16_t depth,
                    Scorer scorer, SuggestionList* list);

// Whether some entry may begin with the length bytes of prefix, compared
// without case (as a case-blind Lex_Find compares). False only when none
// does; a kind that cannot tell says true. Lets the checker's accent
// variants skip every variant of a prefix no word has.
bool Lex_MayHavePrefix(Lexicon* lex, const char* prefix, int32_t length);

// VELT_ERR_FILE_NOT_FOUND, VELT_ERR_UNSUPPORTED (legacy format), or the kind
// (kLexCompressed / kLexText) the file holds.
int32_t Lex_DetectKind(const char* file_name);

}  // namespace velt

#endif  // VELT_LEXICON_LEXICON_H_
