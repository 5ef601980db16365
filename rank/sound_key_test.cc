// Sound keys: words that sound alike share a key; others do not.
#include "rank/sound_key.h"

#include <gtest/gtest.h>

namespace velt {
namespace {

// Checks the keys by comparison: pairs that sound alike must agree, pairs that do not must differ,
// and a few short inputs have a fixed key. The key text itself is mostly left open, so rules may
// change as long as these pairs hold.
TEST(SoundKey, SoundAlikeSpellingsAgree) {
  const struct {
    const char* a;
    const char* b;
  } kCases[] = {
      {"receive", "recieve"},
      {"physics", "fysics"},
      {"knight", "nite"},
      {"separate", "seperate"},
      {"definitely", "definately"},
      {"accommodate", "acommodate"},
      {"Phone", "fone"},
      {"caf\xE9", "cafe"},
      {"write", "rite"},
      {"science", "sience"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(SoundKey(c.a), SoundKey(c.b)) << c.a << " / " << c.b;
  }
}

// Near misses: "the" and "teh" differ as "0" and "T", "write" and "white" as "RT" and "WT".
TEST(SoundKey, DifferentSoundsDiffer) {
  const struct {
    const char* a;
    const char* b;
  } kCases[] = {
      {"bat", "cat"}, {"the", "teh"},     {"ship", "sip"},
      {"and", "an"},  {"write", "white"},
  };
  for (const auto& c : kCases) {
    EXPECT_NE(SoundKey(c.a), SoundKey(c.b)) << c.a << " / " << c.b;
  }
}

TEST(SoundKey, KeysAreBoundedAndIgnoreNonLetters) {
  EXPECT_EQ("", SoundKey(""));
  EXPECT_EQ("", SoundKey("123-'"));
  // The apostrophe is dropped before the rules run, so n and t are neighbours in both.
  EXPECT_EQ(SoundKey("dont"), SoundKey("don't"));
  EXPECT_LE(SoundKey(std::string(300, 'b') + "xtkmrlxtkmrl").size(), 31u);
  EXPECT_EQ("0", SoundKey("the"));
  EXPECT_EQ("A", SoundKey("a"));
}

}  // namespace
}  // namespace velt
