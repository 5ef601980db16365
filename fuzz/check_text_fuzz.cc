// Invariant: any text checked with any options and any word and other-word
// buffer sizes gives result bits (never a negative code) within bounded
// time; VELT_CheckBlock leaves the cursor inside the text on the first byte
// of a word, hands back NUL-terminated words and other words within their
// buffers (which stay untouched when no word is examined), and a walk of
// check and next-word steps reaches the end. Replacing, deleting and
// inserting at each problem keeps the text NUL-terminated below its size.
//
// Input: 4 bytes of options (little-endian), 1 byte word size, 1 byte
// other-word size, then the text (at most 256 bytes, 48 without
// AllowAccentedCaps; a NUL ends it).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velt.h"

namespace {

constexpr size_t kMaxText = 256;
constexpr char kGuard = '\x5A';

int16_t Session() {
  static const int16_t session = [] {
    const int16_t s = VELT_OpenSession();
    const int16_t lex = VELT_CreateLex(s, nullptr, VELT_LANGUAGE_UNSPECIFIED);
    const struct {
      const char* word;
      char action;
      const char* other;
    } kEntries[] = {{"the", 'i', ""},
                    {"cat", 'i', ""},
                    {"teh", 'a', "the"},
                    {"adn", 'A', "and"},
                    {"thier", 'e', ""},
                    {"recieve", 'C', "r\xE9\xE7u"},
                    {"Paris", 'i', ""},
                    {"\xE9"
                     "cole",
                     'i', ""},
                    {"well", 'i', ""},
                    {"don't", 'c', "do not"},
                    {"A\xC0\xE0", 'i', ""}};
    for (const auto& e : kEntries) {
      VELT_AddToLex(s, lex, e.word, e.action, e.other);
    }
    return s;
  }();
  return session;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// The buffer is untouched (no word was examined) or holds a NUL before its
// end; the byte after it is untouched either way.
void CheckBuffer(const char* buffer, int size) {
  Check(buffer[size < 0 ? 0 : size] == kGuard);
  if (size < 1) return;
  bool untouched = true;
  for (int i = 0; i < size; ++i) untouched &= buffer[i] == kGuard;
  Check(untouched ||
        std::memchr(buffer, '\0', static_cast<size_t>(size)) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  uint32_t options = 0;
  std::memcpy(&options, data, 4);
  const int word_size = data[4] % 80;
  const int other_size = data[5] % 80;
  std::string text(reinterpret_cast<const char*>(data + 6),
                   std::min(size - 6, kMaxText));
  text.resize(std::strlen(text.c_str()));
  // Without AllowAccentedCaps a long all-capitals word may spend the whole
  // accent-variant budget (a fifth of a second); short texts keep the runs
  // fast and still reach that search.
  if ((options & VELT_OPT_ALLOW_ACCENTED_CAPS) == 0 && text.size() > 48) {
    text.resize(48);
  }

  const int16_t session = Session();
  VELT_SetOption(session, 0xFFFFFFFFu, 0);
  VELT_SetOption(session, options, 1);

  char word[81];
  char other[81];
  std::memset(word, kGuard, sizeof word);
  std::memset(other, kGuard, sizeof other);
  const int16_t r = VELT_CheckWord(session, text.c_str(), other,
                                   static_cast<int16_t>(other_size));
  Check(r >= 0 && r <= 0xFF && r != VELT_RESULT_END_OF_BLOCK);
  CheckBuffer(other, other_size);

  std::string buffer = text;
  buffer.resize(text.size() + 64, '\0');
  const int32_t length = static_cast<int32_t>(text.size());
  const int16_t block = VELT_OpenBlock(session, buffer.data(), length,
                                       static_cast<int32_t>(buffer.size()), 0);
  Check(block >= 0);
  int32_t previous = -1;
  for (int steps = 0;; ++steps) {
    Check(steps <= length + 1);
    std::memset(word, kGuard, sizeof word);
    std::memset(other, kGuard, sizeof other);
    const int16_t bits =
        VELT_CheckBlock(session, block, word, static_cast<int16_t>(word_size),
                        other, static_cast<int16_t>(other_size));
    Check(bits >= 0 && bits <= 0xFF);
    CheckBuffer(word, word_size);
    CheckBuffer(other, other_size);
    int32_t cursor = -1;
    VELT_GetBlockInfo(session, block, nullptr, nullptr, &cursor, nullptr);
    Check(cursor >= 0 && cursor <= length);
    if (bits == VELT_RESULT_END_OF_BLOCK) break;
    // A problem word starts at an alphanumeric byte, after the last one.
    Check(cursor > previous && cursor < length);
    const uint8_t c = static_cast<uint8_t>(buffer[static_cast<size_t>(cursor)]);
    Check(c != 0 && c != ' ');
    previous = cursor;
    if (VELT_NextBlockWord(session, block) != 0) break;
  }
  Check(buffer.compare(0, text.size(), text) == 0);
  VELT_CloseBlock(session, block);

  // Edit at each problem: replace it, delete it or insert before it. The
  // text stays NUL-terminated below the block's size whatever happens.
  const int32_t room = length + 24;
  const int16_t edited =
      VELT_OpenBlock(session, buffer.data(), length, room, 1);
  Check(edited >= 0);
  std::string got(static_cast<size_t>(room) + 1, kGuard);
  for (int steps = 0; steps < 4 * length + 8; ++steps) {
    const int16_t bits = VELT_CheckBlock(session, edited, word, 64, other, 64);
    if (bits == VELT_RESULT_END_OF_BLOCK) break;
    switch ((steps + options) % 3) {
      case 0:
        VELT_ReplaceBlockWord(session, edited, other[0] != '\0' ? other : "x");
        break;
      case 1:
        VELT_DelBlockWord(session, edited, word, 64);
        break;
      default:
        VELT_InsertBlockText(session, edited, "ab ");
        break;
    }
    int32_t now = -1;
    VELT_GetBlockInfo(session, edited, &now, nullptr, nullptr, nullptr);
    Check(VELT_GetBlock(session, edited, got.data(), room) == 0);
    Check(now >= 0 && now < room &&
          std::strlen(got.c_str()) == static_cast<size_t>(now));
    Check(got[static_cast<size_t>(room)] == kGuard);
    if (VELT_NextBlockWord(session, edited) != 0) break;
  }
  VELT_CloseBlock(session, edited);
  return 0;
}
