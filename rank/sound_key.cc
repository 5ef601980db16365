// Sound-alike keys: consonant sounds in order, vowels only at the start, in
// the manner of the classic Metaphone rules for English.
#include "rank/sound_key.h"

#include <cstddef>
#include <cstring>

#include "rank/rank_text.h"

namespace velt {

namespace {

// Reduces a word to a short string of consonant codes, so that spellings that sound alike compare
// equal. SoundKeyInto first copies the plain letters into a local array, settles silent or special
// openings, then walks the rest with a few letters of lookahead, adding codes to a bounded buffer.
// SoundKey wraps it for callers that want a string.
constexpr size_t kMaxKey = kMaxSoundKey;

bool IsVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool IsFrontVowel(char c) { return c == 'e' || c == 'i' || c == 'y'; }

// A bounded buffer: the keys of a whole dictionary are made at load time,
// so nothing here allocates.
struct KeyBuffer {
  char text[kMaxKey];
  size_t size = 0;
  void push_back(char c) {
    // Codes beyond the limit are dropped. The loop's own size test is not enough, because 'x' adds
    // two: at size 30 the K fits and the S is lost.
    if (size < kMaxKey) text[size++] = c;
  }
};

}  // namespace

size_t SoundKeyInto(std::string_view word, char* out) {
  // Letters only, unaccented and lower case (the first 63 of them).
  char w[64];
  size_t n = 0;
  for (char c : word) {
    const uint8_t base = RankBaseLetter(static_cast<uint8_t>(c));
    if (base != 0 && n < sizeof w - 1) w[n++] = static_cast<char>(base);
  }
  KeyBuffer key;
  size_t i = 0;
  // Starting at 1 skips a silent first letter: "knight" begins at its n and gives "NT", the same
  // as "nite". After "wh" both letters are used up.
  if (n >= 2) {
    const std::string_view head(w, 2);
    if (head == "kn" || head == "gn" || head == "pn" || head == "wr" ||
        head == "ps") {
      i = 1;
    } else if (head == "wh") {
      key.push_back('W');
      i = 2;
    }
  }
  if (i == 0 && n >= 1 && w[0] == 'x') {
    key.push_back('S');
    i = 1;
  }
  // Looking past the end gives NUL, which matches no letter, so the rules below need no length
  // checks.
  auto at = [&](size_t k) { return k < n ? w[k] : '\0'; };
  for (; i < n && key.size < kMaxKey; ++i) {
    const char c = w[i];
    const char next = at(i + 1);
    // A doubled letter sounds once (but "cc" before e/i is "ks").
    if (i > 0 && c == w[i - 1] && !(c == 'c' && IsFrontVowel(next))) continue;
    if (IsVowel(c)) {
      // Any opening vowel becomes the same code, and later vowels vanish, which is why "separate"
      // and "seperate" agree.
      if (i == 0) key.push_back('A');
      continue;
    }
    switch (c) {
      case 'b':
        if (!(i + 1 == n && i > 0 && w[i - 1] == 'm')) key.push_back('B');
        break;
      case 'c':
        if (next == 'h') {
          key.push_back(i > 0 && w[i - 1] == 's' ? 'K' : 'X');
          // The h belongs to this sound, so it is stepped over here and not seen by its own case.
          ++i;
        } else if (IsFrontVowel(next)) {
          // After s the soft c adds nothing, since the s has already given S: "science" and
          // "sience" both become "SNS".
          if (!(i > 0 && w[i - 1] == 's')) key.push_back('S');
        } else {
          key.push_back('K');
        }
        break;
      case 'd':
        if (next == 'g' && IsFrontVowel(at(i + 2))) {
          key.push_back('J');
          // Skips the g, which would otherwise add a second J: "edge" becomes "AJ".
          i += 1;
        } else {
          key.push_back('T');
        }
        break;
      case 'g':
        if (next == 'h' && !IsVowel(at(i + 2))) {
          ++i;  // silent, as in night
        } else if (next == 'n' &&
                   (i + 2 == n || (at(i + 2) == 'e' && at(i + 3) == 'd'))) {
          // silent, as in sign, signed
        } else if (IsFrontVowel(next)) {
          key.push_back('J');
        } else {
          key.push_back('K');
        }
        break;
      case 'h':
        if (IsVowel(next) &&
            !(i > 0 && (w[i - 1] == 'c' || w[i - 1] == 's' || w[i - 1] == 'p' ||
                        w[i - 1] == 't' || w[i - 1] == 'g'))) {
          key.push_back('H');
        }
        break;
      case 'k':
        if (!(i > 0 && w[i - 1] == 'c')) key.push_back('K');
        break;
      case 'p':
        if (next == 'h') {
          key.push_back('F');
          ++i;
        } else {
          key.push_back('P');
        }
        break;
      case 'q':
        key.push_back('K');
        break;
      case 's':
        if (next == 'h') {
          key.push_back('X');
          ++i;
        } else if (next == 'i' && (at(i + 2) == 'o' || at(i + 2) == 'a')) {
          key.push_back('X');
        } else {
          key.push_back('S');
        }
        break;
      case 't':
        if (next == 'h') {
          // The digit stands for the th sound and keeps it apart from T, so "the" gives "0" but
          // "teh" gives "T".
          key.push_back('0');
          ++i;
        } else if (next == 'i' && (at(i + 2) == 'o' || at(i + 2) == 'a')) {
          key.push_back('X');
        } else if (!(next == 'c' && at(i + 2) == 'h')) {
          key.push_back('T');
        }
        break;
      case 'v':
        key.push_back('F');
        break;
      case 'w':
      case 'y':
        if (IsVowel(next)) key.push_back(c == 'w' ? 'W' : 'Y');
        break;
      case 'x':
        key.push_back('K');
        key.push_back('S');
        break;
      case 'z':
        key.push_back('S');
        break;
      default:  // f j l m n r
        key.push_back(static_cast<char>(c - 'a' + 'A'));
        break;
    }
  }
  // No NUL is written; the returned length is the only mark of the end.
  std::memcpy(out, key.text, key.size);
  return key.size;
}

std::string SoundKey(std::string_view word) {
  char key[kMaxSoundKey];
  return std::string(key, SoundKeyInto(word, key));
}

}  // namespace velt
