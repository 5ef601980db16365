// The language table: its fixed rows, the profile's overrides, which entries
// count as installed and which one the options dialog preselects.
#include "config/language_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "config/config_test_fixture.h"
#include "velt_config.h"

namespace velt {
namespace {

// Checks the language table first as plain data and then through the calls the options dialog
// uses. The fixture's Install creates lexicon files and points the profile at them, SetOptions
// changes the shared session, and Listed and Preselected read back the outcome as language codes.
// The profile, the shared session and the dialogActive flag are all state that the steps of a test
// share, so each step builds on what the earlier ones left there.
TEST(LanguageTableTest, TwentyEntriesInTheDialogsOrder) {
  struct {
    const char* code;
    uint16_t id;
    const char* files;
    int16_t contracted, split, accented;
  } const kRows[] = {
      {"am", 0x616D, "veltam.tlx,veltam2.clx", 0, 0, 1},
      {"ma", 0xFFFF, "veltam.tlx,veltam2.clx,veltma.tlx,veltma2.clx", 0, 0, 1},
      {"la", 0xFFFE, "veltam.tlx,veltam2.clx,veltla.tlx,veltla2.clx", 0, 0, 1},
      {"br", 0x6272, "veltbr.tlx,veltbr2.clx", 0, 0, 1},
      {"mb", 0xFFFD, "veltbr.tlx,veltbr2.clx,veltmb.tlx,veltmb2.clx", 0, 0, 1},
      {"lb", 0xFFFC, "veltbr.tlx,veltbr2.clx,veltlb.tlx,veltlb2.clx", 0, 0, 1},
      {"sc", 0x7363, "veltsc.tlx,veltsc2.clx", 0, 0, 1},
      {"da", 0x6461, "veltda.tlx,veltda2.clx", 0, 0, 1},
      {"du", 0x6475, "veltdu.tlx,veltdu2.clx", 0, 0, 1},
      {"fi", 0x6669, "veltfi.tlx,veltfi2.clx", 0, 1, 1},
      {"fr", 0x6672, "veltfr.tlx,veltfr2.clx", 1, 0, 1},
      {"fc", 0x6672, "veltfr.tlx,veltfr2.clx", 1, 0, 0},
      {"ge", 0x6765, "veltge.tlx,veltge2.clx", 0, 1, 1},
      {"it", 0x6974, "veltit.tlx,veltit2.clx", 1, 0, 1},
      {"nb", 0x6362, "veltnb.tlx,veltnb2.clx", 0, 0, 1},
      {"no", 0x6364, "veltno.tlx,veltno2.clx", 0, 0, 1},
      {"pb", 0x7062, "veltpb.tlx,veltpb2.clx", 0, 0, 1},
      {"po", 0x706F, "veltpo.tlx,veltpo2.clx", 0, 0, 1},
      {"sp", 0x7370, "veltsp.tlx,veltsp2.clx", 0, 0, 1},
      {"sw", 0x7377, "veltsw.tlx,veltsw2.clx", 0, 0, 1},
  };
  // Ties the expected rows to kLanguageCount at compile time, so a language added to the table
  // without a row here does not build.
  static_assert(sizeof kRows / sizeof kRows[0] == kLanguageCount);
  for (int i = 0; i < kLanguageCount; ++i) {
    const LanguageEntry* e = LanguageTable_At(i);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->code, kRows[i].code);
    // The id is not unique: "fr" and "fc" both carry 0x6672, which is why failures are labelled
    // with the code.
    EXPECT_EQ(e->languageId, kRows[i].id) << e->code;
    EXPECT_STREQ(e->lexFiles, kRows[i].files);
    // The test file is the entry's own compressed lexicon: the last file.
    const std::string files = e->lexFiles;
    // For "ma" the text after the last comma is "veltma2.clx". In a list without a comma rfind
    // gives npos, npos + 1 wraps to 0, and the whole list would be compared.
    EXPECT_EQ(files.substr(files.rfind(',') + 1), e->testFile);
    EXPECT_EQ(e->splitContractedWords, kRows[i].contracted) << e->code;
    EXPECT_EQ(e->splitWords, kRows[i].split) << e->code;
    EXPECT_EQ(e->allowAccentedCaps, kRows[i].accented) << e->code;
  }
  EXPECT_STREQ(LanguageTable_At(0)->nameKey, "AmericanEnglishStr");
  EXPECT_STREQ(LanguageTable_At(14)->defaultName, "Norwegian (Bokmal)");
  // The indexes just outside each end, -1 and 20, must both give null.
  EXPECT_EQ(LanguageTable_At(-1), nullptr);
  EXPECT_EQ(LanguageTable_At(kLanguageCount), nullptr);
}

class LanguageTest : public ConfigTest {
 protected:
  // Creates empty files, which is enough because installation is decided by opening the test file.
  // Files from an earlier call in the same test are not removed, so the installed set can only
  // grow.
  void Install(const std::vector<std::string>& files) {
    std::filesystem::create_directories(Path("lex"));
    for (const std::string& f : files) std::ofstream(Path("lex/" + f)) << "";
    Profile_WriteString("MainLexPath", Path("lex").c_str());
  }
  // Goes through every index with the exported calls and keeps the codes of installed entries, so
  // the result is in table order.
  std::vector<std::string> Listed() {
    std::vector<std::string> codes;
    for (int16_t i = 0; i < VELTX_LanguageCount(); ++i) {
      VELTX_Language entry;
      EXPECT_EQ(VELTX_GetLanguage(i, &entry), 0);
      if (entry.installed) codes.push_back(entry.code);
    }
    return codes;
  }
  // Turns the index into a code so that expectations read as languages; a negative index, meaning
  // nothing is listed, becomes an empty string.
  std::string Preselected() {
    int16_t index = VELTX_PreselectedLanguage();
    return index < 0 ? "" : LanguageTable_At(index)->code;
  }
  void SetOptions(int16_t contracted, int16_t split, int16_t accented) {
    VELTU_SetSplitContractedWords(&sharedContext, contracted);
    VELTU_SetSplitWords(&sharedContext, split);
    VELTU_SetAllowAccentedCaps(&sharedContext, accented);
  }
};

TEST_F(LanguageTest, ProfileOverridesTheFiveFields) {
  Profile_WriteString("br.MainLexFiles", "custom.clx");
  Profile_WriteString("br.InstallationTestFile", "custom.clx");
  Profile_WriteInt("br.SplitContractedWords", 1);
  Profile_WriteInt("br.SplitWords", 0x10001);  // low 16 bits
  Profile_WriteInt("br.AllowAccentedCaps", 0);
  LanguageEntry entry;
  // Index 3 is the "br" row, whose code prefixes the keys written above.
  ASSERT_TRUE(LoadLanguageEntry(3, &entry));
  EXPECT_STREQ(entry.lexFiles, "custom.clx");
  EXPECT_STREQ(entry.testFile, "custom.clx");
  EXPECT_EQ(entry.splitContractedWords, 1);
  EXPECT_EQ(entry.splitWords, 1);
  EXPECT_EQ(entry.allowAccentedCaps, 0);
  // The language id has no profile key and must come through from the built-in row.
  EXPECT_EQ(entry.languageId, 0x6272);
  // The overrides went into the caller's copy; the constant row still has its own files.
  EXPECT_STREQ(LanguageTable_At(3)->lexFiles, "veltbr.tlx,veltbr2.clx");
  EXPECT_FALSE(LoadLanguageEntry(20, &entry));
  // A value longer than the field is cut to it (INI) or does not count
  // (registry); either way the field holds no more than it can.
  Profile_WriteString("am.MainLexFiles", std::string(200, 'f').c_str());
  ASSERT_TRUE(LoadLanguageEntry(0, &entry));
#if defined(_WIN32)
  EXPECT_STREQ(entry.lexFiles, "veltam.tlx,veltam2.clx");
#else
  // The field has 81 bytes, so 80 characters remain beside the terminator.
  EXPECT_EQ(std::string(entry.lexFiles), std::string(80, 'f'));
#endif
}

TEST_F(LanguageTest, OnlyEntriesWithTheirTestFileAreInstalled) {
  // The folder exists but holds no test file, so nothing is listed and there is nothing to
  // preselect.
  Install({});
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(Preselected(), "");
  SaveSettings();
  Install({"veltam.tlx", "veltam2.clx"});
  // "ma" and "la" also name these two files in their lists, but their test files are veltma2.clx
  // and veltla2.clx, so only "am" appears.
  EXPECT_EQ(Listed(), std::vector<std::string>{"am"});
  SaveSettings();
  Install({"veltam2.clx", "veltfr2.clx"});
  // One file brings in two entries, because "fr" and "fc" have the same test file.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"am", "fr", "fc"}));
}

TEST_F(LanguageTest, InstallationTestFileOverrideOffersTheLanguage) {
  Install({"marker.txt"});
  // With the override the marker alone decides; none of the lexicon files named by "am" is
  // present.
  Profile_WriteString("am.InstallationTestFile", "marker.txt");
  EXPECT_EQ(Listed(), std::vector<std::string>{"am"});
  VELTX_Language entry;
  ASSERT_EQ(VELTX_GetLanguage(0, &entry), 0);
  EXPECT_STREQ(entry.name, "American English");
  // An index past the end and a null destination are reported with the same error code.
  EXPECT_EQ(VELTX_GetLanguage(20, &entry), VELT_ERR_BUFFER_TOO_SMALL);
  EXPECT_EQ(VELTX_GetLanguage(0, nullptr), VELT_ERR_BUFFER_TOO_SMALL);
}

// The first row shows that case is ignored. The two French rows have equal files and differ only
// in the last option, which alone separates "fc" from "fr". British files with options 1, 1, 1
// match no entry and fall back to "am", the first one listed.
TEST_F(LanguageTest, PreselectionFollowsFilesAndOptions) {
  Install({"veltam2.clx", "veltfr2.clx", "veltbr2.clx"});
  struct {
    const char* main_files;
    int16_t contracted, split, accented;
    const char* expected;
  } const kCases[] = {
      {"VELTAM.TLX,VELTAM2.CLX", 0, 0, 1, "am"},
      {"veltfr.tlx,veltfr2.clx", 1, 0, 0, "fc"},
      {"veltfr.tlx,veltfr2.clx", 1, 0, 1, "fr"},
      {"veltbr.tlx,veltbr2.clx", 0, 0, 1, "br"},
      {"veltbr.tlx,veltbr2.clx", 1, 1, 1, "am"},  // no match: first listed
      {"", 0, 0, 1, "am"},
  };
  for (const auto& c : kCases) {
    Profile_WriteString("MainLexFiles", c.main_files);
    VELT_GetSid();
    SetOptions(c.contracted, c.split, c.accented);
    EXPECT_EQ(Preselected(), c.expected) << c.main_files << c.accented;
    SaveSettings();
  }
}

TEST_F(LanguageTest, ChoosingWritesTheFilesAndSetsTheOptions) {
  Install({"veltam2.clx", "veltfr2.clx"});
  Profile_WriteString("MainLexFiles", "VELTFR.TLX,VELTFR2.CLX");
  ASSERT_EQ(VELTX_ChooseLanguage(11), 0);  // French (Canadian)
  // The chosen entry's files equal the stored ones except for case, so the upper-case text must
  // survive while the options below still change.
  EXPECT_EQ(ReadString("MainLexFiles"), "VELTFR.TLX,VELTFR2.CLX");
  EXPECT_EQ(VELTU_GetSplitContractedWords(&sharedContext), 1);
  EXPECT_EQ(VELTU_GetAllowAccentedCaps(&sharedContext), 0);
  ASSERT_EQ(VELTX_ChooseLanguage(0), 0);
  // These files really differ from the stored ones, so this time the list is rewritten in the
  // table's spelling.
  EXPECT_EQ(ReadString("MainLexFiles"), "veltam.tlx,veltam2.clx");
  EXPECT_EQ(VELTU_GetSplitContractedWords(&sharedContext), 0);
  EXPECT_EQ(VELTU_GetAllowAccentedCaps(&sharedContext), 1);
  // While the flag is set even a valid index is refused as busy. It is cleared again before the
  // next call, which has to fail for its index instead, and so that it does not stay set for later
  // tests.
  dialogActive = true;
  EXPECT_EQ(VELTX_ChooseLanguage(0), VELT_ERR_BUSY);
  dialogActive = false;
  EXPECT_EQ(VELTX_ChooseLanguage(-1), VELT_ERR_BUFFER_TOO_SMALL);
}

}  // namespace
}  // namespace velt
