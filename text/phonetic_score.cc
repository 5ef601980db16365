// Phonetic codes and the phonetic scorer. The code generator feeds a sink one
// character at a time, so the scorer can stop at the first character that
// separates a candidate from the word without building the candidate's code.
#include "text/phonetic_score.h"

#include <cstdint>
#include <cstring>

#include "text/char_class.h"
#include "text/typo_score.h"

namespace velt {

namespace {

constexpr int kMaxCode = kPhoneticCodeSize - 1;
constexpr int kMaxWord = 63;  // the scorer reads words as 64-byte copies

// The bytes a code is built from: the word's bytes up to its NUL or the
// limit, optionally lower-cased, and NUL beyond them (so look-ahead past the
// end is safe). The end is found lazily: a candidate is usually rejected
// after its first few bytes, so scanning all of it first would be wasted.
class CodeInput {
 public:
  CodeInput(const char* s, int32_t limit, bool lower)
      : s_(reinterpret_cast<const uint8_t*>(s)), limit_(limit), lower_(lower) {}
  uint8_t operator[](int32_t i) {
    if (i < 0) return 0;
    while (scanned_ <= i) {
      if (scanned_ >= limit_ || s_[scanned_] == 0) {
        limit_ = scanned_;
        return 0;
      }
      ++scanned_;
    }
    const uint8_t c = s_[i];
    return (lower_ && (CharClass[c] & CC_UPPER) != 0)
               ? static_cast<uint8_t>(c + 0x20)
               : c;
  }

 private:
  const uint8_t* s_;
  int32_t limit_;        // bytes beyond it read as NUL
  int32_t scanned_ = 0;  // bytes before it are known not to be NUL
  bool lower_;
};

inline bool IsVowel(uint8_t c) { return (CharClass[c] & CC_VOWEL) != 0; }
// The sets the rules test against, spelled out: this runs for every
// lexicon entry a search visits.
inline bool IsEIOU(uint8_t c) {
  return c == 'e' || c == 'i' || c == 'o' || c == 'u';
}
inline bool IsIEY(uint8_t c) { return c == 'i' || c == 'e' || c == 'y'; }

// Runs the code rules over the input; Sink::Put(char) returns false to stop.
template <typename Sink>
class CodeGenerator {
 public:
  CodeGenerator(CodeInput* in, Sink* sink) : in_(*in), sink_(sink) {}

  void Run() {
    int32_t i = FirstCharacter();
    while (!stopped_ && in_[i] != 0) {
      const uint8_t c = in_[i];
      if (c == in_[i + 1]) {
        if (c == 'c') {
          Put('K');
          Put('K');
          i += 2;
        } else if (c == 'g') {
          Put('K');
          i += 2;
        } else {
          i += 1;
        }
        if (stopped_ || in_[i] == 0) break;
      }
      i = ByByte(i);
    }
  }

 private:
  void Put(char c) {
    if (!stopped_ && !sink_->Put(c)) stopped_ = true;
  }

  int32_t FirstCharacter() {
    const uint8_t c0 = in_[0];
    const uint8_t c1 = in_[1];
    if (c0 == 'a') {
      if (c1 == 'e') {
        Put('E');
        return 2;
      }
      Put('A');
      return 1;
    }
    if (IsEIOU(c0)) {
      Put(static_cast<char>(c0 - 0x20));
      return 1;
    }
    if ((c0 == 'g' || c0 == 'k' || c0 == 'p') && c1 == 'n') {
      Put('N');
      return 2;
    }
    if (c0 == 'w' && c1 == 'r') {
      Put('R');
      if (in_[3] == 'h') {
        Put('H');
        return 4;
      }
      return 2;
    }
    if (c0 == 'w' && c1 == 'h') {
      Put('H');
      return 2;
    }
    if (c0 == 'x') {
      Put('S');
      return 1;
    }
    return 0;
  }

