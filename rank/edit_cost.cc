// Weighted restricted Damerau-Levenshtein distance for the ranking stage.
#include "rank/edit_cost.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "rank/rank_text.h"

namespace velt {

namespace {

// Sizes the Letters arrays and the distance table alike; at 63 the table is 64 by 64 doubles, 32
// KB of stack.
constexpr size_t kMaxLen = 63;

// The three letter rows of a QWERTY keyboard.
constexpr const char* kRows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

// Expects a lower-case base letter. The letter y counts as a vowel.
bool IsVowelBase(uint8_t base) {
  return base == 'a' || base == 'e' || base == 'i' || base == 'o' ||
         base == 'u' || base == 'y';
}

// A word's bytes with their base letters, worked out once per comparison.
struct Letters {
  uint8_t byte[kMaxLen];
  uint8_t base[kMaxLen];
  // Does not check the length: s must hold at most kMaxLen bytes, which EditCost ensures by
  // cutting both words first.
  explicit Letters(std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) {
      byte[i] = static_cast<uint8_t>(s[i]);
      base[i] = RankBaseLetter(byte[i]);
    }
  }
};

// Identical bytes are free, and bytes that share a base letter cost the accent weight. Otherwise
// the cheapest rule that applies wins: with the default weights u for i is both a neighbouring key
// (1.15) and a vowel (1.05), so it costs 1.05. A base of 0 earns no discount.
double SubstituteCost(const Letters& a, size_t i, const Letters& b, size_t j,
                      const EditWeights& w) {
  if (a.byte[i] == b.byte[j]) return 0;
  const uint8_t ba = a.base[i];
  const uint8_t bb = b.base[j];
  if (ba != 0 && ba == bb) return w.accent;
  double cost = w.substitute;
  if (ba != 0 && bb != 0) {
    if (KeyNeighbours(static_cast<char>(ba), static_cast<char>(bb))) {
      cost = std::min(cost, w.key_neighbour);
    }
    if (IsVowelBase(ba) && IsVowelBase(bb)) cost = std::min(cost, w.vowel);
  }
  return cost;
}

// The cost of s[i] standing alone: cheaper when it doubles a neighbour.
double AloneCost(std::string_view s, size_t i, double plain, double doubled) {
  // Both sides are looked at, so either letter of a pair gets the lower price: in "worrd" each r
  // can be removed for double_remove.
  const bool doubles =
      (i > 0 && s[i - 1] == s[i]) || (i + 1 < s.size() && s[i + 1] == s[i]);
  return doubles ? doubled : plain;
}

}  // namespace

namespace {

using KeyTable = std::array<std::array<bool, 26>, 26>;

// [a - 'a'][b - 'a'] for the 26 letters, made at compile time.
constexpr KeyTable MakeKeyTable() {
  // Starts all false, so pairs from the top and bottom rows, and a letter paired with itself, stay
  // false.
  KeyTable t{};
  for (int ra = 0; ra < 3; ++ra) {
    for (int ca = 0; kRows[ra][ca] != '\0'; ++ca) {
      for (int rb = 0; rb < 3; ++rb) {
        for (int cb = 0; kRows[rb][cb] != '\0'; ++cb) {
          bool near = false;
          if (ra == rb) {
            near = ca - cb == 1 || cb - ca == 1;
          } else if (ra - rb == 1 || rb - ra == 1) {
            // Each lower row is shifted half a key right of the one above.
            const int upper_col = ra < rb ? ca : cb;
            const int lower_col = ra < rb ? cb : ca;
            // For s, column 1 of the middle row, the upper row matches at column 1 (w) and column
            // 2 (e), but not at column 0 (q).
            near = lower_col == upper_col || lower_col + 1 == upper_col;
          }
          // The loops meet each pair in both orders, which makes the table symmetric.
          t[kRows[ra][ca] - 'a'][kRows[rb][cb] - 'a'] = near;
        }
      }
    }
  }
  return t;
}

constexpr KeyTable kKeyTable = MakeKeyTable();

}  // namespace

bool KeyNeighbours(char a, char b) {
  // Keeps both table indexes within 0 to 25; capitals, digits and accented bytes are nobody's
  // neighbour.
  if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return false;
  return kKeyTable[a - 'a'][b - 'a'];
}

double EditCost(std::string_view word, std::string_view candidate,
                const EditWeights& w) {
  word = word.substr(0, std::min(word.size(), kMaxLen));
  candidate = candidate.substr(0, std::min(candidate.size(), kMaxLen));
  const size_t n = word.size();
  const size_t m = candidate.size();
  // d[i][j] is the lowest cost of turning the first i letters of word into the first j of
  // candidate. Rows are filled from the top, so the cells a step builds on are already final.
  double d[kMaxLen + 1][kMaxLen + 1];
  d[0][0] = 0;
  // The borders are pure removals and pure insertions: with the default weights "" to "ab" costs
  // 0.6 + 0.6 = 1.2.
  for (size_t i = 1; i <= n; ++i) {
    d[i][0] = d[i - 1][0] + AloneCost(word, i - 1, w.remove, w.double_remove);
  }
  for (size_t j = 1; j <= m; ++j) {
    d[0][j] =
        d[0][j - 1] + AloneCost(candidate, j - 1, w.insert, w.double_insert);
  }
  const Letters wl(word);
  const Letters cl(candidate);
  for (size_t i = 1; i <= n; ++i) {
    const uint8_t a = wl.byte[i - 1];
    for (size_t j = 1; j <= m; ++j) {
      const uint8_t b = cl.byte[j - 1];
      double best = d[i - 1][j - 1] + SubstituteCost(wl, i - 1, cl, j - 1, w);
      best = std::min(best, d[i - 1][j] + AloneCost(word, i - 1, w.remove,
                                                    w.double_remove));
      best = std::min(best, d[i][j - 1] + AloneCost(candidate, j - 1, w.insert,
                                                    w.double_insert));
      // For "teh" and "the" at i = j = 3, the last two letters are crossed, so the cost is d[1][1]
      // + transpose = 0 + 0.55. Building on the cell two steps back is what keeps the pair from
      // being edited again. Equal letters are left out, as exchanging them changes nothing.
      if (i > 1 && j > 1 && a == static_cast<uint8_t>(candidate[j - 2]) &&
          b == static_cast<uint8_t>(word[i - 2]) && a != b) {
        best = std::min(best, d[i - 2][j - 2] + w.transpose);
      }
      d[i][j] = best;
    }
  }
  return d[n][m];
}

}  // namespace velt
