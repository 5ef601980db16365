// The shared checking layer: the operations an interactive checker needs
// (Ignore All, Change, Change All, Delete, Undo, deeper suggestions for the
// same word, the user's dictionary files) over the exported VELT_ calls only,
// so that the dialogs and the terminal checker drive the same logic.
// A CheckContext is unlocked state for one thread (the host's UI thread); the
// engine calls it makes take the engine lock themselves.
#ifndef VELT_CONFIG_CHECK_CONTEXT_H_
#define VELT_CONFIG_CHECK_CONTEXT_H_

#include <cstdint>

#include "engine/slot_table.h"

namespace velt {

constexpr uint32_t kCheckContextMagic = 0xDEADBEEF;
constexpr int kLexFileListSize = 1024;
constexpr int kLexPathSize = 516;
constexpr int kProblemWordSize = 128;
constexpr int kOtherWordSize = 64;

struct LexFileRecord {
  char path[kLexPathSize];  // the full path as listed
  int16_t lexId;            // the lexicon's id in the context's session
};

struct SuggestionRecord {
  char word[64];
  int16_t score;
};

struct UndoRecord {
  uint32_t offset;    // where in the text the change starts
  char oldText[128];  // what the change removed
  char newText[64];   // what the change inserted
};

struct CheckContext {
  uint32_t magic;
  int16_t blockId;    // negative: no working text
  int16_t sessionId;  // negative: no session
  int16_t tempLexId;  // Ignore All ('i') and Change All ('A') decisions
  int16_t autoCorrect;
  uint32_t problemCount;
  char mainLexFiles[kLexFileListSize];
  SlotTable mainLexTable;  // of LexFileRecord: the main lexicons that opened
  int16_t maxSuggestions;
  int16_t minSuggestDepth;
  int16_t minSuggestScore;
  char problemWord[kProblemWordSize];
  char otherWord[kOtherWordSize];
  SlotTable suggestionTable;  // of SuggestionRecord, best first
  int16_t suggestDepth;
  int16_t suggestDepthStep;
  int16_t maxScoreGap;
  char lastSuggestWord[64];
  char* text;  // owned working buffer, the block's storage
  uint32_t textSize;
  char undoRemoved[128];
  uint32_t undoOffset;
  char undoRestored[128];
  SlotTable undoTable;     // of UndoRecord, oldest first
  SlotTable userLexTable;  // of LexFileRecord: the user lexicons that opened
  char userLexFiles[kLexFileListSize];
  uint32_t changeCount;
};

// Life of the context.
void VELTU_Init(CheckContext* ctx);
int16_t VELTU_OpenSession(CheckContext* ctx);
void VELTU_Close(CheckContext* ctx);

// Lexicons and lists. The session's lexicons are the temporary one, then the
// user lexicons, then the main lexicons, each group in list order.
int16_t VELTU_ReopenLexicons(CheckContext* ctx);
void VELTU_CloseLexicons(CheckContext* ctx);
void VELTU_ResetTempLex(CheckContext* ctx);
void VELTU_SetMainLexFiles(CheckContext* ctx, const char* list);
void VELTU_SetUserLexFiles(CheckContext* ctx, const char* list);
int16_t VELTU_AddUserLexFile(CheckContext* ctx, const char* path);
int16_t VELTU_RemoveUserLexFile(CheckContext* ctx, const char* path);
int16_t VELTU_CreateUserLexFile(CheckContext* ctx, const char* path,
                                int16_t language);
int16_t VELTU_GetUserLexCount(const CheckContext* ctx);
const LexFileRecord* VELTU_GetUserLex(const CheckContext* ctx, int16_t index);
int16_t VELTU_FindUserLex(const CheckContext* ctx, const char* path);
int16_t VELTU_FindMainLex(const CheckContext* ctx, const char* path);
int16_t VELTU_AddWordToFile(CheckContext* ctx, const char* path,
                            const char* word, int16_t action,
                            const char* other_word);
int16_t VELTU_DelWordFromFile(CheckContext* ctx, const char* path,
                              const char* word);

// The working text.
int16_t VELTU_SetText(CheckContext* ctx, const char* text);
const char* VELTU_GetText(CheckContext* ctx);
int32_t VELTU_GetWordCount(const CheckContext* ctx);
int32_t VELTU_GetCursor(const CheckContext* ctx);

// Checking and decisions.
int16_t VELTU_Resume(CheckContext* ctx);
int16_t VELTU_Skip(CheckContext* ctx);
void VELTU_IgnoreAll(CheckContext* ctx);
int16_t VELTU_Change(CheckContext* ctx);
int16_t VELTU_ChangeAll(CheckContext* ctx);
int32_t VELTU_DeleteWord(CheckContext* ctx);
void VELTU_Undo(CheckContext* ctx);
int16_t VELTU_CanUndo(const CheckContext* ctx);
uint32_t VELTU_GetUndoOffset(const CheckContext* ctx);
const char* VELTU_GetUndoRemoved(const CheckContext* ctx);
const char* VELTU_GetUndoRestored(const CheckContext* ctx);
const char* VELTU_GetProblemWord(const CheckContext* ctx);
const char* VELTU_GetOtherWord(const CheckContext* ctx);
void VELTU_SetOtherWord(CheckContext* ctx, const char* word);

// Suggestions: each request for the same word searches deeper.
void VELTU_Suggest(CheckContext* ctx, const char* word);
int16_t VELTU_GetSuggestionCount(const CheckContext* ctx);
const SuggestionRecord* VELTU_GetSuggestion(const CheckContext* ctx,
                                            int16_t index);
int16_t VELTU_GetMinSuggestDepth(const CheckContext* ctx);
void VELTU_SetMinSuggestDepth(CheckContext* ctx, int16_t depth);
int16_t VELTU_GetSuggestDepth(const CheckContext* ctx);
void VELTU_SetSuggestDepth(CheckContext* ctx, int16_t depth);
int16_t VELTU_GetAutoCorrect(const CheckContext* ctx);
void VELTU_SetAutoCorrect(CheckContext* ctx, int16_t value);
int16_t VELTU_GetSid(const CheckContext* ctx);
uint32_t VELTU_GetProblemCount(const CheckContext* ctx);
uint32_t VELTU_GetChangeCount(const CheckContext* ctx);

// The session's options: 1 when the bit is on (an engine error reads as off).
int16_t VELTU_GetOptionBit(const CheckContext* ctx, uint32_t bit);
void VELTU_SetOptionBit(CheckContext* ctx, uint32_t bit, int16_t value);

#define VELTU_OPTION_ACCESSORS(Name, bit)                         \
  inline int16_t VELTU_Get##Name(const CheckContext* ctx) {       \
    return VELTU_GetOptionBit(ctx, bit);                          \
  }                                                               \
  inline void VELTU_Set##Name(CheckContext* ctx, int16_t value) { \
    VELTU_SetOptionBit(ctx, bit, value);                          \
  }
