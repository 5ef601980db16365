// VELT_CheckWord: checks a host's word, or a short text up to its first
// problem, against the session's lexicons. The lock is held only while the
// ids are validated and the lexicon list is copied.
#include "engine/call_frame.h"
#include "engine/session.h"
#include "text/suggestion_list.h"
#include "text/word_checker.h"
#include "velt.h"

extern "C" VELT_API int16_t VELT_CALL VELT_CheckWord(int16_t session,
                                                     const char* word,
                                                     char* other_word,
                                                     int16_t other_size) {
  using namespace velt;
  CallFrame frame("VELT_CheckWord");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  Session* s = frame.ValidateSession(session);
  if (s == nullptr) return VELT_ERR_BAD_SESSION;
  const uint32_t options = s->options;
  LexiconList lexicons;
  if (int16_t rc = lexicons.Build(frame.name(), s); rc != 0) return rc;
  frame.Release();

  // A missing word is an empty text: nothing to object to.
  if (word == nullptr) return 0;
  CheckBudget budget;  // one for the whole call, however many words it holds
  const int16_t r = CheckWordText(word, lexicons.get(), options, other_word,
                                  other_size, &budget);
  return r == VELT_RESULT_END_OF_BLOCK ? 0 : r;
}
