// Typographical scoring. Each aligned position earns a credit (100 for the
// same byte) and the score is the average credit per position.
#include "text/typo_score.h"

#include "text/char_class.h"

namespace velt {

// clang-format off
const int8_t KeyTable[26][26] = {
    //        A    B    C    D    E    F    G    H    I    J    K    L    M    N    O    P    Q    R    S    T    U    V    W    X    Y    Z
    /* A */ {100,   0,   5,  15,  40,   0,   0,   0,  20,   0,   0,   0,   0,   0,  40,   0,  40,   0,  20,   0,  20,   0,  20,   0,   0,   0},
    /* B */ {  0, 100,   0,  15,   0,   5,  10,  15,   0,   0,   0,   5,   0,  20,  10,  20,   5,   0,   0,  10,   0,  20,   0,   0,   0,   0},
    /* C */ {  5,   0, 100,  20,  20,  10,   0,   0,   0,   0,  20,   0,   0,   0,  10,   0,  20,   0,  10,   0,   0,  20,   0,  20,   0,  20},
    /* D */ { 15,  15,  20, 100,  10,  20,   0,   0,   0,   0,   0,   5,   0,   0,   5,   5,   5,   5,  20,  20,   0,   0,   5,  10,   0,   0},
    /* E */ { 40,   0,  20,  10, 100,   0,   0,   0,  20,   0,   0,   0,   0,   0,  40,   0,   0,  20,  10,   5,  20,   0,  20,   0,   5,   0},
    /* F */ {  0,   5,  10,  20,   0, 100,  20,   0,   5,   0,   0,   0,   0,   0,   0,   5,   0,  10,  10,  10,   0,  30,   0,   0,   0,   0},
    /* G */ {  0,  10,   0,   0,   0,  20, 100,  20,   0,  20,   0,   0,   0,   0,   0,   0,   5,   5,   0,  10,   0,  10,   0,   0,   5,   0},
    /* H */ {  0,  15,   0,   0,   0,   0,  20, 100,   0,  20,  20,  10,   0,  10,   0,   0,   0,   0,   0,   0,   5,   0,   0,   0,  10,   0},
    /* I */ { 20,   0,   0,   0,  20,   5,   0,   0, 100,  25,  10,  25,   0,   0,  40,   0,   0,   0,   0,   5,  40,   0,   0,   0,   0,   0},
    /* J */ {  0,   0,   0,   0,   0,   0,  20,  20,  25, 100,  20,   0,  10,  10,   0,   0,   0,   0,   0,   0,  10,   0,   0,   0,   0,   0},
    /* K */ {  0,   0,  20,   0,   0,   0,   0,  20,  10,  20, 100,  30,  10,   0,   5,   0,  20,   0,   0,   0,   0,   0,   0,   0,   0,   0},
    /* L */ {  0,   5,   0,   5,   0,   0,   0,  10,  25,   0,  30, 100,   0,   0,   5,   0,   0,   5,   0,  20,   0,   0,   0,   0,   0,   0},
    /* M */ {  0,   0,   0,   0,   0,   0,   0,   0,   0,  10,  10,   0, 100,  60,   0,   0,   0,   0,   0,   0,   0,   0,  10,   0,   0,   0},
    /* N */ {  0,  20,   0,   0,   0,   0,   0,  10,   0,  10,   0,   0,  60, 100,   0,   0,   0,   0,   0,   0,  20,   0,   0,   0,   0,   0},
    /* O */ { 40,  10,  10,   5,  40,   0,   0,   0,  40,   0,   5,   0,   0,   0, 100,  30,  20,   0,   0,   0,  20,   0,  10,   0,   0,   0},
    /* P */ {  0,  20,   0,   5,   0,   5,   0,   0,   0,   0,   0,   0,   0,   0,  30, 100,  20,   0,   0,  20,   0,   0,   0,   0,   0,   0},
    /* Q */ { 40,   5,  20,   5,   0,   0,   5,   0,   0,   0,  20,   0,   0,   0,  20,  20, 100,   0,   0,   0,   0,   0,  20,   0,   0,   0},
    /* R */ {  0,   0,   0,   5,  20,  10,   5,   0,   0,   0,   0,   5,   0,   0,   0,   0,   0, 100,   0,  20,   0,   0,   0,   0,   0,   0},
    /* S */ { 20,   0,  10,  20,  10,  10,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0, 100,   0,   0,   0,  10,  20,   0,  25},
    /* T */ {  0,  10,  20,   5,  10,  10,   0,   0,   5,   0,   0,  20,   0,   0,   0,  20,   0,  20,   0, 100,   0,   0,   0,   0,  20,   0},
    /* U */ { 20,   0,   0,   0,  20,   0,   0,   5,  40,  10,   0,   0,   0,  20,  20,   0,   0,   0,   0,   0, 100,  20,  10,   0,  20,   0},
    /* V */ {  0,  20,  20,   0,   0,  30,  10,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  20, 100,  20,   0,  10,   0},
    /* W */ { 20,   0,   0,   5,  20,   0,   0,   0,   0,   0,   0,   0,  10,   0,  10,   0,  20,   0,  10,   0,  10,  20, 100,   0,   0,   0},
    /* X */ {  0,   0,  20,  10,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  20,   0,   0,   0,   0, 100,   0,  20},
    /* Y */ {  0,   0,   0,   0,   5,   0,   5,  10,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  20,  20,  10,   0,   0, 100,   0},
    /* Z */ {  0,   0,  20,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,  25,   0,   0,   0,   0,  20,   0, 100},
};
// clang-format on

namespace {

constexpr int32_t kMatch = 100;
constexpr int32_t kCaseSlip = 95;    // same letter, other case
constexpr int32_t kAccentSlip = 90;  // same base, other accent (or symbol)
constexpr int32_t kSwap = 120;       // two exchanged bytes, for two positions
constexpr int32_t kExtra = 50;       // a byte only one side has

// Credit for two different bytes with the same base letter (or both without
// one). A pair that differs in accent earns the accent credit even when the
// case differs too: adding both credits would rate it above an exact match.
inline int32_t SameBaseCredit(uint8_t x, uint8_t y) {
  const uint8_t cx = CharClass[x];
  const uint8_t cy = CharClass[y];
  const uint8_t lx = (cx & CC_UPPER) ? static_cast<uint8_t>(x + 0x20) : x;
  const uint8_t ly = (cy & CC_UPPER) ? static_cast<uint8_t>(y + 0x20) : y;
  if (lx != ly) return kAccentSlip;
  if (((cx ^ cy) & CC_LOWER) != 0) return kCaseSlip;
  return 0;
}

// The walk shared by both entry points. With kBounded, after every step
// that earns less than an exact match it checks whether the bytes left could
// still lift the score above floor, and gives up with 0 when they cannot.
//
// Why that is safe: from any point of the walk, each remaining step either
// pairs a byte of each string (at most 100 per position: 100, 95, 90, the
// table's at most 60, or 120 for the two positions of a swap) or takes one
// byte of one string alone (50, also for the bytes left over at the end). With
// rw and rc bytes left and p of them paired, the rest adds at most
// 100 p + 50 (rw + rc - 2 p) = 50 (rw + rc) to sum and exactly
// rw + rc - p >= max(rw, rc) to n. So the final sum / n is at most
// (sum + 50 (rw + rc)) / (n + max(rw, rc)), and the truncated score is at
// most floor when that fraction is below floor + 1. A match step changes
// neither side of the fraction, so only the other steps need the check.
//
// With a trail, the state after every step but a match is kept together
// with the last candidate byte that the step looked at. A candidate that
// begins with the same bytes as the previous one walks exactly as that one
// did for as long as the steps look only at those bytes, so it starts from
// the last such state. Early exits skipped that way are only missed chances
// to stop. A match changes neither side of the early-exit test, so a walk
// that starts before a stretch of matches instead of after it gives up at
// the same steps.
//
// With kPrefix, only the bytes before c_end are known to be the candidate's:
// the walk stops before the first step that would read another and stores
// where it stands.
template <bool kBounded, bool kTrail, bool kPrefix = false>
inline int16_t Score(const uint8_t* w, const uint8_t* w_end, const uint8_t* c,
                     const uint8_t* c_end, int32_t floor, int32_t shared,
                     TypoTrail* trail, TypoState* state = nullptr) {
  if (*w == 0) return 0;
  const uint8_t* const word = w;
  const uint8_t* const candidate = c;
  int32_t sum = 0;
  int32_t n = 0;
  if (kPrefix) {
    w += state->wordOffset;
    c += state->candidateOffset;
    sum = state->sum;
    n = state->n;
  }
  int32_t read_up_to = -1;  // the last candidate byte the steps looked at
  if (kTrail) {
    // Each step has read at least as far as the one before it, and a
    // candidate mostly shares all but the last few steps' bytes.
    int32_t kept = trail->count;
    while (kept > 0 && trail->steps[kept - 1].readUpTo >= shared) --kept;
    trail->count = kept;
    if (kept > 0) {
      const TypoTrail::Step& at = trail->steps[kept - 1];
      w += at.wordOffset;
      c += at.candidateOffset;
      sum = at.sum;
      n = at.n;
      read_up_to = at.readUpTo;
    }
  }
  auto hopeless = [&]() {
    return TypoScoreHopeless(sum, n, static_cast<int32_t>(w_end - w),
                             static_cast<int32_t>(c_end - c), floor);
  };
  auto record = [&](int32_t last_read) {
    if (!kTrail || trail->count >= TypoTrail::kMaxSteps) return;
    if (last_read > read_up_to) read_up_to = last_read;
    TypoTrail::Step& at = trail->steps[trail->count++];
    at.readUpTo = static_cast<int16_t>(read_up_to);
    at.wordOffset = static_cast<int16_t>(w - word);
    at.candidateOffset = static_cast<int16_t>(c - candidate);
    at.sum = static_cast<int16_t>(sum);
    at.n = static_cast<int16_t>(n);
  };
  auto give_up = [&]() -> int16_t {
    if (kTrail) trail->stopped = true;
    return 0;
  };
  if (kTrail) trail->stopped = false;
  if (kBounded && hopeless()) return give_up();
  // With kPrefix the end of the known bytes is tested before the byte
  // there is read: it need not be the candidate's.
  while (*w != 0 && (!kPrefix || c < c_end) && *c != 0) {
    const uint8_t x = *w;
    const uint8_t y = *c;
    const int32_t at_byte = static_cast<int32_t>(c - candidate);
    if (x == y) {
      sum += kMatch;
      ++w;
      ++c;
      ++n;
      continue;
    }
    const uint8_t bx = BaseLetter[x];
    const uint8_t by = BaseLetter[y];
    if (bx == by) {
      sum += SameBaseCredit(x, y);
      ++w;
      ++c;
      ++n;
      record(at_byte);
    } else {
      if (kPrefix && c + 1 >= c_end) break;
      // At the end of a string the next byte is its NUL, whose base is 0.
      const uint8_t x1 = BaseLetter[w[1]];
      const uint8_t y1 = BaseLetter[c[1]];
      if (x1 != 0 && y1 != 0 && by == x1 && y1 == bx) {
        sum += kSwap;
        w += 2;
        c += 2;
        n += 2;
      } else if (x1 != 0 && by == x1) {
        sum += kExtra;
        ++w;
        ++n;
      } else if (y1 != 0 && bx == y1) {
        sum += kExtra;
        ++c;
        ++n;
      } else {
        if ((CharClass[x] & CharClass[y] & CC_LETTER) != 0 && bx != 0 &&
            by != 0) {
          sum += KeyTable[bx - 'A'][by - 'A'];
        }
        ++w;
        ++c;
        ++n;
      }
      record(at_byte + 1);
    }
    if (kBounded && hopeless()) return give_up();
  }
  if (kPrefix) {
    *state = TypoState{static_cast<int32_t>(w - word),
                       static_cast<int32_t>(c - candidate), sum, n};
    return 0;
  }
  if (sum <= 0) return 0;
  while (*w != 0) {
    sum += kExtra;
    ++w;
    ++n;
  }
  while (*c != 0) {
    sum += kExtra;
    ++c;
    ++n;
  }
  return static_cast<int16_t>(sum / n);
}

}  // namespace

int16_t TypoScore(const char* word, const char* candidate) {
  const uint8_t* w = reinterpret_cast<const uint8_t*>(word);
  const uint8_t* c = reinterpret_cast<const uint8_t*>(candidate);
  return Score<false, false>(w, nullptr, c, nullptr, 0, 0, nullptr);
}

int16_t TypoScoreAbove(const char* word, int32_t word_length,
                       const char* candidate, int32_t candidate_length,
                       int32_t floor) {
  const uint8_t* w = reinterpret_cast<const uint8_t*>(word);
  const uint8_t* c = reinterpret_cast<const uint8_t*>(candidate);
  if (floor < 0) floor = 0;
  return Score<true, false>(w, w + word_length, c, c + candidate_length, floor,
                            0, nullptr);
}

int16_t TypoScoreAfter(const char* word, int32_t word_length,
                       const char* candidate, int32_t candidate_length,
                       int32_t floor, int32_t shared, TypoTrail* trail) {
  const uint8_t* w = reinterpret_cast<const uint8_t*>(word);
  const uint8_t* c = reinterpret_cast<const uint8_t*>(candidate);
  if (floor < 0) floor = 0;
  return Score<true, true>(w, w + word_length, c, c + candidate_length, floor,
                           shared, trail);
}

void TypoScorePrefix(const char* word, const char* prefix,
                     int32_t prefix_length, TypoState* state) {
  const uint8_t* w = reinterpret_cast<const uint8_t*>(word);
  const uint8_t* c = reinterpret_cast<const uint8_t*>(prefix);
  Score<false, false, true>(w, nullptr, c, c + prefix_length, 0, 0, nullptr,
                            state);
}

}  // namespace velt
