// The kind dispatch (free slots and missing operations), the action letters
// and the recognition of lexicon files by their first bytes.
#include "lexicon/lexicon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lexicon/temp_lexicon.h"
#include "velt.h"

namespace velt {
namespace {

// Would give any pair of words 50, so the refusal expected of Lex_Suggest below cannot come from a
// missing callback.
int16_t AnyScore(const char*, const char*) { return 50; }

// A free slot, and a kind without an operation, answer -13 and stay as they
// are.
TEST(LexiconDispatchTest, FreeSlotAndMissingOperationsAreUnsupported) {
  // The empty braces leave the operation pointers null, which makes a kind that is in use but
  // offers nothing.
  LexOps no_ops = {};
  // Each entry isolates one reason to refuse: a free kind although its table is filled, no table
  // at all, and a used kind whose table is empty. The lexicon pointer is null throughout, so an
  // operation called by mistake would get no data to work on.
  const Lexicon kLexicons[] = {
      {kLexFree, &kTempLexOps, nullptr},
      {kLexFree, nullptr, nullptr},
      {kLexCompressed, &no_ops, nullptr},
  };
  // Copied by value because the calls take a mutable Lexicon pointer and the array is const.
  for (Lexicon lex : kLexicons) {
    // The text is a marker: if it survives to the last check, the refused Lex_Find and
    // Lex_GetWords wrote nothing into the buffer.
    char buffer[8] = "keep";
    SuggestionList list = {nullptr, 0, 0};
    EXPECT_EQ(Lex_Add(&lex, "w", kActionIgnore, nullptr), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Delete(&lex, "w"), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Clear(&lex), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Close(&lex), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Find(&lex, "w", true, buffer, sizeof buffer),
              VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_GetWords(&lex, buffer, sizeof buffer), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_GetListSize(&lex), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_GetLanguage(&lex), VELT_ERR_UNSUPPORTED);
    EXPECT_EQ(Lex_Suggest(&lex, "w", 0, AnyScore, &list), VELT_ERR_UNSUPPORTED);
    EXPECT_STREQ(buffer, "keep");
  }
}

TEST(LexiconDispatchTest, OnlyTheSixActionLettersAreActions) {
  // The range runs past a byte on both sides. It covers negative codes whose low byte is a letter,
  // such as 'a' - 256 = -159.
  for (int code = -300; code < 300; ++code) {
    // Upper case counts for a and c alone, so 'I' and 'E' must be refused.
    const bool expected = code == 'a' || code == 'A' || code == 'c' ||
                          code == 'C' || code == 'i' || code == 'e';
    EXPECT_EQ(IsLexAction(static_cast<int16_t>(code)), expected) << code;
  }
  // 0x0161 is 353, above the loop's last code of 299. Its low byte is 'a', so a check that
  // narrowed the code to a char would accept it.
  EXPECT_FALSE(IsLexAction(static_cast<int16_t>(0x0100 + 'a')));
}

// 260 bytes of text with a 32-bit little-endian value at offset 256.
std::string WithValueAt256(uint32_t value) {
  // The filler differs from the compressed magic, so the value at the end decides the kind.
  std::string bytes(256, 'w');
  // Shifting fixes the byte order whatever the host's: 0x57000001 is appended as 01 00 00 57.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
  return bytes;
}

TEST(LexDetectKindTest, RecognisesTheKindFromTheFirstBytes) {
  // The explicit length is needed because the second byte is zero; without it the string would end
  // after one byte.
  const std::string kCompressedStart("\x57\x00\x05\x01rest", 8);
  const struct {
    const char* name;
    std::string bytes;
    // Holds a kind or an error code, since Lex_DetectKind returns both through one value.
    int32_t expected;
  } kCases[] = {
      {"empty", "", kLexText},
      {"plain words", "apple\nbanana\n", kLexText},
      {"compressed magic", kCompressedStart, kLexCompressed},
      {"compressed magic only", kCompressedStart.substr(0, 4), kLexCompressed},
      {"magic bytes reversed", std::string("\x01\x05\x00\x57", 4), kLexText},
      {"three magic bytes", kCompressedStart.substr(0, 3), kLexText},
      {"legacy low end", WithValueAt256(0x57000001), VELT_ERR_UNSUPPORTED},
      {"legacy first range top", WithValueAt256(0x57000006),
       VELT_ERR_UNSUPPORTED},
      {"past first range", WithValueAt256(0x57000007), kLexText},
      {"below first range", WithValueAt256(0x57000000), kLexText},
      {"legacy second range", WithValueAt256(0x57000400), VELT_ERR_UNSUPPORTED},
      {"legacy second range top", WithValueAt256(0x57000402),
       VELT_ERR_UNSUPPORTED},
      {"past second range", WithValueAt256(0x57000403), kLexText},
      {"legacy in a longer file", WithValueAt256(0x57000002) + "more",
       VELT_ERR_UNSUPPORTED},
      {"legacy value cut short", WithValueAt256(0x57000002).substr(0, 259),
       kLexText},
      {"compressed wins over legacy",
       kCompressedStart.substr(0, 4) + WithValueAt256(0x57000002).substr(4),
       kLexCompressed},
  };
  const std::string path = ::testing::TempDir() + "velt_detect_kind.tlx";
  for (const auto& c : kCases) {
    // Opening with "wb" empties the file, so a short case keeps no tail from a longer one before
    // it.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    // Closing flushes the buffered bytes, which must be in the file before Lex_DetectKind opens
    // it.
    std::fclose(file);
    EXPECT_EQ(Lex_DetectKind(path.c_str()), c.expected) << c.name;
  }
  // Once removed, the same path serves as the missing file for the next check.
  std::remove(path.c_str());
  EXPECT_EQ(Lex_DetectKind(path.c_str()), VELT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(Lex_DetectKind(nullptr), VELT_ERR_FILE_NOT_FOUND);
}

// A main dictionary cut short or overwritten: before, it opened as an empty
// text dictionary and the checker flagged every word.
TEST(LexDetectKindTest, DamagedCompressedFileIsRefusedNotLoadedAsText) {
  // The file name is part of the case: an empty file is a bad format as .clx but an empty text
  // lexicon as .tlx. The .CLX row shows that the extension's case does not matter.
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    int32_t expected;
  } kCases[] = {
      {"empty", "velt_damaged.clx", "", VELT_ERR_BAD_FORMAT},
      {"shorter than the magic", "velt_damaged.clx", std::string("\x57\x00", 2),
       VELT_ERR_BAD_FORMAT},
      {"wrong magic", "velt_damaged.CLX", "garbage bytes", VELT_ERR_BAD_FORMAT},
      {"text words", "velt_damaged.clx", "apple\r\n", VELT_ERR_BAD_FORMAT},
      {"whole magic", "velt_damaged.clx", std::string("\x57\x00\x05\x01", 4),
       kLexCompressed},
      {"text name", "velt_damaged.tlx", "", kLexText},
  };
  for (const auto& c : kCases) {
    const std::string path = ::testing::TempDir() + c.file;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), file);
    std::fclose(file);
    EXPECT_EQ(Lex_DetectKind(path.c_str()), c.expected) << c.name;
    // Removed inside the loop because the cases use several names.
    std::remove(path.c_str());
  }
}

}  // namespace
}  // namespace velt
