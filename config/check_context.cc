// The shared checking layer. Every engine call goes through the exported
// functions, exactly as a host would make it; failures are logged with the
// layer's own texts and passed on as the engine's codes.
#include "config/check_context.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/profile_store.h"
#include "engine/debug_log.h"
#include "platform/file_system.h"
#include "platform/user_interface.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {
namespace {

// Keeps one CheckContext per checked text and turns single engine calls into the steps of a
// spelling dialog. VELTU_Init opens the session and a temporary lexicon, and VELTU_SetText opens a
// block that edits the context's own buffer in place. VELTU_Resume then finds a problem and fills
// problemWord and otherWord, on which the change, ignore and delete functions act at the block's
// cursor. Changes go on an undo table whose offsets hold for the current text alone. The rest
// handles lexicon path lists and shows messages built from looked-up texts.
constexpr int16_t kMaxDepth = 100;
constexpr int16_t kLanguageAny = 0x7878;

// Brings a depth into 1 to 100, so 0 becomes 1 and 250 becomes 100.
int16_t ClampDepth(int16_t depth) {
  if (depth < 1) return 1;
  if (depth > kMaxDepth) return kMaxDepth;
  return depth;
}

void FreeTables(CheckContext* ctx) {
  SlotTable_Free(&ctx->undoTable);
  SlotTable_Free(&ctx->suggestionTable);
  SlotTable_Free(&ctx->userLexTable);
  SlotTable_Free(&ctx->mainLexTable);
}

// Gives a table a valid empty state without allocating, so it can be counted or freed even if the
// session never gets as far as SlotTable_Init.
void InitTableEmpty(SlotTable* table, uint32_t record_size) {
  table->magic = kSlotTableMagic;
  table->records = nullptr;
  table->recordSize = record_size;
  table->count = 0;
  table->capacity = 0;
}

// Both ids go back to -1 because closing the session ends the temporary lexicon too, and because a
// negative sessionId lets VELTU_OpenSession try again.
void CloseSessionAfterFailure(CheckContext* ctx) {
  VELT_CloseSession(ctx->sessionId);
  ctx->sessionId = -1;
  ctx->tempLexId = -1;
}

// Opens every file of the list into the table; the last failure's code.
int16_t OpenList(CheckContext* ctx, const char* list, SlotTable* table) {
  // One file that fails does not stop the rest from opening. The code returned is that of the last
  // failure, or 0 when none failed.
  int16_t last_error = 0;
  char item[kLexPathSize];
  const char* pos = list;
  while ((pos = NextListItem(pos, item, sizeof item)) != nullptr) {
    if (ListItemWasCut(pos)) {
      DebugLog("lexicon path cut to %d characters: %s", kLexPathSize - 1, item);
    }
    int16_t id = VELT_OpenLex(ctx->sessionId, item, 0);
    if (id < 0) {
      DebugLog("%hd error opening %s", id, item);
      last_error = id;
      continue;
    }
    // The path is stored beside the id because later lookups by file name go through this table.
    LexFileRecord record;
    Str_Copy(record.path, sizeof record.path, item);
    record.lexId = id;
    if (SlotTable_Append(table, &record) < 0) DebugLog("Out of memory");
  }
  return last_error;
}

// Ids are 0 or above and the error code is negative, so callers test the result with >= 0. The
// first record whose path matches without regard to case wins.
int16_t FindInTable(const SlotTable* table, const char* path) {
  for (int32_t i = 0; i < table->count; ++i) {
    const auto* record =
        static_cast<const LexFileRecord*>(SlotTable_At(table, i));
    if (ComparePathNoCase(record->path, path) == 0) return record->lexId;
  }
  return VELT_ERR_FILE_NOT_FOUND;
}

// The offset is where the new text begins, which is also where the old text has to go back. An
// empty new_text stands for a plain deletion.
void PushUndo(CheckContext* ctx, uint32_t offset, const char* old_text,
              const char* new_text) {
  UndoRecord record;
  record.offset = offset;
  Str_Copy(record.oldText, sizeof record.oldText, old_text);
  Str_Copy(record.newText, sizeof record.newText, new_text);
  SlotTable_Append(&ctx->undoTable, &record);
}

}  // namespace

