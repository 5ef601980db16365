// The exported lexicon calls: opening, creating and closing lexicons in a
// session, and editing and querying them through the kind dispatch.
#include <cstdint>
#include <cstring>

#include "engine/call_frame.h"
#include "engine/debug_log.h"
#include "engine/session.h"
#include "lexicon/compressed_lexicon.h"
#include "lexicon/lexicon.h"
#include "lexicon/temp_lexicon.h"
#include "lexicon/text_lexicon.h"
#include "text/suggestion_list.h"
#include "text/word_scanner.h"
#include "velt.h"

namespace velt {
namespace {

constexpr int16_t kFormatEditable = 1;
constexpr int16_t kFormatCompressed = 0;
// Ids travel as signed 16-bit values: the table ends at the last of them.
constexpr int32_t kMaxLexicons = INT16_MAX + 1;

// The lowest free slot of the session's lexicon table, appending one when
// every slot is taken: the slot's id, or VELT_ERR_NO_MEMORY (logged).
int32_t TakeFreeSlot(Session* session, const char* call_name) {
  SlotTable* table = &session->lexicons;
  for (int32_t id = 0; id < table->count; ++id) {
    if (static_cast<Lexicon*>(SlotTable_At(table, id))->kind == kLexFree) {
      return id;
    }
  }
  const Lexicon free_slot = {kLexFree, nullptr, nullptr};
  const int32_t id = table->count < kMaxLexicons
                         ? SlotTable_Append(table, &free_slot)
                         : VELT_ERR_NO_MEMORY;
  if (id < 0) {
    DebugLog("%s: Out of memory", call_name);
    return VELT_ERR_NO_MEMORY;
  }
  Session_LexiconsChanged(session);  // the list holds free slots too
  return id;
}

// Takes the lock (kept until the call ends), validates the session and
// finds the slot the new lexicon will take: its id, or the call's error.
int32_t EnterOpenCall(CallFrame* frame, int16_t session_id, Session** session) {
  if (int16_t rc = frame->Lock(); rc != 0) return rc;
  *session = frame->ValidateSession(session_id);
  if (*session == nullptr) return VELT_ERR_BAD_SESSION;
  return TakeFreeSlot(*session, frame->name());
}

void StoreSlot(Session* session, int32_t id, const Lexicon& lex) {
  *static_cast<Lexicon*>(SlotTable_At(&session->lexicons, id)) = lex;
  Session_LexiconsChanged(session);
}

// What the unlocked part of a call on one lexicon works with.
struct LexCall {
  Lexicon lex;       // copy of the slot
  uint32_t options;  // the session's options
};

// Takes the lock, validates both ids (logging a bad one), copies the slot and
// the options and releases the lock: 0 or the call's error code. With
// free_slot the slot is marked free before the lock is released.
int16_t EnterLexCall(CallFrame* frame, int16_t session_id, int16_t lex_id,
                     LexCall* call, bool free_slot = false) {
  if (int16_t rc = frame->Lock(); rc != 0) return rc;
  Session* session = frame->ValidateSession(session_id);
  if (session == nullptr) return VELT_ERR_BAD_SESSION;
  Lexicon* slot = frame->ValidateLexicon(session, lex_id);
  if (slot == nullptr) return VELT_ERR_BAD_LEX;
  call->lex = *slot;
  call->options = session->options;
  if (free_slot) {
    slot->kind = kLexFree;
    Session_LexiconsChanged(session);
  }
  frame->Release();
  return 0;
}

// A missing word is treated as the empty word rather than dereferenced.
const char* WordOrEmpty(const char* word) {
  return word == nullptr ? "" : word;
}

}  // namespace
}  // namespace velt

extern "C" VELT_API int16_t VELT_CALL VELT_OpenLex(int16_t session_id,
                                                   const char* file_name,
                                                   int32_t memory_budget) {
  using namespace velt;
  CallFrame frame("VELT_OpenLex");
  Session* session = nullptr;
  const int32_t slot = EnterOpenCall(&frame, session_id, &session);
  if (slot < 0) return static_cast<int16_t>(slot);

  const char* shown_name = WordOrEmpty(file_name);
  const int32_t kind = Lex_DetectKind(file_name);
  if (kind < 0) {
    DebugLog("VELT_OpenLex(%s): returning %hd", shown_name,
             static_cast<int16_t>(kind));
    return static_cast<int16_t>(kind);
  }

  Lexicon lex = {kLexFree, nullptr, nullptr};
  int16_t rc;
  if (kind == kLexCompressed) {
    CmpLex* cmp = nullptr;
    rc = CmpLex_Open(file_name, memory_budget, &cmp);
    lex = {kLexCompressed, &kCmpLexOps, cmp};
  } else {
    TextLex* text = nullptr;
    rc = TextLex_Open(file_name, &text);
    lex = {kLexText, &kTextLexOps, text};
  }
  if (rc < 0) {
    DebugLog("VELT_OpenLex(%s): returning %hd", shown_name, rc);
    return rc;
  }
  StoreSlot(session, slot, lex);
  frame.Release();
  DebugLog("VELT_OpenLex: %s opened; id=%hd", shown_name,
           static_cast<int16_t>(slot));
  return static_cast<int16_t>(slot);
}

