// The profile store's reading rules on the store this platform uses: the INI
// file on POSIX, the registry on Windows. Each test has a profile of its own.
#include "config/profile_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "config/config_test_fixture.h"
#include "velt.h"

namespace velt {
namespace {

using ProfileStoreTest = ConfigTest;

// The default belongs to the call, not to the store. One absent key is read with 1 and then with
// -7, and the second result would be 1 if the first read had stored its default.
TEST_F(ProfileStoreTest, EmptyStoreGivesEveryDefault) {
  EXPECT_EQ(ReadString("MainLexPath", "dflt"), "dflt");
  EXPECT_EQ(Profile_ReadInt("ReportDoubledWords", 1), 1);
  EXPECT_EQ(Profile_ReadInt("ReportDoubledWords", -7), -7);
  char text[81];
  // The "%s" has to come back unexpanded: the lookup delivers the text as it is, and filling it in
  // is left to the caller.
  StringTable_Lookup("ErrorOpeningLexStr", "Error opening dictionary file %s",
                     text, sizeof text);
  EXPECT_STREQ(text, "Error opening dictionary file %s");
}

TEST_F(ProfileStoreTest, WritesReadBackAndNumbersKeepTheirSign) {
  // Negative values and both ends of the range matter because the INI store writes numbers
  // unsigned: -1 goes out as 4294967295 and must come back as -1.
  const int32_t kNumbers[] = {0, 1, -1, -10, 500, INT32_MAX, INT32_MIN};
  for (int32_t n : kNumbers) {
    Profile_WriteInt("Number", n);
    // 12345 is not among the numbers, so a failed read cannot pass for a successful one.
    EXPECT_EQ(Profile_ReadInt("Number", 12345), n);
  }
  Profile_WriteString("HelpFile", "c:\\help\\velt.hlp");
  EXPECT_EQ(ReadString("HelpFile"), "c:\\help\\velt.hlp");
  // An empty write must not act as a delete. If it did, ReadString without a default would report
  // its "<absent>" text instead of "".
  Profile_WriteString("HelpFile", "");
  EXPECT_EQ(ReadString("HelpFile"), "");  // present but empty is a value
}

// The real buffer has 8 bytes while the call is told 4, so a write past the stated size hits the
// '#' at index 4, where the test can see it.
TEST_F(ProfileStoreTest, SmallBuffersAreCutNeverOverrun) {
  Profile_WriteString("Key", "abcdefgh");
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  Profile_ReadString("Key", "", buffer, 4);
#if defined(_WIN32)
  EXPECT_STREQ(buffer, "");  // the registry: a value that does not fit
#else
  EXPECT_STREQ(buffer, "abc");  // the INI file: cut to size - 1
#endif
  EXPECT_EQ(buffer[4], '#');
  // An absent key read into a buffer smaller than the marker is the default,
  // never a piece of the marker.
  Profile_ReadString("Absent", "d", buffer, 4);
  EXPECT_STREQ(buffer, "d");
  // With size 0 there is no room even for the terminator, so the buffer must still hold the "d"
  // from the read before.
  Profile_ReadString("Absent", "d", buffer, 0);
  EXPECT_STREQ(buffer, "d");
}

// Selecting a table changes the process variable and the profile, and both are checked:
// VELT_GetStringTableName reads the profile, not the variable. "Deutsch" has no texts in this
// profile, so the lookup falls back to the caller's "OK" rather than failing.
TEST_F(ProfileStoreTest, StringTableComesFromTheNamedTable) {
  char text[81];
  StringTable_Lookup("OkStr", "OK", text, sizeof text);
  EXPECT_STREQ(text, "OK");
  ASSERT_EQ(VELT_SetStringTableName("Deutsch"), 0);
  EXPECT_STREQ(stringTableName, "Deutsch");
  char stored[64];
  VELT_GetStringTableName(stored, sizeof stored);
  EXPECT_STREQ(stored, "Deutsch");
  StringTable_Lookup("OkStr", "OK", text, sizeof text);
  EXPECT_STREQ(text, "OK");
}

// The large cases follow from subtracting 2^32 = 4294967296: 4294967286 gives -10, 4294967295
// gives -1, and 2147483648, which is 2^31, gives INT32_MIN. Leading blanks and a sign are
// accepted, and parsing stops at the first character that is not a digit.
TEST_F(ProfileStoreTest, ParseIntIsSignedDecimalModulo32Bits) {
  struct {
    const char* text;
    int32_t value;
  } const kCases[] = {
      {"12", 12},
      {"-5", -5},
      {"4294967286", -10},
      {"4294967295", -1},
      {"2147483648", INT32_MIN},
      {"4294967296", 0},
      {"  7", 7},
      {"+3", 3},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Profile_ParseInt(c.text), c.value) << c.text;
  }
}

#if !defined(_WIN32)

// Works on the raw bytes of VELT.INI, so a test can set up contents the store would not write
// itself and check exactly what it wrote.
class IniStoreTest : public ConfigTest {
 protected:
  void WriteIni(const std::string& contents) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the store reads it.
    std::ofstream(Path("VELT.INI"), std::ios::binary) << contents;
  }
  std::string ReadIni() {
    std::ifstream in(Path("VELT.INI"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(IniStoreTest, UserSectionFirstThenInstallationDefaults) {
  // The installation's section stands first in the file, so the user's values win by section name
  // and not by position. SplitWords and MainLexFiles are both empty in the user's section: as a
  // number the first falls through to the installation's 1, as a string the second stays "".
  WriteIni(
      "[VELT]\r\nMainLexPath=/opt/velt\r\nHelpFile=/opt/help\r\n"
      "ReportDoubledWords=0\r\nSplitWords=1\r\nUserLexPath=/machine\r\n"
      "[VELT User]\r\nHelpFile=/home/help\r\nUserLexPath=!!(***)!!\r\n"
      "MainLexFiles=\r\nSplitWords=\r\n");
  EXPECT_EQ(ReadString("MainLexPath"), "/opt/velt");
  EXPECT_EQ(ReadString("HelpFile"), "/home/help");
  EXPECT_EQ(ReadString("UserLexPath"), "/machine");  // the marker = absent
  EXPECT_EQ(ReadString("MainLexFiles"), "");  // empty user value is a value
  EXPECT_EQ(Profile_ReadInt("ReportDoubledWords", 1), 0);
  EXPECT_EQ(Profile_ReadInt("SplitWords", 0), 1);  // empty number: fallback
  EXPECT_EQ(Profile_ReadInt("Missing", 42), 42);
  EXPECT_EQ(ReadString("Missing", "dflt"), "dflt");
}

TEST_F(IniStoreTest, NamesMatchIgnoringCase) {
  // Section names, the string table's section included, match in any case just as keys do. Lines
  // here end in a bare newline, which must read like the CR LF of the other tests.
  WriteIni("[velt user]\nhelpfile=/x\n[ENGLISH]\nokstr=Fine\n");
  EXPECT_EQ(ReadString("HelpFile"), "/x");
  char text[81];
  StringTable_Lookup("OkStr", "OK", text, sizeof text);
  EXPECT_STREQ(text, "Fine");
}

TEST_F(IniStoreTest, NumbersAreWrittenUnsignedIntoTheUserSection) {
  // Starts from a file with a comment and a foreign section, which the two writes below must leave
  // untouched.
  WriteIni("; kept\r\n[Other]\r\nx=1\r\n");
  Profile_WriteInt("AutoCorrect", -10);
  Profile_WriteString("MainLexPath", "/lex");
  const std::string ini = ReadIni();
  EXPECT_NE(ini.find("AutoCorrect=4294967286"), std::string::npos) << ini;
  // rfind with position 0 matches at the very start and nowhere else, so this is a prefix test:
  // the old contents survive byte for byte, ahead of the new section.
  EXPECT_EQ(ini.rfind("; kept\r\n[Other]\r\nx=1\r\n", 0), 0u) << ini;
  EXPECT_NE(ini.find("[VELT User]"), std::string::npos);
  EXPECT_EQ(ini.find("[VELT]"), std::string::npos);
  EXPECT_EQ(Profile_ReadInt("AutoCorrect", 0), -10);
}

TEST_F(IniStoreTest, DamagedOrUnreadableFileReadsAsDefaults) {
  // The explicit length keeps the zero bytes, at which a plain literal would end. HelpFile stands
  // before them and is still not used: the damage discards the whole file, not just the rest of
  // it.
  WriteIni(std::string("[VELT User]\nHelpFile=/x\0\0\0garbage", 30));
  EXPECT_EQ(ReadString("HelpFile", "dflt"), "dflt");
  std::filesystem::remove(Path("VELT.INI"));
  std::filesystem::create_directory(Path("VELT.INI"));  // a directory
  EXPECT_EQ(ReadString("HelpFile", "dflt"), "dflt");
  EXPECT_EQ(Profile_ReadInt("SplitWords", 3), 3);
}

TEST_F(IniStoreTest, DefaultPathFollowsTheEnvironment) {
  char saved[kIniFilePathSize];
  // The path and both variables are copied first, because setenv and unsetenv may invalidate the
  // pointers getenv returned.
  std::strcpy(saved, iniFilePath);
  const char* old_ini = std::getenv("VELT_INI");
  const std::string keep_ini = old_ini != nullptr ? old_ini : "";
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string keep_xdg = old_xdg != nullptr ? old_xdg : "";

  // Profile_FindIniFile fills the path when it is empty, so each step clears it first. The steps
  // go down the order of preference: VELT_INI, then XDG_CONFIG_HOME, then .config under HOME.
  iniFilePath[0] = '\0';
  setenv("VELT_INI", "/tmp/from-env.ini", 1);
  Profile_FindIniFile();
  EXPECT_STREQ(iniFilePath, "/tmp/from-env.ini");
  iniFilePath[0] = '\0';
  unsetenv("VELT_INI");
  setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  Profile_FindIniFile();
  EXPECT_STREQ(iniFilePath, "/tmp/xdg/velt/VELT.INI");
  iniFilePath[0] = '\0';
  unsetenv("XDG_CONFIG_HOME");
  Profile_FindIniFile();
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
  EXPECT_EQ(std::string(iniFilePath), home + "/.config/velt/VELT.INI");
  // A path that is set stays until VELT_SetIniFile replaces it.
  setenv("VELT_INI", "/tmp/other.ini", 1);
  Profile_FindIniFile();
  EXPECT_EQ(std::string(iniFilePath), home + "/.config/velt/VELT.INI");

  if (keep_ini.empty()) {
    unsetenv("VELT_INI");
  } else {
    setenv("VELT_INI", keep_ini.c_str(), 1);
  }
  // XDG_CONFIG_HOME is already unset at this point, so there is nothing to undo when it had no
  // value before; VELT_INI above still holds the test's path and needs the unsetenv.
  if (!keep_xdg.empty()) setenv("XDG_CONFIG_HOME", keep_xdg.c_str(), 1);
  std::strcpy(iniFilePath, saved);
}

TEST_F(IniStoreTest, FirstWriteCreatesTheMissingDirectory) {
  // Two directory levels are missing. The setter just stores the path, so it is the write below
  // that has to create both "a" and "b".
  ASSERT_EQ(VELT_SetIniFile(Path("a/b/VELT.INI").c_str()), 0);
  Profile_WriteInt("SplitWords", 1);
  EXPECT_TRUE(std::filesystem::exists(Path("a/b/VELT.INI")));
  EXPECT_EQ(Profile_ReadInt("SplitWords", 0), 1);
}

#endif  // !_WIN32

}  // namespace
}  // namespace velt