void VELTU_Init(CheckContext* ctx) {
  // Zeroing comes first, then the fields whose start value is not 0. Ids need -1 because 0 is a
  // valid id.
  std::memset(ctx, 0, sizeof *ctx);
  ctx->magic = kCheckContextMagic;
  ctx->blockId = -1;
  ctx->sessionId = -1;
  ctx->tempLexId = -1;
  ctx->autoCorrect = 1;
  ctx->maxSuggestions = 16;
  ctx->minSuggestDepth = 50;
  ctx->minSuggestScore = 50;
  ctx->suggestDepth = 50;
  ctx->suggestDepthStep = 10;
  ctx->maxScoreGap = 20;
  // The tables need their empty state before the session opens, since a failure there can free
  // tables that were not yet allocated.
  InitTableEmpty(&ctx->mainLexTable, sizeof(LexFileRecord));
  InitTableEmpty(&ctx->suggestionTable, sizeof(SuggestionRecord));
  InitTableEmpty(&ctx->undoTable, sizeof(UndoRecord));
  InitTableEmpty(&ctx->userLexTable, sizeof(LexFileRecord));
  // The result is not passed on; a caller learns of a failure from the negative id that
  // VELTU_GetSid returns.
  VELTU_OpenSession(ctx);
}

int16_t VELTU_OpenSession(CheckContext* ctx) {
  // Calling this with a session already open changes nothing and returns its id.
  if (ctx->sessionId >= 0) return ctx->sessionId;
  ctx->tempLexId = -1;
  ctx->sessionId = VELT_OpenSession();
  if (ctx->sessionId < 0) {
    DebugLog("%hd error opening session", ctx->sessionId);
    return ctx->sessionId;
  }
  // A null path makes a lexicon without a file. It holds what the user decides for this session,
  // such as ignored words and change-all pairs.
  int16_t temp = VELT_CreateLex(ctx->sessionId, nullptr, kLanguageAny);
  if (temp < 0) {
    DebugLog("%hd error opening temp lexicon", temp);
    CloseSessionAfterFailure(ctx);
    return temp;
  }
  ctx->tempLexId = temp;
  if (SlotTable_Init(&ctx->undoTable, sizeof(UndoRecord), 8) != 0 ||
      SlotTable_Init(&ctx->suggestionTable, sizeof(SuggestionRecord),
                     ctx->maxSuggestions) != 0 ||
      SlotTable_Init(&ctx->userLexTable, sizeof(LexFileRecord), 1) != 0 ||
      SlotTable_Init(&ctx->mainLexTable, sizeof(LexFileRecord), 1) != 0) {
    DebugLog("out of memory");
    FreeTables(ctx);
    CloseSessionAfterFailure(ctx);
    return VELT_ERR_NO_MEMORY;
  }
  // A listed lexicon that cannot be opened fails the whole session here, and the tables and the
  // session are released again. With both lists empty, as after VELTU_Init, nothing is opened and
  // this returns 0.
  int16_t rc = VELTU_ReopenLexicons(ctx);
  if (rc < 0) {
    FreeTables(ctx);
    CloseSessionAfterFailure(ctx);
    return rc;
  }
  return ctx->sessionId;
}

void VELTU_Close(CheckContext* ctx) {
  // Lexicons are closed while the session that owns their ids still exists.
  VELTU_CloseLexicons(ctx);
  if (ctx->sessionId >= 0) {
    VELT_CloseSession(ctx->sessionId);
    ctx->sessionId = -1;
    ctx->blockId = -1;
    ctx->tempLexId = -1;
  }
  ctx->problemWord[0] = '\0';
  ctx->otherWord[0] = '\0';
  SlotTable_Free(&ctx->suggestionTable);
  // The block works directly in this buffer, so it may be freed only after closing the session has
  // ended the block.
  std::free(ctx->text);
  ctx->text = nullptr;
  ctx->textSize = 0;
  SlotTable_Free(&ctx->undoTable);
  SlotTable_Free(&ctx->userLexTable);
  SlotTable_Free(&ctx->mainLexTable);
  ctx->magic = 0;
}

int16_t VELTU_ReopenLexicons(CheckContext* ctx) {
  if (ctx->sessionId < 0) return ctx->sessionId;
  // Everything is closed and opened anew, so lexicon ids change and an id kept from before must be
  // looked up again.
  VELTU_CloseLexicons(ctx);
  int16_t user_rc = OpenList(ctx, ctx->userLexFiles, &ctx->userLexTable);
  int16_t main_rc = OpenList(ctx, ctx->mainLexFiles, &ctx->mainLexTable);
  // When both lists had failures, the main lexicons' code is the one reported.
  return main_rc != 0 ? main_rc : user_rc;
}

void VELTU_CloseLexicons(CheckContext* ctx) {
  SlotTable* tables[] = {&ctx->userLexTable, &ctx->mainLexTable};
  for (SlotTable* table : tables) {
    for (int32_t i = 0; i < table->count; ++i) {
      const auto* record =
          static_cast<const LexFileRecord*>(SlotTable_At(table, i));
      VELT_CloseLex(ctx->sessionId, record->lexId);
    }
    // Cleared after the loop, because the records hold the ids that have to be closed.
    SlotTable_Clear(table);
  }
}

void VELTU_ResetTempLex(CheckContext* ctx) {
  if (ctx->tempLexId >= 0) VELT_ClearLex(ctx->sessionId, ctx->tempLexId);
}