extern "C" VELT_API int16_t VELT_CALL VELT_CreateLex(int16_t session_id,
                                                     const char* file_name,
                                                     int16_t language) {
  using namespace velt;
  CallFrame frame("VELT_CreateLex");
  Session* session = nullptr;
  const int32_t slot = EnterOpenCall(&frame, session_id, &session);
  if (slot < 0) return static_cast<int16_t>(slot);

  Lexicon lex = {kLexFree, nullptr, nullptr};
  int16_t rc;
  if (file_name == nullptr || file_name[0] == '\0') {
    TempLex* temp = nullptr;
    rc = TempLex_Create(language, &temp);
    lex = {kLexTemporary, &kTempLexOps, temp};
  } else {
    TextLex* text = nullptr;
    rc = TextLex_Create(file_name, language, &text);
    lex = {kLexText, &kTextLexOps, text};
  }
  if (rc < 0) {
    DebugLog("VELT_CreateLex: returning %hd", rc);
    return rc;
  }
  StoreSlot(session, slot, lex);
  frame.Release();
  DebugLog("VELT_CreateLex: %s created; id=%hd",
           file_name == nullptr ? "temporary lex" : file_name,
           static_cast<int16_t>(slot));
  return static_cast<int16_t>(slot);
}

extern "C" VELT_API int16_t VELT_CALL VELT_CloseLex(int16_t session_id,
                                                    int16_t lex_id) {
  using namespace velt;
  CallFrame frame("VELT_CloseLex");
  // The slot is freed while the table is still locked, since another thread
  // may grow (move) the table once the lock is gone; the copy is closed.
  LexCall call;
  if (int16_t rc = EnterLexCall(&frame, session_id, lex_id, &call, true);
      rc != 0) {
    return rc;
  }
  DebugLog("VELT_CloseLex: closing %hd", lex_id);
  Lex_Close(&call.lex);
  return 0;
}

extern "C" VELT_API int16_t VELT_CALL VELT_AddToLex(int16_t session_id,
                                                    int16_t lex_id,
                                                    const char* word,
                                                    int16_t action,
                                                    const char* other_word) {
  using namespace velt;
  if (!IsLexAction(action)) {
    DebugLog("VELT_AddToLex: unknown action %hd", action);
    return VELT_ERR_BAD_ACTION;
  }
  CallFrame frame("VELT_AddToLex");
  LexCall call;
  if (int16_t rc = EnterLexCall(&frame, session_id, lex_id, &call); rc != 0) {
    return rc;
  }

  char normal[kWordSize];
  NormalizeWord(WordOrEmpty(word), call.options, normal);
  return Lex_Add(&call.lex, normal, action, other_word);
}

extern "C" VELT_API int16_t VELT_CALL VELT_DelFromLex(int16_t session_id,
                                                      int16_t lex_id,
                                                      const char* word) {
  using namespace velt;
  CallFrame frame("VELT_DelFromLex");
  LexCall call;
  if (int16_t rc = EnterLexCall(&frame, session_id, lex_id, &call); rc != 0) {
    return rc;
  }

  const int16_t rc = Lex_Delete(&call.lex, WordOrEmpty(word));
  if (rc < 0) DebugLog("VELT_DelFromLex: returning %hd", rc);
  return rc;
}

extern "C" VELT_API int16_t VELT_CALL VELT_FindLexWord(int16_t session_id,
                                                       int16_t lex_id,
                                                       const char* word,
                                                       char* other_word,
                                                       int16_t other_size) {
  using namespace velt;
  CallFrame frame("VELT_FindLexWord");
  LexCall call;
  if (int16_t rc = EnterLexCall(&frame, session_id, lex_id, &call); rc != 0) {
    return rc;
  }

  char normal[kWordSize];
  NormalizeWord(WordOrEmpty(word), call.options, normal);
  const bool case_sensitive = (call.options & VELT_OPT_CASE_SENSITIVE) != 0;
  const int16_t rc =
      Lex_Find(&call.lex, normal, case_sensitive, other_word, other_size);
  if (rc < 0 && rc != VELT_ERR_WORD_NOT_FOUND) {
    DebugLog("VELT_FindLexWord: returning %hd", rc);
  }
  return rc;
}

extern "C" VELT_API int16_t VELT_CALL VELT_ClearLex(int16_t session_id,
                                                    int16_t lex_id) {
  using namespace velt;
  CallFrame frame("VELT_ClearLex");
  LexCall call;
  if (int16_t rc = EnterLexCall(&frame, session_id, lex_id, &call); rc != 0) {
    return rc;
  }
  return Lex_Clear(&call.lex);
}

extern "C" VELT_API int32_t VELT_CALL VELT_GetLex(int16_t session_id,
                                                  int16_t lex_id, char* buffer,
                                                  int32_t size) {
  using namespace velt;
  CallFrame frame("VELT_GetLex");
  LexCall call;
  if (int16_t rc = EnterLexCall(&frame, session_id, lex_id, &call); rc != 0) {
    return rc;
  }

  const int32_t rc = Lex_GetWords(&call.lex, buffer, size);
  if (rc < 0) DebugLog("VELT_GetLex: returning %hd", static_cast<int16_t>(rc));
  return rc;
}

extern "C" VELT_API int16_t VELT_CALL VELT_GetLexInfo(int16_t session_id,
                                                      int16_t lex_id,
                                                      int32_t* size,
                                                      int16_t* format,
                                                      int16_t* language) {
  using namespace velt;
  CallFrame frame("VELT_GetLexInfo");
  LexCall call;
  if (int16_t rc = EnterLexCall(&frame, session_id, lex_id, &call); rc != 0) {
    return rc;
  }

  if (format != nullptr) {
    *format =
        call.lex.kind == kLexCompressed ? kFormatCompressed : kFormatEditable;
  }
  if (language != nullptr) *language = Lex_GetLanguage(&call.lex);
  if (size != nullptr) *size = Lex_GetListSize(&call.lex);
  return 0;
}
