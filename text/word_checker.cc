// The word checker: walks a text word by word, applies the session's ignore
// and report options, asks the lexicons in id order with case and accent
// variants, and tells what is wrong with the first problem word.
#include "text/word_checker.h"

#include <cstring>

#include "lexicon/compressed_lexicon.h"
#include "lexicon/lexicon.h"
#include "text/char_class.h"
#include "text/string_util.h"
#include "text/suggestion_list.h"
#include "text/word_scanner.h"
#include "velt.h"

namespace velt {
namespace {

constexpr int16_t kMisspelled = VELT_RESULT_MISSPELLED;

// A word mixes cases when, after its first byte, it has letters of both:
// the first letter after it then has a partner of the other case later on.
bool IsMixed(const WordShape& shape) {
  constexpr uint16_t kBoth = CC_LOWER | CC_UPPER;
  return (shape.rest_any & kBoth) == kBoth;
}

bool HasClass(const char* s, uint8_t bits) {
  for (; *s != '\0'; ++s) {
    if ((ClassOf(*s) & bits) != 0) return true;
  }
  return false;
}

bool AllLower(const char* s) {
  for (; *s != '\0'; ++s) {
    if (!IsLower(*s)) return false;
  }
  return true;
}

// Two alphanumeric bytes side by side: a domain name, not an abbreviation.
bool HasAdjacentAlnum(const char* s) {
  for (; s[0] != '\0' && s[1] != '\0'; ++s) {
    if (IsAlnum(s[0]) && IsAlnum(s[1])) return true;
  }
  return false;
}

void CopyWord(char* dst, const char* src, int32_t n) {
  int32_t i = 0;
  for (; i < n && i < kWordSize - 1 && src[i] != '\0'; ++i) dst[i] = src[i];
  dst[i] = '\0';
}

// The next value of one variant position after current, or 0 when it has
// run through all. Without CaseSensitive a lower-case variant finds exactly
// what its capital (met earlier at the same position) found, so it is
// passed over.
uint8_t NextVariant(uint8_t own, uint8_t current, bool case_sensitive) {
  const uint8_t base = BaseLetter[own];
  for (uint8_t v = NextAccentVariant(base, current); v != 0;
       v = NextAccentVariant(base, v)) {
    if (case_sensitive || !IsLower(static_cast<char>(v))) return v;
    const uint8_t capital = static_cast<uint8_t>(v - 0x20);
    if (!(BaseLetter[capital] == base && capital >= own)) return v;
  }
  return 0;
}

bool TakeLookUp(CheckBudget* budget) {
  if (budget->left <= 0) return false;
  --budget->left;
  return true;
}

// Whether variant a comes before b in the odometer: the last position
// turns slowest, and each position runs through its bytes in byte order.
bool ComesBefore(const char* a, const char* b, int32_t positions) {
  for (int32_t i = positions - 1; i >= 0; --i) {
    if (a[i] != b[i]) {
      return static_cast<uint8_t>(a[i]) < static_cast<uint8_t>(b[i]);
    }
  }
  return false;
}

// The first exact variant, in odometer order, among those whose case-blind
// form is blind (each position: its byte, or the lower-case partner that the
// same position also runs through). Found: copied to member.
bool FirstExactMember(const char* word, const char* blind, int32_t positions,
                      Lexicon** lexicons, uint32_t options, char* member,
                      CheckBudget* budget) {
  int32_t pair[kWordSize];
  int32_t pairs = 0;
  for (int32_t i = 0; i < positions; ++i) {
    const uint8_t b = static_cast<uint8_t>(blind[i]);
    if (IsUpper(blind[i]) && IsLower(ToLower(blind[i])) &&
        BaseLetter[static_cast<uint8_t>(b + 0x20)] == BaseOf(word[i])) {
      pair[pairs++] = i;
    }
  }
  CopyWord(member, blind, kWordSize);
  for (;;) {
    if (!TakeLookUp(budget)) return false;
    if (LookUpAll(member, word, lexicons, options, nullptr, 0) > 0) {
      return true;
    }
    int32_t k = 0;
    for (; k < pairs; ++k) {
      char& c = member[pair[k]];
      if (IsUpper(c)) {
        c = ToLower(c);
        break;
      }
      c = ToUpper(c);
    }
    if (k == pairs) return false;
  }
}

// Whether some lexicon may hold a word that begins with the variant's first
// length bytes (compared without case, as the case-blind look-ups compare).
bool AnyMayHavePrefix(Lexicon** lexicons, const char* variant, int32_t length) {
  for (Lexicon** lex = lexicons; *lex != nullptr; ++lex) {
    if (Lex_MayHavePrefix(*lex, variant, length)) return true;
  }
  return false;
}

// The variants of an all-capitals word, walked depth first with the word's
// prefixes: a prefix that no lexicon has any word for ends the walk below
// it, so a hostile word (48 A's) costs a few look-ups where the odometer
// ran through half a million. Every variant that could be found is still
// tried, and the answer is the one of the odometer: the earliest found
// variant in its order (ComesBefore), whichever order they were found in.
struct VariantWalk {
  const char* word;
  int32_t positions;
  Lexicon** lexicons;
  uint32_t options;
  CheckBudget* budget;
  char variant[kWordSize];
  char best[kWordSize];
  bool found;
};

// A complete variant: found, and earlier than the best so far?
void TryVariant(VariantWalk* walk) {
  if ((walk->options & VELT_OPT_CASE_SENSITIVE) == 0) {
    // The word itself was looked up already.
    if (Str_Compare(walk->variant, walk->word) == 0) return;
    if (!TakeLookUp(walk->budget)) return;
    if (LookUpAll(walk->variant, walk->word, walk->lexicons, walk->options,
                  nullptr, 0) > 0 &&
        (!walk->found ||
         ComesBefore(walk->variant, walk->best, walk->positions))) {
      CopyWord(walk->best, walk->variant, kWordSize);
      walk->found = true;
    }
    return;
  }
  // Case-sensitive: the variant is a case-blind form; where it is found,
  // its first exact variant competes.
  if (!TakeLookUp(walk->budget)) return;
  const uint32_t blind_options = walk->options & ~VELT_OPT_CASE_SENSITIVE;
  char member[kWordSize];
  if (LookUpAll(walk->variant, walk->word, walk->lexicons, blind_options,
                nullptr, 0) >= 0 &&
      FirstExactMember(walk->word, walk->variant, walk->positions,
                       walk->lexicons, walk->options, member, walk->budget) &&
      (!walk->found || ComesBefore(member, walk->best, walk->positions))) {
    CopyWord(walk->best, member, kWordSize);
    walk->found = true;
  }
}

void WalkVariants(VariantWalk* walk, int32_t depth) {
  if (depth == walk->positions) {
    TryVariant(walk);
    return;
  }
  const uint8_t own = static_cast<uint8_t>(walk->word[depth]);
  for (uint8_t v = own; v != 0; v = NextVariant(own, v, false)) {
    walk->variant[depth] = static_cast<char>(v);
    // Prefixes under three bytes say little and are not asked about.
    if (depth >= 2) {
      if (!TakeLookUp(walk->budget)) break;
      if (!AnyMayHavePrefix(walk->lexicons, walk->variant, depth + 1)) {
        continue;
      }
    }
    WalkVariants(walk, depth + 1);
  }
  walk->variant[depth] = walk->word[depth];
}

// Accent variants of an all-capitals word (every position) or of its first
// byte only. The word itself was looked up already.
int16_t TryAccentVariants(const char* word, int32_t positions,
                          Lexicon** lexicons, uint32_t options, char* other,
                          int32_t other_size, CheckBudget* budget) {
  if (positions > kWordSize - 1) return kMisspelled;
  VariantWalk walk;
  walk.word = word;
  walk.positions = positions;
  walk.lexicons = lexicons;
  walk.options = options;
  walk.budget = budget;
  walk.found = false;
  CopyWord(walk.variant, word, kWordSize);
  WalkVariants(&walk, 0);
  if (!walk.found) return kMisspelled;
  // Looked up once more for the action and the other word it brings.
  const int16_t action =
      LookUpAll(walk.best, word, lexicons, options, other, other_size);
  return action > 0 ? ActionToResult(action) : kMisspelled;
}

// LookUpOne and LookUpAll, inlined where the checker asks them for every
// word.
[[gnu::always_inline]] inline int16_t FindInOne(const char* form,
                                                const char* case_pattern,
                                                Lexicon* lexicon,
                                                uint32_t options, char* other,
                                                int32_t other_size) {
  const int16_t action =
      Lex_Find(lexicon, form, (options & VELT_OPT_CASE_SENSITIVE) != 0, other,
               other_size);
  if ((action == kActionAutoChangeKeepCase ||
       action == kActionConditionalChangeKeepCase) &&
      other != nullptr) {
    MatchCase(case_pattern, 1, (options & VELT_OPT_ALLOW_ACCENTED_CAPS) != 0,
              other);
  }
  return action;
}

[[gnu::always_inline]] inline int16_t FindInAll(const char* form,
                                                const char* case_pattern,
                                                Lexicon** lexicons,
                                                uint32_t options, char* other,
                                                int32_t other_size) {
  for (Lexicon** lex = lexicons; *lex != nullptr; ++lex) {
    const int16_t action =
        FindInOne(form, case_pattern, *lex, options, other, other_size);
    if (action >= 0) return action;
  }
  return VELT_ERR_WORD_NOT_FOUND;
}

// word has n bytes and the given shape. absent: the word, and its lowered
// form where CaseSensitive asks for that, were just looked up (by
// CheckPlainKnown) and no lexicon has them, so they are not asked again.
[[gnu::always_inline]] inline int16_t CoreCheck(
    const char* word, int32_t n, const WordShape& shape, Lexicon** lexicons,
    uint32_t options, char* other, int32_t other_size, CheckBudget* budget,
    bool absent = false) {
  int16_t action = VELT_ERR_WORD_NOT_FOUND;
  if (!absent) {
    action = FindInAll(word, word, lexicons, options, other, other_size);
    if (action > 0) return ActionToResult(action);
  }
  if ((options & VELT_OPT_CASE_SENSITIVE) != 0) {
    if ((shape.first & CC_UPPER) != 0 && !absent) {
      char lowered[kWordSize];
      if (n < kWordSize) {
        std::memcpy(lowered, word, static_cast<size_t>(n) + 1);
      } else {
        CopyWord(lowered, word, kWordSize);
      }
      lowered[0] = ToLower(lowered[0]);
      action = LookUpAll(lowered, word, lexicons, options, other, other_size);
      if (action > 0) return ActionToResult(action);
    }
    if ((shape.Any() & CC_LOWER) == 0) {
      action = LookUpAll(word, word, lexicons,
                         options & ~VELT_OPT_CASE_SENSITIVE, other, other_size);
      if (action > 0) return ActionToResult(action);
    }
  }
  if ((options & VELT_OPT_ALLOW_ACCENTED_CAPS) != 0) return kMisspelled;
  // A capital in the text may stand for any case and accent of its letter.
  // (The empty word counts as all capitals, as the variant search expects.)
  if (n == 0 || shape.AllUpper()) {
    return TryAccentVariants(word, n, lexicons, options, other, other_size,
                             budget);
  }
  if ((shape.first & CC_UPPER) != 0) {
    return TryAccentVariants(word, 1, lexicons, options, other, other_size,
                             budget);
  }
  return kMisspelled;
}

// CoreCheck of a part cut from the word, whose shape is not known yet.
int16_t CorePartCheck(const char* part, Lexicon** lexicons, uint32_t options,
                      char* other, int32_t other_size, CheckBudget* budget) {
  const int32_t n = Str_Len(part);
  WordShape shape;
  ShapeWord(part, n, &shape);
  return CoreCheck(part, n, shape, lexicons, options, other, other_size,
                   budget);
}

// Reads norm as a run of known words, the longest known prefix first, with
// no backtracking. Returns the last part's result, or -1 when it fails.
int16_t SplitIntoWords(const char* norm, int32_t n, int16_t whole_result,
                       Lexicon** lexicons, uint32_t options, char* other,
                       int32_t other_size, CheckBudget* budget) {
  char part[kWordSize];
  int16_t last = 0;
  int32_t pos = 0;
  while (pos < n) {
    const int32_t rest = n - pos;
    if (rest == 1) return -1;
    const bool first = pos == 0;
    const uint32_t part_options =
        first ? options : (options & ~VELT_OPT_CASE_SENSITIVE);
    int32_t len = rest;
    int16_t r = kMisspelled;
    for (; len >= 2; --len) {
      CopyWord(part, norm + pos, len);
      // The whole word as first part has just been checked the same way.
      r = (first && len == n) ? whole_result
                              : CorePartCheck(part, lexicons, part_options,
                                              other, other_size, budget);
      if ((r & kMisspelled) == 0) break;
    }
    if (len < 2) return -1;
    if (!first && !AllLower(part)) return -1;
    last = r;
    pos += len;
  }
  return last;
}

// Checks norm part by part between hyphens or apostrophes; *split ends on
// the first part that fails, or 0 when none does.
int16_t CheckParts(const char* norm, int16_t whole_result, Lexicon** lexicons,
                   uint32_t options, char* other, int32_t other_size,
                   int32_t* split, CheckBudget* budget) {
  char part[kWordSize];
  const char* p = norm;
  int16_t r = 0;
  for (;;) {
    if (split != nullptr) *split = static_cast<int32_t>(p - norm);
    const char* next = SplitPart(p, options, part);
    // A word without separators is its only part, just checked as a whole.
    r = (p == norm && *next == '\0')
            ? whole_result
            : CorePartCheck(part, lexicons, options, other, other_size, budget);
    if ((r & kMisspelled) != 0) return kMisspelled;
    if (*next == '\0') {
      // Every part passed: a problem found later concerns the whole word.
      if (split != nullptr) *split = 0;
      return r;
    }
    p = next;
  }
}

void CopyOther(char* other, int32_t other_size, const char* src) {
  if (other != nullptr) Str_Copy(other, other_size, src);
}

// The offset of the first alphanumeric byte at or after position.
int32_t WordStart(const char* text, int32_t position) {
  const char* p = text + position;
  while (*p != '\0' && !IsAlnum(*p)) ++p;
  return static_cast<int32_t>(p - text);
}

// The first byte of the word at or after position, or -3.
int32_t WordAfter(const char* text, int32_t position) {
  const int32_t start = WordStart(text, position);
  return text[start] == '\0' ? VELT_ERR_WORD_NOT_FOUND : start;
}

// The doubled word must follow the previous one across blanks only.
bool FollowsAcrossBlanks(const char* text, int32_t cursor, const char* prev) {
  const char last = prev[Str_Len(prev) - 1];
  for (int32_t i = cursor - 1; i >= 0; --i) {
    if (IsSpace(text[i])) continue;
    return text[i] == last;
  }
  return true;
}

}  // namespace

int16_t ActionToResult(int16_t action) {
  switch (action) {
    case kActionAutoChange:
    case kActionAutoChangeKeepCase:
      return VELT_RESULT_AUTO_CHANGE;
    case kActionConditionalChange:
    case kActionConditionalChangeKeepCase:
      return VELT_RESULT_CONDITIONAL_CHANGE;
    case kActionExclude:
      return VELT_RESULT_MISSPELLED;
    default:
      return 0;
  }
}

int HasMixedCase(const char* word) {
  WordShape shape;
  ShapeWord(word, Str_Len(word), &shape);
  return IsMixed(shape) ? 1 : 0;
}

void MatchCase(const char* pattern, int mode, bool accented_caps_allowed,
               char* target) {
  // pattern and target may be the same buffer: read the pattern first.
  const int32_t pattern_len = Str_Len(pattern);
  if (mode == 1) {
    for (int32_t i = 0; target[i] != '\0'; ++i) {
      const char pc = pattern_len == 0  ? '\0'
                      : i < pattern_len ? pattern[i]
                                        : pattern[pattern_len - 1];
      target[i] = IsUpper(pc) ? ToUpper(target[i]) : ToLower(target[i]);
    }
  } else if (HasClass(pattern, CC_LOWER)) {
    if (IsUpper(pattern[0])) target[0] = ToUpper(target[0]);
  } else if (pattern_len >= 2) {
    for (char* t = target; *t != '\0'; ++t) *t = ToUpper(*t);
  }
  if (!accented_caps_allowed) {
    for (char* t = target; *t != '\0'; ++t) {
      const uint8_t base = BaseOf(*t);
      if (IsUpper(*t) && base != 0 && base != static_cast<uint8_t>(*t)) {
        *t = static_cast<char>(base);
      }
    }
  }
}

void RestorePossessive(const char* word, char* other, int32_t other_size) {
  if (other == nullptr || other_size < 1) return;
  const int32_t n = Str_Len(word);
  if (n < 2) return;
  const char before = word[n - 2];
  const char last = word[n - 1];
  const int16_t size =
      static_cast<int16_t>(other_size > INT16_MAX ? INT16_MAX : other_size);
  if (before == '\'' && (last == 's' || last == 'S')) {
    Str_Append(other, size, word + n - 2);
  } else if ((before == 's' || before == 'S') && last == '\'') {
    const int32_t m = Str_Len(other);
    if (m > 0 && (other[m - 1] == 's' || other[m - 1] == 'S')) {
      Str_AppendChar(other, size, '\'');
    } else {
      Str_AppendChar(other, size, '\'');
      Str_AppendChar(other, size, before);
    }
  }
}

uint8_t NextAccentVariant(uint8_t base_letter, uint8_t current) {
  for (int v = current + 1; v <= 0xFF; ++v) {
    if (BaseLetter[v] == base_letter) return static_cast<uint8_t>(v);
  }
  return 0;
}

int16_t LookUpOne(const char* form, const char* case_pattern, Lexicon* lexicon,
                  uint32_t options, char* other, int32_t other_size) {
  return FindInOne(form, case_pattern, lexicon, options, other, other_size);
}

int16_t LookUpAll(const char* form, const char* case_pattern,
                  Lexicon** lexicons, uint32_t options, char* other,
                  int32_t other_size) {
  return FindInAll(form, case_pattern, lexicons, options, other, other_size);
}

int16_t CheckWordCore(const char* word, Lexicon** lexicons, uint32_t options,
                      char* other, int32_t other_size, CheckBudget* budget) {
  if (other_size < 1) other = nullptr;
  CheckBudget own;
  return CorePartCheck(word, lexicons, options, other, other_size,
                       budget != nullptr ? budget : &own);
}

namespace {

// CheckOneWord of a word whose length and shape one scan has told.
[[gnu::always_inline]] inline int16_t CheckShaped(
    const char* word, int32_t length, const WordShape& shape,
    Lexicon** lexicons, uint32_t options, char* other, int32_t other_size,
    int32_t* split, CheckBudget* budget, bool other_holds_word = false,
    bool absent = false) {
  if (other_size < 1) other = nullptr;
  const bool mixed = IsMixed(shape);
  // The word is its own look-up form unless it is cut to 63 bytes or loses
  // a possessive ending; only then is it copied and looked at again.
  const bool strip = (options & VELT_OPT_STRIP_POSSESSIVES) != 0;
  const char* norm = word;
  int32_t n = length;
  WordShape norm_shape = shape;
  char norm_buffer[kWordSize];
  const bool apostrophe = (shape.Any() & WF_APOSTROPHE) != 0;
  if (n > kWordSize - 1 || (strip && apostrophe && n >= 2 &&
                            (word[n - 1] == '\'' || word[n - 2] == '\''))) {
    n = NormalizeWord(word, options, norm_buffer);
    norm = norm_buffer;
    ShapeWord(norm, n, &norm_shape);
  }
  if (n == 0) return 0;
  if (other != nullptr && !other_holds_word) {
    // A word is a few bytes: a plain loop beats a library call.
    const int32_t copied = length < other_size - 1 ? length : other_size - 1;
    for (int32_t i = 0; i < copied; ++i) other[i] = word[i];
    other[copied] = '\0';
  }
  if (split != nullptr) *split = 0;

  const uint16_t any = norm_shape.Any();
  constexpr uint32_t kIgnoring =
      VELT_OPT_IGNORE_CAPPED_WORDS | VELT_OPT_IGNORE_MIXED_CASE |
      VELT_OPT_IGNORE_MIXED_DIGITS | VELT_OPT_IGNORE_ALL_CAPS_WORDS |
      VELT_OPT_IGNORE_NON_ALPHA_WORDS | VELT_OPT_IGNORE_DOMAIN_NAMES;
  if ((options & kIgnoring) != 0) {
    if ((options & VELT_OPT_IGNORE_CAPPED_WORDS) != 0 &&
        (norm_shape.first & CC_UPPER) != 0) {
      return 0;
    }
    if ((options & VELT_OPT_IGNORE_MIXED_CASE) != 0 && mixed) return 0;
    if ((options & VELT_OPT_IGNORE_MIXED_DIGITS) != 0 &&
        (any & CC_DIGIT) != 0) {
      return 0;
    }
    if ((options & VELT_OPT_IGNORE_ALL_CAPS_WORDS) != 0 &&
        norm_shape.AllUpper()) {
      return 0;
    }
    if ((options & VELT_OPT_IGNORE_NON_ALPHA_WORDS) != 0 &&
        (any & CC_LETTER) == 0) {
      return 0;
    }
    if ((options & VELT_OPT_IGNORE_DOMAIN_NAMES) != 0 && (any & WF_DOT) != 0 &&
        HasAdjacentAlnum(norm)) {
      return 0;
    }
  }

  int16_t result = 0;
  if ((options & VELT_OPT_LOOK_UP_WORDS) != 0) {
    // A word CheckPlainKnown looked up is its own look-up form.
    const int16_t whole = CoreCheck(norm, n, norm_shape, lexicons, options,
                                    other, other_size, budget, absent);
    int16_t split_result = -1;
    // Parts exist only where the word has a separator the options split at.
    const uint16_t separators =
        ((options & VELT_OPT_SPLIT_HYPHENATED_WORDS) != 0 ? WF_HYPHEN : 0) |
        ((options & VELT_OPT_SPLIT_CONTRACTED_WORDS) != 0 ? WF_APOSTROPHE : 0);
    if ((whole & kMisspelled) == 0) {
      result = whole;
    } else if ((options & VELT_OPT_SPLIT_WORDS) != 0 &&
               (split_result = SplitIntoWords(norm, n, whole, lexicons, options,
                                              other, other_size, budget)) >=
                   0) {
      result = split_result;
    } else if ((any & separators) != 0) {
      result = CheckParts(norm, whole, lexicons, options, other, other_size,
                          split, budget);
    } else {
      result = kMisspelled;
    }
  }

  if ((options & VELT_OPT_REPORT_MIXED_CASE) != 0 && mixed) {
    result |= VELT_RESULT_MIXED_CASE;
    if (other != nullptr) {
      for (char* o = other; *o != '\0'; ++o) *o = ToLower(*o);
      if ((norm_shape.first & CC_UPPER) != 0) other[0] = ToUpper(other[0]);
    }
  }
  if ((result & kMisspelled) != 0 &&
      (options & VELT_OPT_REPORT_MIXED_DIGITS) != 0 && (any & CC_DIGIT) != 0) {
    result |= VELT_RESULT_MIXED_DIGITS;
  }
  constexpr uint32_t kCapitalization =
      VELT_OPT_CASE_SENSITIVE | VELT_OPT_REPORT_CAPITALIZATION;
  if ((options & kCapitalization) == kCapitalization &&
      (result & kMisspelled) != 0 && (norm_shape.first & CC_LOWER) != 0) {
    char capitalised[kWordSize];
    char capitals[kWordSize];
    CopyWord(capitalised, norm, kWordSize);
    capitalised[0] = ToUpper(capitalised[0]);
    CopyWord(capitals, norm, kWordSize);
    for (char* c = capitals; *c != '\0'; ++c) *c = ToUpper(*c);
    if (LookUpAll(capitalised, capitalised, lexicons, options, nullptr, 0) >=
        0) {
      CopyOther(other, other_size, capitalised);
      result |= VELT_RESULT_CAPITALIZATION;
    } else if (LookUpAll(capitals, capitals, lexicons, options, nullptr, 0) >=
               0) {
      CopyOther(other, other_size, capitals);
      result |= VELT_RESULT_CAPITALIZATION;
    }
  }
  if ((options & VELT_OPT_ALLOW_ACCENTED_CAPS) == 0 &&
      (result & kMisspelled) == 0 && (any & WF_ACCENTED_CAPITAL) != 0) {
    result |= kMisspelled;
    if (other != nullptr) MatchCase(other, 0, false, other);
  }
  // Only a word ending in 's or s' has an ending to put back.
  if (strip && apostrophe && other != nullptr && length >= 2 &&
      (word[length - 2] == '\'' || word[length - 1] == '\'')) {
    RestorePossessive(word, other, other_size);
  }
  return result;
}

// FindInAll for a form of known length; where padded, its buffer holds
// kPaddedWordBytes bytes, zero after the form, and a compressed lexicon is
// asked directly with them.
[[gnu::always_inline]] inline int16_t FindSizedInAll(
    const char* form, int32_t length, bool padded, const char* case_pattern,
    Lexicon** lexicons, uint32_t options, char* other, int32_t other_size) {
  const bool case_sensitive = (options & VELT_OPT_CASE_SENSITIVE) != 0;
  for (Lexicon** lex = lexicons; *lex != nullptr; ++lex) {
    Lexicon* lexicon = *lex;
    int16_t action;
    if (padded && lexicon->kind == kLexCompressed &&
        lexicon->ops == &kCmpLexOps) {
      // Its answers are found or not, with no other word.
      action = CmpLex_FindPadded(lexicon->state, form, length, case_sensitive);
    } else {
      action =
          FindInOne(form, case_pattern, lexicon, options, other, other_size);
    }
    if (action >= 0) return action;
  }
  return VELT_ERR_WORD_NOT_FOUND;
}

// Settles the commonest case, a word of letters in lower case or with one
// capital in front that a lexicon knows, with only its look-ups; -1 when
// the word needs CheckShaped, with *absent set when no lexicon had any
// form it looked up. No rule but the look-up can apply to such a word,
// which IsPlainWord makes sure of. padded: word's buffer holds
// kPaddedWordBytes bytes, zero after the word.
[[gnu::always_inline]] inline int16_t CheckPlainKnown(
    const char* word, int32_t length, bool padded, const WordShape& shape,
    Lexicon** lexicons, uint32_t options, char* other, int32_t other_size,
    bool other_holds_word, bool* absent) {
  if (other != nullptr && !other_holds_word) {
    const int32_t copied = length < other_size - 1 ? length : other_size - 1;
    for (int32_t i = 0; i < copied; ++i) other[i] = word[i];
    other[copied] = '\0';
  }
  int16_t action = FindSizedInAll(word, length, padded, word, lexicons, options,
                                  other, other_size);
  if (action <= 0 && (shape.first & CC_UPPER) != 0 &&
      (options & VELT_OPT_CASE_SENSITIVE) != 0) {
    char lowered[kWordSize];
    // A padded word is copied as whole lanes, its padding with it.
    if (padded && length < kPaddedWordBytes) {
      std::memcpy(lowered, word, kPaddedWordBytes);
    } else {
      std::memcpy(lowered, word, static_cast<size_t>(length) + 1);
    }
    lowered[0] = ToLower(lowered[0]);
    action =
        FindSizedInAll(lowered, length, padded && length < kPaddedWordBytes,
                       word, lexicons, options, other, other_size);
  }
  if (action <= 0) {
    *absent = action < 0;
    return -1;
  }
  const int16_t result = ActionToResult(action);
  return (result & kMisspelled) != 0 ? -1 : result;
}

// Whether CheckPlainKnown may decide the word: letters only, the first one
// perhaps a capital, and no option that would accept or report it before
// or after the look-up.
[[gnu::always_inline]] inline bool IsPlainWord(const WordShape& shape,
                                               int32_t length,
                                               uint32_t options) {
  constexpr uint16_t kLowerLetter =
      CC_LETTER | CC_LOWER | CC_VOWEL | WF_IN_WORD | WF_NOT_UPPER;
  if ((shape.rest_any & ~kLowerLetter) != 0 || length > kWordSize - 1 ||
      (shape.first & CC_LETTER) == 0 ||
      (options & VELT_OPT_LOOK_UP_WORDS) == 0) {
    return false;
  }
  if ((shape.first & CC_UPPER) == 0) return true;
  if ((options & VELT_OPT_IGNORE_CAPPED_WORDS) != 0) return false;
  if (length == 1 && (options & VELT_OPT_IGNORE_ALL_CAPS_WORDS) != 0) {
    return false;
  }
  return (shape.first & WF_ACCENTED_CAPITAL) == 0 ||
         (options & VELT_OPT_ALLOW_ACCENTED_CAPS) != 0;
}

}  // namespace

int16_t CheckOneWord(const char* word, Lexicon** lexicons, uint32_t options,
                     char* other, int32_t other_size, int32_t* split,
                     CheckBudget* budget) {
  const int32_t length = Str_Len(word);
  WordShape shape;
  ShapeWord(word, length, &shape);
  CheckBudget own;
  return CheckShaped(word, length, shape, lexicons, options, other, other_size,
                     split, budget != nullptr ? budget : &own);
}

namespace {

// CheckText with a word buffer of at least one byte and a text; inline, so
// that VELT_CheckWord's own buffer and cursor become constants in its copy.
[[gnu::always_inline]] inline int16_t WalkText(
    const char* text, Lexicon** lexicons, uint32_t options, int32_t* cursor,
    char* word, int32_t word_size, bool padded, char* other, int32_t other_size,
    CheckBudget* budget) {
  if (other_size < 1) other = nullptr;
  if (*cursor < 0) return VELT_RESULT_END_OF_BLOCK;
  const bool doubled = (options & VELT_OPT_REPORT_DOUBLED_WORDS) != 0;
  const bool case_sensitive = (options & VELT_OPT_CASE_SENSITIVE) != 0;

  // The cursor moves to the first byte of the word it examines, so that a
  // reported word can be replaced or deleted right at the cursor.
  // Where the other word has room for any word scanned, the scan copies
  // each word there too, as the checker would before its look-ups.
  char* const echo =
      other != nullptr && other_size >= word_size ? other : nullptr;
  WordShape shape;
  int32_t start = 0;
  int32_t length =
      ScanWord(text, *cursor, word, word_size, &start, &shape, echo);
  if (length < 0) return VELT_RESULT_END_OF_BLOCK;
  *cursor = start;
  char prev[kWordSize];
  prev[0] = '\0';
  if (doubled) GetPrevWord(text, *cursor, prev, kWordSize);

  for (;;) {
    int32_t split = 0;
    // Without a budget for the whole call, each word examined has its own.
    CheckBudget step;
    int16_t r = -1;
    const bool plain = IsPlainWord(shape, length, options);
    bool absent = false;
    if (plain) {
      r = CheckPlainKnown(word, length, padded, shape, lexicons, options, other,
                          other_size, echo != nullptr, &absent);
    }
    // A look-up may have written the other word: the full check then
    // starts from a fresh copy.
    if (r < 0) {
      r = CheckShaped(word, length, shape, lexicons, options, other, other_size,
                      &split, budget != nullptr ? budget : &step,
                      echo != nullptr && !plain, absent);
    }
    if (doubled && prev[0] != '\0') {
      const int same = case_sensitive ? Str_Compare(word, prev)
                                      : Str_CompareNoCase(word, prev);
      if (same == 0 && FollowsAcrossBlanks(text, *cursor, prev)) {
        r |= VELT_RESULT_DOUBLED_WORD;
      }
    }
    if ((r & kMisspelled) != 0 &&
        (options & (VELT_OPT_SPLIT_HYPHENATED_WORDS |
                    VELT_OPT_SPLIT_CONTRACTED_WORDS)) != 0 &&
        split > 0) {
      *cursor += split;
      char part[kWordSize];
      SplitPart(word + split, options, part);
      Str_Copy(word, word_size, part);
    }
    if (r != 0) return r;
    if (doubled) CopyWord(prev, word, kWordSize);
    // Most texts end with the word just checked.
    if (text[*cursor + length] == '\0') return VELT_RESULT_END_OF_BLOCK;
    // A 64-byte word buffer holds just what NextWordPos would scan again.
    const int32_t next = word_size == kWordSize
                             ? WordAfter(text, *cursor + length)
                             : NextWordPos(text, *cursor);
    if (next < 0) return VELT_RESULT_END_OF_BLOCK;
    *cursor = next;
    // A shorter word must not leave this one's bytes in the padding.
    if (padded) std::memset(word, 0, kPaddedWordBytes);
    length = ScanWord(text, next, word, word_size, &start, &shape, echo);
    if (length < 0) return VELT_RESULT_END_OF_BLOCK;
  }
}

}  // namespace

int16_t CheckText(const char* text, Lexicon** lexicons, uint32_t options,
                  int32_t* cursor, char* word, int32_t word_size, char* other,
                  int32_t other_size, CheckBudget* budget) {
  char own_word[kWordSize];
  bool padded = false;
  if (word == nullptr || word_size < 1) {
    std::memset(own_word, 0, sizeof own_word);
    word = own_word;
    word_size = kWordSize;
    padded = true;
  }
  if (text == nullptr) return VELT_RESULT_END_OF_BLOCK;
  return WalkText(text, lexicons, options, cursor, word, word_size, padded,
                  other, other_size, budget);
}

int16_t CheckWordText(const char* text, Lexicon** lexicons, uint32_t options,
                      char* other, int32_t other_size, CheckBudget* budget) {
  // Zero, as the padding of the first word scanned into it.
  char word[kWordSize] = {};
  int32_t cursor = 0;
  return WalkText(text, lexicons, options, &cursor, word, kWordSize, true,
                  other, other_size, budget);
}

}  // namespace velt
