// Dispatch of the lexicon operations over the kinds, and recognising which
// kind a lexicon file holds.
#include "lexicon/lexicon.h"

#include <cstring>

#include "engine/debug_log.h"
#include "lexicon/compressed_lexicon.h"
#include "lexicon/temp_lexicon.h"
#include "lexicon/text_lexicon.h"
#include "platform/file_system.h"
#include "velt.h"

namespace velt {
namespace {

constexpr uint32_t kCompressedMagic = 0x57000501;
constexpr int kLegacyProbeSize = 260;
constexpr int kLegacyMagicOffset = 256;

// Reads up to size bytes from the start of the file: the count read, or -1
// when the file cannot be opened.
int ReadFileStart(const char* file_name, unsigned char* buffer, int size) {
  const FileHandle file = File_OpenRead(file_name);
  if (file == kNoFile) return -1;
  int got = 0;
  while (got < size) {
    const int32_t n = File_Read(file, buffer + got, size - got);
    if (n <= 0) break;
    got += n;
  }
  File_Close(file);
  return got;
}

bool IsLegacyMagic(uint32_t magic) {
  return (magic >= 0x57000001 && magic < 0x57000007) ||
         (magic >= 0x57000400 && magic < 0x57000403);
}

}  // namespace

bool IsLexAction(int16_t action) {
  switch (action) {
    case kActionAutoChange:
    case kActionAutoChangeKeepCase:
    case kActionConditionalChange:
    case kActionConditionalChangeKeepCase:
    case kActionIgnore:
    case kActionExclude:
      return true;
    default:
      return false;
  }
}

int16_t Lex_Add(Lexicon* lex, const char* word, int16_t action,
                const char* other_word) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->add == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->add(lex->state, word, action, other_word);
}

int16_t Lex_Delete(Lexicon* lex, const char* word) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->del == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->del(lex->state, word);
}

int16_t Lex_Clear(Lexicon* lex) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->clear == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->clear(lex->state);
}

int16_t Lex_Close(Lexicon* lex) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->close == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->close(lex->state);
}

int32_t Lex_GetWords(Lexicon* lex, char* buffer, int32_t size) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->get_words == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->get_words(lex->state, buffer, size);
}

int32_t Lex_GetListSize(Lexicon* lex) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->list_size == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->list_size(lex->state);
}

int16_t Lex_GetLanguage(Lexicon* lex) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->language == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->language(lex->state);
}

int16_t Lex_Suggest(Lexicon* lex, const char* word, int16_t depth,
                    Scorer scorer, SuggestionList* list) {
  const LexOps* ops = Lex_OpsOf(lex);
  if (ops == nullptr || ops->suggest == nullptr) return VELT_ERR_UNSUPPORTED;
  return ops->suggest(lex->state, word, depth, scorer, list);
}

bool Lex_MayHavePrefix(Lexicon* lex, const char* prefix, int32_t length) {
  if (lex == nullptr || lex->kind == kLexFree) return false;
  // By the operations, not the kind number, so that a kind of a test's own
  // is asked nothing it cannot answer.
  if (lex->ops == &kTempLexOps) {
    return TempLex_HasPrefixNoCase(static_cast<const TempLex*>(lex->state),
                                   prefix, length);
  }
  if (lex->ops == &kTextLexOps) {
    return TextLex_HasPrefixNoCase(static_cast<TextLex*>(lex->state), prefix,
                                   length);
  }
  if (lex->ops == &kCmpLexOps) {
    return CmpLex_HasPrefixNoCase(static_cast<CmpLex*>(lex->state), prefix,
                                  length);
  }
  return true;
}

namespace {

// Whether the name ends in ".clx", in any case.
bool HasCompressedName(const char* file_name) {
  const size_t length = std::strlen(file_name);
  if (length < 4) return false;
  const char* tail = file_name + length - 4;
  return tail[0] == '.' && (tail[1] | 0x20) == 'c' && (tail[2] | 0x20) == 'l' &&
         (tail[3] | 0x20) == 'x';
}

}  // namespace

int32_t Lex_DetectKind(const char* file_name) {
  if (file_name == nullptr) return VELT_ERR_FILE_NOT_FOUND;
  unsigned char head[kLegacyProbeSize];
  int got = ReadFileStart(file_name, head, 4);
  if (got < 0) return VELT_ERR_FILE_NOT_FOUND;
  if (got == 4) {
    const uint32_t magic = (uint32_t{head[0]} << 24) |
                           (uint32_t{head[1]} << 16) |
                           (uint32_t{head[2]} << 8) | uint32_t{head[3]};
    if (magic == kCompressedMagic) return kLexCompressed;
  }
  got = ReadFileStart(file_name, head, kLegacyProbeSize);
  if (got < 0) return VELT_ERR_FILE_NOT_FOUND;
  if (got == kLegacyProbeSize) {
    const unsigned char* p = head + kLegacyMagicOffset;
    const uint32_t magic = uint32_t{p[0]} | (uint32_t{p[1]} << 8) |
                           (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    if (IsLegacyMagic(magic)) return VELT_ERR_UNSUPPORTED;
  }
  // A file named as compressed but shorter than its magic number, or with
  // another one, is a damaged main dictionary: loaded as text it would be
  // an empty user dictionary and every word would pass for misspelled.
  if (HasCompressedName(file_name)) {
    DebugLog("%s: damaged compressed lexicon (no magic number)", file_name);
    return VELT_ERR_BAD_FORMAT;
  }
  return kLexText;
}

}  // namespace velt