  // Applies the rule for the byte at i; returns the position after the bytes
  // it consumed.
  int32_t ByByte(int32_t i) {
    const uint8_t n1 = in_[i + 1];
    const uint8_t n2 = in_[i + 2];
    switch (in_[i]) {
      case 'b':
        Put('B');
        return i + 1;
      case 'c':
        if (n1 == 'i' && n2 == 'a') {
          Put('X');
          return i + 3;
        }
        if (IsIEY(n1)) {
          Put('S');
          return i + 2;
        }
        Put('K');
        return n1 == 'k' ? i + 2 : i + 1;
      case 'd':
        if (n1 == 'g' && IsIEY(n2)) {
          Put('J');
          return i + 3;
        }
        Put('T');
        return i + 1;
      case 'f':
      case 'v':
        Put('F');
        return i + 1;
      case 'g':
        if (n1 == 'h') {
          Put('K');
          return (n2 == 0 || IsVowel(n2)) ? i + 2 : i + 1;
        }
        if (n1 == 'n') {
          Put('N');
          return i + 2;
        }
        if (n1 == 'g') {
          Put('K');
          return i + 2;
        }
        if (IsIEY(n1)) {
          Put('J');
          return i + 2;
        }
        Put('K');
        return i + 1;
      case 'h':
        if (!(IsVowel(in_[i - 1]) && !IsVowel(n1))) Put('H');
        return i + 1;
      case 'j':
        Put('J');
        return i + 1;
      case 'k':
      case 'q':
        Put('K');
        return i + 1;
      case 'l':
        Put('L');
        return i + 1;
      case 'm':
        Put('M');
        return (n1 == 'b' && n2 == 0) ? i + 2 : i + 1;
      case 'n':
        Put('N');
        return i + 1;
      case 'p':
        if (n1 == 'h') {
          Put('F');
          return i + 2;
        }
        Put('P');
        return i + 1;
      case 'r':
        Put('R');
        return i + 1;
      case 's':
        if (n1 == 'h') {
          Put('X');
          return i + 2;
        }
        if (n1 == 'i' && (n2 == 'o' || n2 == 'a')) {
          Put('X');
          return i + 3;
        }
        if (n1 == 'c' && n2 == 'h') {
          Put('S');
          Put('K');
          return i + 3;
        }
        Put('S');
        return i + 1;
      case 't':
        if (n1 == 'h') {
          Put('0');
          return i + 2;
        }
        if ((n1 == 'i' && (n2 == 'o' || n2 == 'a')) ||
            (n1 == 'c' && n2 == 'h')) {
          Put('X');
          return i + 3;
        }
        Put('T');
        return i + 1;
      case 'w':
        if (IsVowel(n1)) Put('W');
        return i + 1;
      case 'x':
        Put('K');
        Put('S');
        return i + 1;
      case 'y':
        if (IsVowel(n1)) Put('Y');
        return i + 1;
      case 'z':
        Put('S');
        return i + 1;
      default:  // vowels and bytes outside b-z
        return i + 1;
    }
  }

  CodeInput& in_;
  Sink* sink_;
  bool stopped_ = false;
};

// Collects the code, at most kMaxCode characters.
class CodeWriter {
 public:
  explicit CodeWriter(char* code) : code_(code) {}
  bool Put(char c) {
    code_[len_++] = c;
    return len_ < kMaxCode;
  }
  void Finish() { code_[len_] = '\0'; }

 private:
  char* code_;
  int len_ = 0;
};

// Compares a code with a reference code as it is generated; stops at the
// first difference or where either code ends.
class CodeMatcher {
 public:
  explicit CodeMatcher(const char* reference) : ref_(reference) {}
  bool Put(char c) {
    if (ref_[pos_] == '\0') return false;  // the reference is a prefix
    if (ref_[pos_] != c) {
      differs_ = true;
      return false;
    }
    ++pos_;
    return true;
  }
  bool differs() const { return differs_; }

 private:
  const char* ref_;
  int pos_ = 0;
  bool differs_ = false;
};

// The code of the word last scored on this thread. A lexicon search scores
// one word against every entry, so the word's code is built once per search.
// Keyed by content (the first kMaxWord bytes, which are all the code depends
// on), so a reused or changed buffer can never yield a stale code. Zero
// initialisation already holds the right code for the empty word.
struct WordCodeCache {
  char word[kMaxWord + 1];
  char code[kPhoneticCodeSize];
};
thread_local WordCodeCache word_code_cache;

const char* CodeOfWord(const char* word) {
  WordCodeCache& cache = word_code_cache;
  if (std::strncmp(word, cache.word, kMaxWord) != 0) {
    int32_t len = 0;
    while (len < kMaxWord && word[len] != '\0') ++len;
    std::memcpy(cache.word, word, static_cast<size_t>(len));
    cache.word[len] = '\0';
    CodeWriter writer(cache.code);
    CodeInput input(word, kMaxWord, /*lower=*/true);
    CodeGenerator<CodeWriter>(&input, &writer).Run();
    writer.Finish();
  }
  return cache.code;
}

}  // namespace

void PhoneticCode(const char* word, char* code) {
  CodeWriter writer(code);
  CodeInput input(word, INT32_MAX, /*lower=*/false);
  CodeGenerator<CodeWriter>(&input, &writer).Run();
  writer.Finish();
}

int16_t PhoneticScore(const char* word, const char* candidate) {
  CodeMatcher matcher(CodeOfWord(word));
  CodeInput input(candidate, kMaxWord, /*lower=*/true);
  CodeGenerator<CodeMatcher>(&input, &matcher).Run();
  if (matcher.differs()) return 0;
  return TypoScore(word, candidate);
}

}  // namespace velt