void VELTU_SetMainLexFiles(CheckContext* ctx, const char* list) {
  // A null list empties the setting. Reopening handles the user and main lists together, even
  // though just one of them changed.
  Str_Copy(ctx->mainLexFiles, kLexFileListSize, list != nullptr ? list : "");
  VELTU_ReopenLexicons(ctx);
}

void VELTU_SetUserLexFiles(CheckContext* ctx, const char* list) {
  Str_Copy(ctx->userLexFiles, kLexFileListSize, list != nullptr ? list : "");
  VELTU_ReopenLexicons(ctx);
}

int16_t VELTU_AddUserLexFile(CheckContext* ctx, const char* path) {
  if (path == nullptr) path = "";
  // A file that is already open counts as success and is not listed twice.
  if (FindInTable(&ctx->userLexTable, path) >= 0) return 0;
  const int32_t length = Str_Len(ctx->userLexFiles);
  // Counts the comma needed after earlier entries. With 10 characters listed and a path of 5, 16
  // must fit below kLexFileListSize, as the last byte is for the NUL. Checking first keeps a path
  // from being cut in half.
  const int32_t added = (length > 0 ? 1 : 0) + Str_Len(path);
  if (length + added > kLexFileListSize - 1) return VELT_ERR_LIST_TOO_LONG;
  if (length > 0) Str_Append(ctx->userLexFiles, kLexFileListSize, ",");
  Str_Append(ctx->userLexFiles, kLexFileListSize, path);
  return VELTU_ReopenLexicons(ctx);
}

int16_t VELTU_RemoveUserLexFile(CheckContext* ctx, const char* path) {
  if (path == nullptr) path = "";
  char list[kLexFileListSize] = "";
  // The new list is built from the lexicons that are open, not from the old string. A listed file
  // that failed to open therefore drops out as well.
  for (int32_t i = 0; i < ctx->userLexTable.count; ++i) {
    const auto* record =
        static_cast<const LexFileRecord*>(SlotTable_At(&ctx->userLexTable, i));
    if (ComparePathNoCase(record->path, path) == 0) continue;
    if (list[0] != '\0') Str_Append(list, sizeof list, ",");
    Str_Append(list, sizeof list, record->path);
  }
  Str_Copy(ctx->userLexFiles, kLexFileListSize, list);
  return VELTU_ReopenLexicons(ctx);
}

int16_t VELTU_CreateUserLexFile(CheckContext* ctx, const char* path,
                                int16_t language) {
  // An empty name would make a temporary lexicon, not a file.
  if (path == nullptr || path[0] == '\0') return VELT_ERR_CREATE;
  int16_t id = VELT_CreateLex(ctx->sessionId, path, language);
  if (id < 0) return id;
  // Closed at once and opened again through the user list, so the new file gets a table record
  // like the others.
  VELT_CloseLex(ctx->sessionId, id);
  return VELTU_AddUserLexFile(ctx, path);
}

int16_t VELTU_GetUserLexCount(const CheckContext* ctx) {
  return static_cast<int16_t>(ctx->userLexTable.count);
}

// The pointer leads into the table, and any reopening of the lexicons clears that table, so
// callers should copy what they want to keep. An index out of range gives null.
const LexFileRecord* VELTU_GetUserLex(const CheckContext* ctx, int16_t index) {
  if (index < 0 || index >= ctx->userLexTable.count) return nullptr;
  return static_cast<const LexFileRecord*>(
      SlotTable_At(&ctx->userLexTable, index));
}

int16_t VELTU_FindUserLex(const CheckContext* ctx, const char* path) {
  // For user lexicons an empty path means the temporary lexicon, which has no file.
  // VELTU_FindMainLex has no such case and searches for the empty path.
  if (path == nullptr || path[0] == '\0') return ctx->tempLexId;
  return FindInTable(&ctx->userLexTable, path);
}

int16_t VELTU_FindMainLex(const CheckContext* ctx, const char* path) {
  return FindInTable(&ctx->mainLexTable, path != nullptr ? path : "");
}

int16_t VELTU_AddWordToFile(CheckContext* ctx, const char* path,
                            const char* word, int16_t action,
                            const char* other_word) {
  if (path == nullptr) path = "";
  int16_t open_id = FindInTable(&ctx->userLexTable, path);
  // An open lexicon is used through its own id and stays open. Otherwise the file is opened for
  // this one word and closed again, whether or not the word could be added.
  if (open_id >= 0) {
    return VELT_AddToLex(ctx->sessionId, open_id, word, action, other_word);
  }
  int16_t id = VELT_OpenLex(ctx->sessionId, path, 0);
  if (id < 0) {
    DebugLog("%hd error opening %s", id, path);
    return id;
  }
  int16_t rc = VELT_AddToLex(ctx->sessionId, id, word, action, other_word);
  if (rc < 0) DebugLog("%hd error adding word to %s", rc, path);
  VELT_CloseLex(ctx->sessionId, id);
  return rc;
}

