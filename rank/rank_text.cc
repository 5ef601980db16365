// Windows-1252 case and accent rules for the ranking stage.
#include "rank/rank_text.h"

namespace velt {

bool RankIsUpper(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F) return true;
  // 0xD7 is the multiplication sign, which sits among the capital letters; 0xF7, the division
  // sign, does the same among the small ones.
  return c >= 0xC0 && c <= 0xDE && c != 0xD7;
}

bool RankIsLower(uint8_t c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c == 0x9A || c == 0x9C || c == 0x9E || c == 0xFF) return true;
  // Sharp s (0xDF) counts as lower case although RankToUpper leaves it alone. A word of capitals
  // with a sharp s therefore counts as mixed case in RankMatchCase.
  return c >= 0xDF && c != 0xF7;
}

namespace {

constexpr uint8_t LowerOf(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<uint8_t>(c + 16);
  // Y-diaeresis is the one pair with no fixed distance between its cases, so it is mapped by hand
  // here and in RankToUpper.
  if (c == 0x9F) return 0xFF;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 32);
  return c;
}

constexpr uint8_t BaseOf(uint8_t c) {
  // Lowering first lets one table serve both cases: 0xC9 becomes 0xE9, whose index 9 gives 'e'.
  // The NUL in the table falls on 0xF7, which is no letter. Ligatures give their first letter
  // only.
  c = LowerOf(c);
  if (c >= 'a' && c <= 'z') return c;
  // 0xE0..0xFF: a-grave .. y-diaeresis.
  constexpr char kLatin1[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyty";
  if (c >= 0xE0) return static_cast<uint8_t>(kLatin1[c - 0xE0]);
  switch (c) {
    case 0x9A:
      return 's';
    case 0x9C:
      return 'o';
    case 0x9E:
      return 'z';
    case 0xDF:
      return 's';
    default:
      return 0;
  }
}

constexpr std::array<uint8_t, 256> MakeBaseLetters() {
  std::array<uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = BaseOf(static_cast<uint8_t>(c));
  return table;
}

}  // namespace

// The extern declaration in rank_text.h gives this constant external linkage; without it a
// constexpr variable would be private to this file and users of RankBaseLetter would not link.
constexpr std::array<uint8_t, 256> kRankBaseLetters = MakeBaseLetters();

uint8_t RankToLower(uint8_t c) { return LowerOf(c); }

uint8_t RankToUpper(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 32);
  if (c == 0x9A || c == 0x9C || c == 0x9E) return static_cast<uint8_t>(c - 16);
  if (c == 0xFF) return 0x9F;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 32);
  return c;  // sharp s has no capital of its own here
}

uint8_t RankBaseLetterOf(uint8_t c) { return BaseOf(c); }

std::string RankLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(RankToLower(static_cast<uint8_t>(c)));
  return out;
}

// Letters are only ever raised, never lowered, so Paris offered for "paris" keeps its capital. A
// single capital such as "I" as the pattern changes no case.
void RankMatchCase(std::string_view pattern, bool accented_caps,
                   std::string* word) {
  bool has_lower = false;
  for (char c : pattern) has_lower |= RankIsLower(static_cast<uint8_t>(c));
  if (has_lower) {
    // A lower-case letter was found, so pattern has at least one byte and pattern[0] is valid.
    if (!word->empty() && RankIsUpper(static_cast<uint8_t>(pattern[0]))) {
      (*word)[0] =
          static_cast<char>(RankToUpper(static_cast<uint8_t>((*word)[0])));
    }
  } else if (pattern.size() >= 2) {
    for (char& c : *word) {
      c = static_cast<char>(RankToUpper(static_cast<uint8_t>(c)));
    }
  }
  if (accented_caps) return;
  for (char& c : *word) {
    const uint8_t b = static_cast<uint8_t>(c);
    const uint8_t base = RankBaseLetter(b);
    // For the pattern "CAFE", "caf\xE9" was first raised to "CAF\xC9" and now becomes "CAFE".
    // Small accented letters are left as they are.
    if (RankIsUpper(b) && b >= 0x80 && base != 0) {
      c = static_cast<char>(RankToUpper(base));
    }
  }
}

}  // namespace velt