VELTU_OPTION_ACCESSORS(IgnoreCappedWords, 0x1)
VELTU_OPTION_ACCESSORS(IgnoreMixedCase, 0x2)
VELTU_OPTION_ACCESSORS(IgnoreMixedDigits, 0x4)
VELTU_OPTION_ACCESSORS(IgnoreAllCapsWords, 0x8)
VELTU_OPTION_ACCESSORS(ReportDoubledWords, 0x100)
VELTU_OPTION_ACCESSORS(SplitHyphenatedWords, 0x400)
VELTU_OPTION_ACCESSORS(SplitContractedWords, 0x800)
VELTU_OPTION_ACCESSORS(SplitWords, 0x1000)
VELTU_OPTION_ACCESSORS(SuggestSplitWords, 0x2000)
VELTU_OPTION_ACCESSORS(PhoneticSuggestions, 0x4000)
VELTU_OPTION_ACCESSORS(TypographicalSuggestions, 0x8000)
VELTU_OPTION_ACCESSORS(IgnoreNonAlphaWords, 0x20000)
VELTU_OPTION_ACCESSORS(IgnoreDomainNames, 0x40000)
VELTU_OPTION_ACCESSORS(AllowAccentedCaps, 0x80000)
#undef VELTU_OPTION_ACCESSORS
// CaseSensitive also sets ReportCapitalization (0x10) to the same value.
int16_t VELTU_GetCaseSensitive(const CheckContext* ctx);
void VELTU_SetCaseSensitive(CheckContext* ctx, int16_t value);

// Utilities the configuration layer and the dialogs share.

// The name itself when it is already a full path (on Windows: it starts with
// a backslash or its second character is a colon; on POSIX: it starts with
// '/'), else directory + separator + name, bounded to 515 characters. The
// result lives in a process-wide buffer that the next call overwrites.
const char* QualifyPath(const char* name, const char* directory);
// Copies the item at pos of a comma list (at most size - 1 characters) into
// out. Returns the position after the comma, the position where copying
// stopped, or null when pos is null or at the end of the list.
const char* NextListItem(const char* pos, char* out, int16_t size);
// True when NextListItem cut an item: it returned neither the end nor the
// place after a comma.
inline bool ListItemWasCut(const char* next) {
  return next != nullptr && *next != '\0' && next[-1] != ',';
}
// 0 when equal mapping ASCII letters to lower case, 1 when a is greater,
// -1 otherwise.
int ComparePathNoCase(const char* a, const char* b);
struct KeyValuePair {
  int32_t key;
  int32_t value;
};
// The value of the first pair with the key, or -1.
int32_t LookupPair(const KeyValuePair* pairs, int32_t count, int32_t key);
void ShowBusyCursor(bool on);
// Looks the text (and the title, when title_key is given) up in the string
// table, formats the text with the two arguments and shows a message box.
void ShowMessage(void* owner, const char* text_key, const char* default_text,
                 const char* title_key, const char* default_title,
                 const char* arg1, const char* arg2);

}  // namespace velt

#endif  // VELT_CONFIG_CHECK_CONTEXT_H_
