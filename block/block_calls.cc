// The block exports: open host text in a session, walk and check it word by
// word, and edit it at the cursor. VELT_OpenBlock holds the engine lock for
// its whole work; the other calls hold it only while they validate the ids
// (and copy the options and lexicon list), then work on the heap Block alone.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "block/block.h"
#include "engine/call_frame.h"
#include "engine/debug_log.h"
#include "engine/session.h"
#include "engine/slot_table.h"
#include "text/char_class.h"
#include "text/string_util.h"
#include "text/suggestion_list.h"
#include "text/word_checker.h"
#include "text/word_scanner.h"
#include "velt.h"

namespace velt {
namespace {

// Ids travel as signed 16-bit values.
constexpr int32_t kMaxBlocks = INT16_MAX + 1;

// Runs the frame of a block call: the lock, the session id and the block id.
// On success the lock is still held; *error is set otherwise.
Block* EnterBlockCall(CallFrame* frame, int16_t session_id, int16_t block_id,
                      Session** session, int16_t* error) {
  if (int16_t rc = frame->Lock(); rc != 0) {
    *error = rc;
    return nullptr;
  }
  Session* s = frame->ValidateSession(session_id);
  if (s == nullptr) {
    *error = VELT_ERR_BAD_SESSION;
    return nullptr;
  }
  Block* block = frame->ValidateBlock(s, block_id);
  if (block == nullptr) {
    *error = VELT_ERR_BAD_BLOCK;
    return nullptr;
  }
  if (session != nullptr) *session = s;
  return block;
}

// The text's length, below the block's size. The block calls keep it in
// step with their edits; it is measured again only if the NUL is not where
// they left it.
int32_t TextLength(Block* block) {
  const int32_t n = block->length;
  if (n >= 0 && n < block->size && block->text[n] == '\0') return n;
  block->length = Str_Len(block->text);
  return block->length;
}

// A cursor left beyond the end by a deletion counts as the end.
int32_t CursorInText(Block* block) {
  const int32_t length = TextLength(block);
  if (block->cursor > length) return length;
  return block->cursor < 0 ? 0 : block->cursor;
}

// Where the word at or after the cursor begins. The word calls edit there,
// not at the cursor, so that a cursor left on a blank or a quote mark before
// the word (a block opened over " teh", or set there by the host) cannot cut
// into the text around it.
int32_t WordStartAt(Block* block) {
  const char* text = block->text;
  int32_t p = CursorInText(block);
  while (text[p] != '\0' && !IsAlnum(text[p])) ++p;
  return p;
}

bool Overlaps(const Block* block, const char* s) {
  const auto begin = reinterpret_cast<uintptr_t>(block->text);
  const auto p = reinterpret_cast<uintptr_t>(s);
  return p >= begin && p < begin + static_cast<uintptr_t>(block->size);
}

// Removes up to n bytes at position (never past the NUL): the count removed.
int32_t Block_Delete(Block* block, int32_t position, int32_t n) {
  if (n <= 0) return 0;
  const int32_t length = TextLength(block);
  const int32_t k = n < length - position ? n : length - position;
  char* text = block->text;
  std::memmove(text + position, text + position + k,
               static_cast<size_t>(length - position - k) + 1);
  block->length = length - k;
  return k;
}

// Inserts at position when the result still leaves room for the NUL: the
// new length, or VELT_ERR_BUFFER_TOO_SMALL with the text unchanged.
int32_t Block_Insert(Block* block, int32_t position, const char* insertion) {
  const int32_t length = TextLength(block);
  const size_t n = std::strlen(insertion);
  if (int64_t{length} + static_cast<int64_t>(n) >= block->size) {
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  char* text = block->text;
  std::memmove(text + position + n, text + position,
               static_cast<size_t>(length - position) + 1);
  std::memcpy(text + position, insertion, n);
  block->length = length + static_cast<int32_t>(n);
  return block->length;
}

// A word or text the host passes from inside the block's own buffer would
// be moved under its feet by the edit: such a one is copied first.
class OutsideCopy {
 public:
  OutsideCopy(const Block* block, const char* s)
      : copy_(Overlaps(block, s) ? Duplicate(s) : nullptr),
        text_(Overlaps(block, s) ? copy_ : s) {}
  ~OutsideCopy() { std::free(copy_); }
  OutsideCopy(const OutsideCopy&) = delete;
  OutsideCopy& operator=(const OutsideCopy&) = delete;
  const char* get() const { return text_; }  // null when the copy failed

 private:
  static char* Duplicate(const char* s) {
    const size_t n = std::strlen(s) + 1;
    auto* copy = static_cast<char*>(std::malloc(n));
    if (copy != nullptr) std::memcpy(copy, s, n);
    return copy;
  }

  char* copy_;
  const char* text_;
};

}  // namespace
}  // namespace velt

using velt::Block;
using velt::CallFrame;
using velt::Session;

extern "C" VELT_API int16_t VELT_CALL VELT_OpenBlock(int16_t session,
                                                     char* text, int32_t length,
                                                     int32_t size,
                                                     int16_t copy) {
  using namespace velt;
  CallFrame frame("VELT_OpenBlock");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  Session* s = frame.ValidateSession(session);
  if (s == nullptr) return VELT_ERR_BAD_SESSION;
  if (length >= size) {
    DebugLog("VELT_OpenBlock: buffer too small (%ld >= %ld)",
             static_cast<long>(length), static_cast<long>(size));
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  // The NUL goes at offset length: a negative one would land before the
  // buffer.
  if (text == nullptr || length < 0) {
    DebugLog("VELT_OpenBlock: bad text (length %ld)",
             static_cast<long>(length));
    return VELT_ERR_BUFFER_TOO_SMALL;
  }

  SlotTable* table = &s->blocks;
  int32_t id = -1;
  for (int32_t i = 0; i < table->count; ++i) {
    if (static_cast<BlockSlot*>(SlotTable_At(table, i))->block == nullptr) {
      id = i;
      break;
    }
  }
  if (id < 0) {
    const BlockSlot empty = {nullptr};
    if (table->count < kMaxBlocks) id = SlotTable_Append(table, &empty);
    if (id < 0) {
      DebugLog("VELT_OpenBlock: out of memory");
      return VELT_ERR_NO_MEMORY;
    }
  }
  auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
  if (block == nullptr) {
    DebugLog("VELT_OpenBlock: out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  if (copy != 0) {
    block->text = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
    if (block->text == nullptr) {
      std::free(block);
      DebugLog("BlockOpen: out of memory");
      return VELT_ERR_NO_MEMORY;
    }
    std::memcpy(block->text, text, static_cast<size_t>(length));
    block->owned = 1;
  } else {
    block->text = text;
    block->owned = 0;
  }
  block->text[length] = '\0';
  block->size = size;
  block->cursor = 0;
  block->length = Str_Len(block->text);
  static_cast<BlockSlot*>(SlotTable_At(table, id))->block = block;
  return static_cast<int16_t>(id);
}

extern "C" VELT_API int16_t VELT_CALL VELT_CloseBlock(int16_t session,
                                                      int16_t block_id) {
  using namespace velt;
  CallFrame frame("VELT_CloseBlock");
  if (int16_t rc = frame.Lock(); rc != 0) return rc;
  Session* s = frame.ValidateSession(session);
  if (s == nullptr) return VELT_ERR_BAD_SESSION;
  Block* block = frame.ValidateBlock(s, block_id);
  if (block == nullptr) return VELT_ERR_BAD_BLOCK;
  // The slot is freed under the lock; the block itself after it.
  static_cast<BlockSlot*>(SlotTable_At(&s->blocks, block_id))->block = nullptr;
  frame.Release();
  Block_Destroy(block);
  return 0;
}

extern "C" VELT_API int16_t VELT_CALL VELT_GetBlock(int16_t session,
                                                    int16_t block_id,
                                                    char* buffer,
                                                    int32_t size) {
  using namespace velt;
  CallFrame frame("VELT_GetBlock");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  if (buffer == nullptr || size < 1) return VELT_ERR_BUFFER_TOO_SMALL;
  Str_Copy(buffer, size, block->text);
  return 0;
}

extern "C" VELT_API int16_t VELT_CALL
VELT_GetBlockInfo(int16_t session, int16_t block_id, int32_t* length,
                  int32_t* size, int32_t* cursor, int32_t* word_count) {
  using namespace velt;
  CallFrame frame("VELT_GetBlockInfo");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  if (length != nullptr) *length = TextLength(block);
  if (size != nullptr) *size = block->size;
  if (cursor != nullptr) *cursor = block->cursor;
  if (word_count != nullptr) {
    char word[kWordSize];
    int32_t count = 0;
    if (GetWord(block->text, 0, word, kWordSize) >= 0) {
      count = 1;
      for (int32_t p = 0; (p = NextWordPos(block->text, p)) >= 0;) ++count;
    }
    *word_count = count;
  }
  return 0;
}

extern "C" VELT_API int32_t VELT_CALL VELT_GetBlockWord(int16_t session,
                                                        int16_t block_id,
                                                        char* word,
                                                        int16_t size) {
  using namespace velt;
  CallFrame frame("VELT_GetBlockWord");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  if (word == nullptr || size < 1) return VELT_ERR_BUFFER_TOO_SMALL;
  return GetWord(block->text, CursorInText(block), word, size);
}

extern "C" VELT_API int16_t VELT_CALL VELT_NextBlockWord(int16_t session,
                                                         int16_t block_id) {
  using namespace velt;
  CallFrame frame("VELT_NextBlockWord");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  const int32_t next = NextWordPos(block->text, CursorInText(block));
  if (next < 0) {
    block->cursor = TextLength(block);
    return VELT_ERR_WORD_NOT_FOUND;
  }
  block->cursor = next;
  return 0;
}

extern "C" VELT_API int16_t VELT_CALL VELT_SetBlockCursor(int16_t session,
                                                          int16_t block_id,
                                                          int32_t cursor) {
  using namespace velt;
  CallFrame frame("VELT_SetBlockCursor");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  if (cursor < 0 || cursor >= TextLength(block)) {
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  block->cursor = cursor;
  return 0;
}

extern "C" VELT_API int32_t VELT_CALL VELT_ReplaceBlockWord(int16_t session,
                                                            int16_t block_id,
                                                            const char* word) {
  using namespace velt;
  CallFrame frame("VELT_ReplaceBlockWord");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  if (word == nullptr) return VELT_ERR_BUFFER_TOO_SMALL;
  char old_word[kWordSize];
  const int32_t n =
      GetWord(block->text, CursorInText(block), old_word, kWordSize);
  if (n < 0) return VELT_ERR_WORD_NOT_FOUND;
  const int32_t at = WordStartAt(block);
  const OutsideCopy replacement(block, word);
  if (replacement.get() == nullptr) return VELT_ERR_NO_MEMORY;
  const int64_t new_length =
      int64_t{TextLength(block)} - n +
      static_cast<int64_t>(std::strlen(replacement.get()));
  if (new_length >= block->size) return VELT_ERR_BUFFER_TOO_SMALL;
  Block_Delete(block, at, n);
  block->cursor = at;
  return Block_Insert(block, at, replacement.get());
}

extern "C" VELT_API int32_t VELT_CALL VELT_DelBlockWord(int16_t session,
                                                        int16_t block_id,
                                                        char* deleted,
                                                        int16_t deleted_size) {
  using namespace velt;
  CallFrame frame("VELT_DelBlockWord");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  if (deleted_size < 1) deleted = nullptr;
  const int32_t cursor = CursorInText(block);
  int32_t start = cursor;
  while (start > 0 && IsSpace(block->text[start - 1])) --start;
  char word[kWordSize];
  const int32_t n = GetWord(block->text, cursor, word, kWordSize);
  if (n < 0) {
    if (deleted != nullptr) deleted[0] = '\0';
    return start;
  }
  // The blanks before the word go with it.
  const int32_t at = WordStartAt(block);
  start = at;
  while (start > 0 && IsSpace(block->text[start - 1])) --start;
  const int32_t count = (at - start) + n;
  if (deleted != nullptr) {
    Str_CopyN(deleted, deleted_size, block->text + start, count);
  }
  Block_Delete(block, start, count);
  return start;
}

extern "C" VELT_API int16_t VELT_CALL VELT_DelBlockText(int16_t session,
                                                        int16_t block_id,
                                                        int32_t count) {
  using namespace velt;
  CallFrame frame("VELT_DelBlockText");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  Block_Delete(block, CursorInText(block), count);
  return 0;
}

extern "C" VELT_API int32_t VELT_CALL VELT_InsertBlockText(int16_t session,
                                                           int16_t block_id,
                                                           const char* text) {
  using namespace velt;
  CallFrame frame("VELT_InsertBlockText");
  int16_t error = 0;
  Block* block = EnterBlockCall(&frame, session, block_id, nullptr, &error);
  if (block == nullptr) return error;
  frame.Release();
  if (text == nullptr) return VELT_ERR_BUFFER_TOO_SMALL;
  const OutsideCopy insertion(block, text);
  if (insertion.get() == nullptr) return VELT_ERR_NO_MEMORY;
  return Block_Insert(block, CursorInText(block), insertion.get());
}

extern "C" VELT_API int16_t VELT_CALL
VELT_CheckBlock(int16_t session, int16_t block_id, char* word,
                int16_t word_size, char* other_word, int16_t other_size) {
  using namespace velt;
  CallFrame frame("VELT_CheckBlock");
  int16_t error = 0;
  Session* s = nullptr;
  Block* block = EnterBlockCall(&frame, session, block_id, &s, &error);
  if (block == nullptr) return error;
  const uint32_t options = s->options;
  LexiconList lexicons;
  if (int16_t rc = lexicons.Build(frame.name(), s); rc != 0) return rc;
  frame.Release();

  const int32_t start = CursorInText(block);
  int32_t cursor = start;
  const int16_t r = CheckText(block->text, lexicons.get(), options, &cursor,
                              word, word_size, other_word, other_size);
  // With no word after it, a cursor beyond the end stays where it was.
  if (cursor != start) block->cursor = cursor;
  return r;
}
