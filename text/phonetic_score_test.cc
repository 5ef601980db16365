// Phonetic codes and the phonetic scorer's filter.
#include "text/phonetic_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "text/typo_score.h"

namespace velt {
namespace {

std::string CodeOf(const char* word) {
  char code[kPhoneticCodeSize];
  std::memset(code, 'x', sizeof code);
  PhoneticCode(word, code);
  return code;
}

struct CodeCase {
  const char* word;
  const char* code;
};

const CodeCase kCodeCases[] = {
    {"knight", "NKHT"},  // gh before a consonant keeps the h
    {"phone", "FN"},
    {"thomas", "0MS"},
    {"egg", "EK"},
    {"school", "SKL"},
    {"", ""},
    {"aesop", "ESP"},  // leading ae
    {"ah", "A"},       // h after a vowel, at the end: silent
    {"aha", "AH"},     // h before a vowel sounds
    {"xray", "SR"},    // leading x; final y silent
    {"gnome", "NM"},
    {"whale", "HL"},
    {"wright", "RKHT"},
    {"wrah", "RH"},       // wr with h as the fourth byte
    {"special", "SPXL"},  // cia
    {"cyst", "SST"},
    {"quick", "KK"},      // ck
    {"succeed", "SKKT"},  // cc, then the doubled e
    {"judge", "JJ"},
    {"lamb", "LM"},  // final mb
    {"lambs", "LMBS"},
    {"ghost", "KST"},  // gh before a vowel
    {"laugh", "LK"},   // gh at the end
    {"sign", "SN"},
    {"gem", "JM"},
    {"nation", "NXN"},
    {"watch", "WX"},  // tch; w before a vowel
    {"yes", "YS"},
    {"box", "BKS"},
    {"zero", "SR"},
    {"mission", "MXN"},  // doubled s, then sio
    {"vase", "FS"},
    {"d\xE9j\xE0", "TJ"},  // accented vowels are skipped
};

TEST(PhoneticCodeTest, CodesFollowTheSoundRules) {
  for (const CodeCase& c : kCodeCases) {
    EXPECT_EQ(CodeOf(c.word), c.code) << c.word;
  }
}

TEST(PhoneticCodeTest, LongWordStopsAtSixtyThreeCharacters) {
  std::string word;
  for (int i = 0; i < 40; ++i) word += "bd";  // B T per pair: 80 characters
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += "BT";
  EXPECT_EQ(CodeOf(word.c_str()), expected.substr(0, 63));
}

TEST(PhoneticScoreTest, AdmitsOnlyCandidatesThatSoundAlike) {
  struct Case {
    const char* word;
    const char* candidate;
    bool admitted;
  };
  const Case kCases[] = {
      {"fone", "phone", true},    // FN and FN
      {"fone", "bone", false},    // FN and BN
      {"fo", "phone", true},      // F is a prefix of FN
      {"phones", "fone", true},   // FN is a prefix of FNS
      {"Fone", "PHONE", true},    // both are lower-cased for the codes
      {"knight", "nit", false},   // NKHT and NT differ at the second
      {"knight", "night", true},  // the silent k leaves NKHT for both
  };
  for (const Case& c : kCases) {
    const int16_t expected =
        c.admitted ? TypoScore(c.word, c.candidate) : int16_t{0};
    EXPECT_EQ(PhoneticScore(c.word, c.candidate), expected)
        << c.word << " / " << c.candidate;
  }
  EXPECT_EQ(PhoneticScore("fone", "phone"), 71);
}

// Reference: the full codes of 64-byte lower-cased copies, compared up to
// the end of the shorter one.
std::string LoweredCode(const char* s) {
  char lowered[64];
  std::strncpy(lowered, s, 63);
  lowered[63] = 0;
  for (char* p = lowered; *p; ++p) {
    const unsigned char u = static_cast<unsigned char>(*p);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDF && u != 0xD7)) {
      *p = static_cast<char>(u + 0x20);
    }
  }
  return CodeOf(lowered);
}

bool CodesAgree(const char* word, const char* candidate) {
  const std::string a = LoweredCode(word);
  const std::string b = LoweredCode(candidate);
  const size_t n = std::min(a.size(), b.size());
  return a.compare(0, n, b, 0, n) == 0;
}

TEST(PhoneticScoreTest, StoppingAtTheFirstDifferenceMatchesFullCodes) {
  const char* kWords[] = {"knight",
                          "night",
                          "Nite",
                          "phone",
                          "fone",
                          "FOAM",
                          "thomas",
                          "tomas",
                          "school",
                          "skool",
                          "egg",
                          "EGGS",
                          "judge",
                          "jug",
                          "wright",
                          "right",
                          "write",
                          "rite",
                          "mission",
                          "MISHUN",
                          "ghost",
                          "gost",
                          "laugh",
                          "laff",
                          "cyst",
                          "sist",
                          "",
                          "a",
                          "ah",
                          "\xC9"
                          "cole",
                          "ecole",
                          "xray",
                          "sray",
                          "whale",
                          "wail"};
  for (const char* w : kWords) {
    for (const char* c : kWords) {
      const int16_t expected = CodesAgree(w, c) ? TypoScore(w, c) : int16_t{0};
      EXPECT_EQ(PhoneticScore(w, c), expected) << w << " / " << c;
    }
  }
}

TEST(PhoneticScoreTest, ReusedWordBufferNeverYieldsAStaleCode) {
  char word[64];
  std::strcpy(word, "fone");
  EXPECT_GT(PhoneticScore(word, "phone"), 0);
  std::strcpy(word, "bone");
  EXPECT_EQ(PhoneticScore(word, "phone"), 0);
  EXPECT_GT(PhoneticScore(word, "bun"), 0);
  std::strcpy(word, "fone");
  EXPECT_GT(PhoneticScore(word, "phone"), 0);
}

TEST(PhoneticScoreTest, CodesDependOnlyOnTheFirstSixtyThreeBytes) {
  // The scorer reads both words as 64-byte copies: what lies beyond byte 63
  // does not reach the codes, but the typographical rank sees it.
  const std::string base(63, 'b');
  const std::string word = base + "t";
  const std::string candidate = base + "k";
  EXPECT_EQ(PhoneticScore(word.c_str(), candidate.c_str()),
            TypoScore(word.c_str(), candidate.c_str()));
  EXPECT_EQ(PhoneticScore(word.c_str(), "d"), 0);
}

}  // namespace
}  // namespace velt