int16_t VELTU_DelWordFromFile(CheckContext* ctx, const char* path,
                              const char* word) {
  if (path == nullptr) path = "";
  // Takes the same two routes as VELTU_AddWordToFile: the open lexicon if there is one, else open,
  // delete and close.
  int16_t open_id = FindInTable(&ctx->userLexTable, path);
  if (open_id >= 0) return VELT_DelFromLex(ctx->sessionId, open_id, word);
  int16_t id = VELT_OpenLex(ctx->sessionId, path, 0);
  if (id < 0) {
    DebugLog("%hd error opening %s", id, path);
    return id;
  }
  int16_t rc = VELT_DelFromLex(ctx->sessionId, id, word);
  if (rc < 0) DebugLog("%hd error deleting word from %s", rc, path);
  VELT_CloseLex(ctx->sessionId, id);
  return rc;
}

int16_t VELTU_SetText(CheckContext* ctx, const char* text) {
  if (text == nullptr) text = "";
  // The old block points into ctx->text, so it has to be closed before that buffer is freed.
  if (ctx->blockId >= 0) {
    VELT_CloseBlock(ctx->sessionId, ctx->blockId);
    ctx->blockId = -1;
  }
  std::free(ctx->text);
  ctx->text = nullptr;
  ctx->textSize = 0;
  const size_t length = std::strlen(text);
  // Leaves room for corrections to lengthen the text: a quarter of its length, but at least 256
  // bytes. A text of 2000 gets 500 more, one of 100 gets 256.
  const size_t slack = length / 4 > 256 ? length / 4 : 256;
  // Blocks address their text with signed 32-bit sizes.
  char* buffer = nullptr;
  // The slack is subtracted from the limit instead of being added to the length, so the test
  // itself cannot overflow.
  if (length <= static_cast<size_t>(INT32_MAX) - slack) {
    buffer = static_cast<char*>(std::malloc(length + slack));
  }
  if (buffer == nullptr) {
    DebugLog("out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  ctx->text = buffer;
  ctx->textSize = static_cast<uint32_t>(length + slack);
  // The extra byte is the NUL, for which the slack has room.
  std::memcpy(ctx->text, text, length + 1);
  ctx->problemCount = 0;
  ctx->changeCount = 0;
  // The last argument, 0, makes the block edit ctx->text itself, which is why the context must
  // keep the buffer as long as the block is open.
  int16_t block =
      VELT_OpenBlock(ctx->sessionId, ctx->text, static_cast<int32_t>(length),
                     static_cast<int32_t>(ctx->textSize), 0);
  if (block < 0) {
    DebugLog("VELT_OpenBlock returned %hd", block);
    std::free(ctx->text);
    ctx->text = nullptr;
    ctx->textSize = 0;
  } else {
    ctx->blockId = block;
  }
  // The recorded offsets belong to the previous text and would cut the new one in the wrong
  // places.
  SlotTable_Clear(&ctx->undoTable);
  ctx->problemWord[0] = '\0';
  if (ctx->blockId >= 0) {
    // Puts the first word of the text in problemWord before any check has run.
    VELT_GetBlockWord(ctx->sessionId, ctx->blockId, ctx->problemWord,
                      kProblemWordSize);
  }
  return 0;
}

// The returned pointer stays the context's property and ends with the next VELTU_SetText or
// VELTU_Close. Edits have changed the length in the meantime, so the NUL is set from the block's
// current length.
const char* VELTU_GetText(CheckContext* ctx) {
  if (ctx->text == nullptr) return "";
  if (ctx->blockId >= 0) {
    int32_t length = 0;
    if (VELT_GetBlockInfo(ctx->sessionId, ctx->blockId, &length, nullptr,
                          nullptr, nullptr) == 0 &&
        length >= 0 && static_cast<uint32_t>(length) < ctx->textSize) {
      ctx->text[length] = '\0';
    }
  }
  return ctx->text;
}

int32_t VELTU_GetWordCount(const CheckContext* ctx) {
  if (ctx->blockId < 0) return 0;
  int32_t count = 0;
  if (VELT_GetBlockInfo(ctx->sessionId, ctx->blockId, nullptr, nullptr, nullptr,
                        &count) != 0) {
    return 0;
  }
  return count;
}

int32_t VELTU_GetCursor(const CheckContext* ctx) {
  if (ctx->blockId < 0) return 0;
  int32_t cursor = 0;
  if (VELT_GetBlockInfo(ctx->sessionId, ctx->blockId, nullptr, nullptr, &cursor,
                        nullptr) != 0) {
    return 0;
  }
  return cursor;
}

// Result bits can come together, so they are tested with masks. Problem and replacement words land
// in the context for the functions that act on them.
int16_t VELTU_Resume(CheckContext* ctx) {
  if (ctx->blockId < 0) return VELT_RESULT_END_OF_BLOCK;
  int16_t result =
      VELT_CheckBlock(ctx->sessionId, ctx->blockId, ctx->problemWord,
                      kProblemWordSize, ctx->otherWord, kOtherWordSize);
  if (result < 0) {
    DebugLog("VELT_CheckBlock returned %hd", result);
    // An engine error looks like the end of the text to the caller, so a checking loop stops
    // instead of repeating the same failure.
    return VELT_RESULT_END_OF_BLOCK;
  }
  // One stop counts as one problem even if several of these bits are set; a result with just a
  // change bit is not counted.
  if (result & (VELT_RESULT_MISSPELLED | VELT_RESULT_CAPITALIZATION |
                VELT_RESULT_DOUBLED_WORD)) {
    ++ctx->problemCount;
  }
  // With automatic correction off, a replacement from a lexicon file becomes one to be confirmed.
  // Pairs in the temporary lexicon stay automatic, because VELTU_ChangeAll put them there at the
  // user's request.
  if ((result & VELT_RESULT_AUTO_CHANGE) && ctx->autoCorrect == 0) {
    char other[kOtherWordSize];
    int16_t action = VELT_FindLexWord(ctx->sessionId, ctx->tempLexId,
                                      ctx->problemWord, other, sizeof other);
    if (action != 'a' && action != 'A') {
      result = static_cast<int16_t>((result & ~VELT_RESULT_AUTO_CHANGE) |
                                    VELT_RESULT_CONDITIONAL_CHANGE);
    }
  }
  return result;
}

int16_t VELTU_Skip(CheckContext* ctx) {
  if (ctx->blockId < 0) return 0;
  // Gives 1 when the cursor reached another word and 0 at the end, without a block or on an error.
  return VELT_NextBlockWord(ctx->sessionId, ctx->blockId) >= 0 ? 1 : 0;
}

void VELTU_IgnoreAll(CheckContext* ctx) {
  // The word goes in the temporary lexicon, so it is accepted for this session without touching
  // any file.
  VELT_AddToLex(ctx->sessionId, ctx->tempLexId, ctx->problemWord,
                VELT_ACTION_IGNORE, "");
  VELTU_Skip(ctx);
}

int16_t VELTU_Change(CheckContext* ctx) {
  if (ctx->blockId < 0) return ctx->blockId;
  // The deletion below counts characters from the cursor, so the cursor must still stand on
  // problemWord, where VELTU_Resume left it.
  const int32_t removed = Str_Len(ctx->problemWord);
  // A replacement that cannot fit is refused before anything is deleted, so
  // a full buffer never loses the word.
  int32_t length = 0;
  int32_t size = 0;
  int16_t rc = VELT_GetBlockInfo(ctx->sessionId, ctx->blockId, &length, &size,
                                 nullptr, nullptr);
  if (rc < 0) return rc;
  // The NUL needs a byte, hence >=. With 13 characters in 16 bytes, replacing 3 by 7 gives 17 and
  // is refused, while 3 by 5 gives 15 and fits. The 64-bit sum cannot overflow.
  if (static_cast<int64_t>(length) - removed + Str_Len(ctx->otherWord) >=
      size) {
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  rc = VELT_DelBlockText(ctx->sessionId, ctx->blockId, removed);
  if (rc < 0) return rc;
  int32_t new_length =
      VELT_InsertBlockText(ctx->sessionId, ctx->blockId, ctx->otherWord);
  if (new_length < 0) {
    // The word is already gone at this point, so it is put back at the cursor before the error is
    // returned.
    VELT_InsertBlockText(ctx->sessionId, ctx->blockId, ctx->problemWord);
    return static_cast<int16_t>(new_length);
  }
  // Inserting leaves the cursor in front of the new text, so the cursor is the offset that undo
  // needs.
  PushUndo(ctx, static_cast<uint32_t>(VELTU_GetCursor(ctx)), ctx->problemWord,
           ctx->otherWord);
  ++ctx->changeCount;
  return 0;
}

int16_t VELTU_ChangeAll(CheckContext* ctx) {
  // The change is made first, so if it fails no pair is stored that would alter later words.
  int16_t rc = VELTU_Change(ctx);
  if (rc < 0) return rc;
  // A word replaced by itself needs no pair, so 0 is returned although the change was made; 1
  // means the pair was stored.
  if (Str_Compare(ctx->problemWord, ctx->otherWord) == 0) return 0;
  rc = VELT_AddToLex(ctx->sessionId, ctx->tempLexId, ctx->problemWord,
                     VELT_ACTION_AUTO_CHANGE_KEEP_CASE, ctx->otherWord);
  return rc >= 0 ? 1 : 0;
}

int32_t VELTU_DeleteWord(CheckContext* ctx) {
  if (ctx->blockId < 0) return -1;
  // The engine also removes the blank before the word, and problemWord receives exactly what was
  // cut. In "the the cat" with the cursor at 4 that is " the", and the offset is 3, not 4.
  int32_t offset = VELT_DelBlockWord(ctx->sessionId, ctx->blockId,
                                     ctx->problemWord, kProblemWordSize);
  if (offset >= 0) {
    PushUndo(ctx, static_cast<uint32_t>(offset), ctx->problemWord, "");
    ++ctx->changeCount;
  }
  return offset;
}

void VELTU_Undo(CheckContext* ctx) {
  if (ctx->blockId < 0 || ctx->undoTable.count == 0) return;
  const int32_t last = ctx->undoTable.count - 1;
  // Copied out before the slot is removed, because the pointer leads into the table.
  UndoRecord record =
      *static_cast<const UndoRecord*>(SlotTable_At(&ctx->undoTable, last));
  SlotTable_Remove(&ctx->undoTable, last);
  ctx->undoOffset = record.offset;
  // Reverses one record. If "teh" became "the" at 6, the cursor goes to 6, three characters are
  // deleted and "teh" is inserted. Deleting has to come first, while the new text still starts at
  // the cursor.
  VELT_SetBlockCursor(ctx->sessionId, ctx->blockId,
                      static_cast<int32_t>(record.offset));
  Str_Copy(ctx->undoRemoved, sizeof ctx->undoRemoved, record.newText);
  if (ctx->undoRemoved[0] != '\0') {
    VELT_DelBlockText(ctx->sessionId, ctx->blockId, Str_Len(ctx->undoRemoved));
  }
  Str_Copy(ctx->undoRestored, sizeof ctx->undoRestored, record.oldText);
  VELT_InsertBlockText(ctx->sessionId, ctx->blockId, ctx->undoRestored);
  char other[kOtherWordSize];
  // Drops a change-all pair for the restored word. If it stayed, the next check would offer the
  // same change again.
  if (VELT_FindLexWord(ctx->sessionId, ctx->tempLexId, ctx->undoRestored, other,
                       sizeof other) == 'A') {
    VELT_DelFromLex(ctx->sessionId, ctx->tempLexId, ctx->undoRestored);
  }
  // VELTU_Change and VELTU_DeleteWord add one for each record they push, so taking a record back
  // takes one off.
  --ctx->changeCount;
}

int16_t VELTU_CanUndo(const CheckContext* ctx) {
  return ctx->undoTable.count > 0 ? 1 : 0;
}
uint32_t VELTU_GetUndoOffset(const CheckContext* ctx) {
  return ctx->undoOffset;
}
const char* VELTU_GetUndoRemoved(const CheckContext* ctx) {
  return ctx->undoRemoved;
}
const char* VELTU_GetUndoRestored(const CheckContext* ctx) {
  return ctx->undoRestored;
}
const char* VELTU_GetProblemWord(const CheckContext* ctx) {
  return ctx->problemWord;
}
const char* VELTU_GetOtherWord(const CheckContext* ctx) {
  return ctx->otherWord;
}
void VELTU_SetOtherWord(CheckContext* ctx, const char* word) {
  Str_Copy(ctx->otherWord, kOtherWordSize, word != nullptr ? word : "");
}

void VELTU_Suggest(CheckContext* ctx, const char* word) {
  if (word == nullptr) word = "";
  // Asking again for the same word searches deeper each time, while a different word starts over
  // at the minimum depth.
  if (Str_Compare(word, ctx->lastSuggestWord) != 0) {
    ctx->suggestDepth = ctx->minSuggestDepth;
  }
  // Allows 64 bytes per word and one closing NUL: with 16 suggestions that is 1025.
  const int32_t words_size = ctx->maxSuggestions * 64 + 1;
  char* words = static_cast<char*>(std::malloc(words_size));
  auto* scores = static_cast<int16_t*>(
      std::malloc(sizeof(int16_t) * static_cast<size_t>(ctx->maxSuggestions)));
  if (words == nullptr || scores == nullptr) {
    DebugLog("out of memory");
    std::free(words);
    std::free(scores);
    return;
  }
  int16_t rc = VELT_Suggest(ctx->sessionId, word, ctx->suggestDepth, words,
                            words_size, scores, ctx->maxSuggestions);
  // On failure the earlier suggestions, the depth and the last word stay as they were, so a
  // repeated call searches at the same depth.
  if (rc < 0) {
    std::free(words);
    std::free(scores);
    return;
  }
  SlotTable_Clear(&ctx->suggestionTable);
  const char* p = words;
  // The words lie one after another, each with its own NUL, and an empty one ends the list.
  for (int16_t i = 0; i < ctx->maxSuggestions && *p != '\0'; ++i) {
    const int16_t best = scores[0];
    // The first score serves as the best. With a minimum of 50 and a gap of 20, a best of 90 keeps
    // 70 and stops at 69, while a best of 60 stops below 50. Stopping at the first miss relies on
    // falling scores.
    if (scores[i] < ctx->minSuggestScore || best - scores[i] > ctx->maxScoreGap)
      break;
    SuggestionRecord record;
    Str_Copy(record.word, sizeof record.word, p);
    record.score = scores[i];
    SlotTable_Append(&ctx->suggestionTable, &record);
    p += std::strlen(p) + 1;
  }
  // From 50 in steps of 10 the depth reaches 100 after five calls for the same word and then stays
  // there.
  int32_t next = ctx->suggestDepth + ctx->suggestDepthStep;
  ctx->suggestDepth = static_cast<int16_t>(next > kMaxDepth ? kMaxDepth : next);
  Str_Copy(ctx->lastSuggestWord, sizeof ctx->lastSuggestWord, word);
  std::free(words);
  std::free(scores);
}

int16_t VELTU_GetSuggestionCount(const CheckContext* ctx) {
  return static_cast<int16_t>(ctx->suggestionTable.count);
}

const SuggestionRecord* VELTU_GetSuggestion(const CheckContext* ctx,
                                            int16_t index) {
  if (index < 0 || index >= ctx->suggestionTable.count) return nullptr;
  return static_cast<const SuggestionRecord*>(
      SlotTable_At(&ctx->suggestionTable, index));
}

int16_t VELTU_GetMinSuggestDepth(const CheckContext* ctx) {
  return ctx->minSuggestDepth;
}
// Takes effect when VELTU_Suggest is next called with a different word; the current depth is left
// alone.
void VELTU_SetMinSuggestDepth(CheckContext* ctx, int16_t depth) {
  ctx->minSuggestDepth = ClampDepth(depth);
}
int16_t VELTU_GetSuggestDepth(const CheckContext* ctx) {
  return ctx->suggestDepth;
}
// Holds for repeated requests for the last word. A request for another word sets the depth back to
// the minimum.
void VELTU_SetSuggestDepth(CheckContext* ctx, int16_t depth) {
  ctx->suggestDepth = ClampDepth(depth);
}
int16_t VELTU_GetAutoCorrect(const CheckContext* ctx) {
  return ctx->autoCorrect;
}
void VELTU_SetAutoCorrect(CheckContext* ctx, int16_t value) {
  ctx->autoCorrect = value;
}
int16_t VELTU_GetSid(const CheckContext* ctx) { return ctx->sessionId; }
uint32_t VELTU_GetProblemCount(const CheckContext* ctx) {
  return ctx->problemCount;
}
uint32_t VELTU_GetChangeCount(const CheckContext* ctx) {
  return ctx->changeCount;
}

int16_t VELTU_GetOptionBit(const CheckContext* ctx, uint32_t bit) {
  // An error code is negative and so reads as an option that is off.
  return VELT_GetOption(ctx->sessionId, bit) > 0 ? 1 : 0;
}

void VELTU_SetOptionBit(CheckContext* ctx, uint32_t bit, int16_t value) {
  VELT_SetOption(ctx->sessionId, bit, static_cast<uint32_t>(value));
}

int16_t VELTU_GetCaseSensitive(const CheckContext* ctx) {
  return VELTU_GetOptionBit(ctx, VELT_OPT_CASE_SENSITIVE);
}

// Sets two options together, so that words differing in case are told apart and also reported.
// VELTU_GetCaseSensitive reads back just the first.
void VELTU_SetCaseSensitive(CheckContext* ctx, int16_t value) {
  VELTU_SetOptionBit(ctx, VELT_OPT_CASE_SENSITIVE, value);
  VELTU_SetOptionBit(ctx, VELT_OPT_REPORT_CAPITALIZATION, value);
}

const char* QualifyPath(const char* name, const char* directory) {
  // One buffer serves all calls, so the result must be used or copied before the next call and
  // must not be freed.
  static char qualified[kLexPathSize];
  if (name == nullptr) name = "";
  if (directory == nullptr) directory = "";
#if defined(_WIN32)
  // A leading backslash or a colon in second place, as in "C:", marks a name that needs no
  // directory. The empty name is tested first.
  const bool full = name[0] == '\\' || (name[0] != '\0' && name[1] == ':');
#else
  const bool full = name[0] == '/';
#endif
  if (full) {
    Str_Copy(qualified, sizeof qualified, name);
  } else {
    std::snprintf(qualified, sizeof qualified, "%s%c%s", directory,
                  kPathSeparator, name);
  }
  return qualified;
}

// Returns where to go on, or null when nothing is left. "a,b" gives "a" and then "b", and a comma
// at the very end adds no empty item. An item longer than size - 1 is split: with size 4, "abcdef"
// gives "abc" and then "def".
const char* NextListItem(const char* pos, char* out, int16_t size) {
  // Cleared before the end test, so the caller finds an empty string there when null is returned.
  if (out != nullptr && size > 0) out[0] = '\0';
  if (pos == nullptr || *pos == '\0') return nullptr;
  int32_t n = 0;
  while (*pos != '\0' && *pos != ',' && n < size - 1) out[n++] = *pos++;
  if (size > 0) out[n] = '\0';
  if (*pos == ',') return pos + 1;
  return pos;
}

int ComparePathNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char x = static_cast<unsigned char>(*a);
    unsigned char y = static_cast<unsigned char>(*b);
    // Folds A to Z and nothing else, so the result does not depend on the locale and accented
    // letters must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x > y ? 1 : -1;
    // Reached with equal bytes, so a zero here means that both strings end together.
    if (x == 0) return 0;
  }
}

// The first pair with the key wins. Since -1 means not found, it cannot serve as a stored value
// that callers need to recognise.
int32_t LookupPair(const KeyValuePair* pairs, int32_t count, int32_t key) {
  for (int32_t i = 0; i < count; ++i) {
    if (pairs[i].key == key) return pairs[i].value;
  }
  return -1;
}

void ShowBusyCursor(bool on) { Ui_ShowBusyCursor(on); }

namespace {

// A looked-up text is a printf format from the profile: it may only use the
// conversions the built-in text can be given (%s for the two arguments and
// %%), or a translation could read or write memory it does not own.
bool IsSafeFormat(const char* format) {
  int strings = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    // Even "%5s" is refused, as the s must follow directly. A lone % at the end is caught here
    // too, because the NUL is not an s, and the loop returns before it could run past it. A third
    // %s is also too many.
    if (*p != 's' || ++strings > 2) return false;
  }
  return true;
}

constexpr int kMessageSize = 256;

// Fits the text into the message size by shortening the longest argument in
// its middle, so that both ends of a long path stay readable.
void FormatMessage(const char* format, const char* arg1, const char* arg2,
                   char* out) {
  const char* args[2] = {arg1 != nullptr ? arg1 : "",
                         arg2 != nullptr ? arg2 : ""};
  char shortened[2][kMessageSize];
  // snprintf returns the length the full text would need. The first pass measures and shortens,
  // and the second formats the result again.
  for (int pass = 0; pass < 2; ++pass) {
    int needed = std::snprintf(out, kMessageSize, format, args[0], args[1]);
    if (needed < kMessageSize) return;
    const int longest = std::strlen(args[0]) >= std::strlen(args[1]) ? 0 : 1;
    const int excess = needed - (kMessageSize - 1) + 3;  // room for "..."
    const int length = static_cast<int>(std::strlen(args[longest]));
    // Say 20 fixed characters meet an argument of 300. needed is 320, excess is 320 - 255 + 3 =
    // 68, and keep is 232. Two halves of 116 with the dots between them make 235, and with the 20
    // that is 255, which just fits.
    const int keep = length - excess;
    // Fewer than 8 characters would say little about the argument, so out keeps the cut text that
    // snprintf has already written and terminated.
    if (keep < 8) break;
    const int head = keep / 2;
    std::snprintf(shortened[longest], kMessageSize, "%.*s...%s", head,
                  args[longest], args[longest] + length - (keep - head));
    args[longest] = shortened[longest];
  }
  // Still too long (a long text, or both arguments long): cut the end.
}

}  // namespace

void ShowMessage(void* owner, const char* text_key, const char* default_text,
                 const char* title_key, const char* default_title,
                 const char* arg1, const char* arg2) {
  if (default_text == nullptr) default_text = "";
  char format[81];
  StringTable_Lookup(text_key, default_text, format, sizeof format);
  // Checked after the lookup, on the very string that will be used as the format. The built-in
  // text goes through the same test, and "%s", which simply shows arg1, is the last resort.
  if (!IsSafeFormat(format)) {
    DebugLog("%s: text refused, it is not a safe format", text_key);
    Str_Copy(format, sizeof format, default_text);
    if (!IsSafeFormat(format)) Str_Copy(format, sizeof format, "%s");
  }
  char title[81] = "";
  if (title_key != nullptr) {
    // The title is shown as it is and never used as a format, so it needs no such check. Without a
    // key it stays empty.
    StringTable_Lookup(title_key, default_title, title, sizeof title);
  }
  char message[kMessageSize];
  FormatMessage(format, arg1, arg2, message);
  Ui_ShowMessageBox(owner, message, title);
}

}  // namespace velt
