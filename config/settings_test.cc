// Settings and lifecycle through the configuration exports: what an empty
// profile gives, how the lists are completed and reloaded, what is saved and
// when, the busy test, and the cuts of over-long values.
#include "config/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "config/config_test_fixture.h"
#include "platform/file_system.h"
#include "velt.h"
#include "velt_config.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace velt {
namespace {

using SettingsTest = ConfigTest;

// Asks for the user list with 0 and the main list with 1. The call loads the settings itself when
// needed, which lets tests write a profile and go straight to this check.
std::string Loaded(int16_t main) {
  char list[1024];
  VELTX_GetLoadedLexFiles(main, list, sizeof list);
  return list;
}

// A file that does not exist reads as "", so a missing log shows up as a failed search and not as
// a crash.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(SettingsTest, EmptyProfileGivesTheDefaults) {
  const int16_t sid = VELT_GetSid();
  ASSERT_GE(sid, 0);
  // The first block has keys in the profile, apart from VELT_OPT_REPORT_CAPITALIZATION, which
  // comes with case sensitivity. The last block shows that the load leaves other options alone.
  struct {
    uint32_t bit;
    int32_t on;
  } const kOptions[] = {
      {VELT_OPT_REPORT_DOUBLED_WORDS, 1},
      {VELT_OPT_CASE_SENSITIVE, 1},
      {VELT_OPT_REPORT_CAPITALIZATION, 1},
      {VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS, 1},
      {VELT_OPT_SUGGEST_SPLIT_WORDS, 1},
      {VELT_OPT_SPLIT_HYPHENATED_WORDS, 1},
      {VELT_OPT_ALLOW_ACCENTED_CAPS, 1},
      {VELT_OPT_IGNORE_ALL_CAPS_WORDS, 0},
      {VELT_OPT_IGNORE_CAPPED_WORDS, 0},
      {VELT_OPT_IGNORE_DOMAIN_NAMES, 0},
      {VELT_OPT_IGNORE_MIXED_DIGITS, 0},
      {VELT_OPT_IGNORE_MIXED_CASE, 0},
      {VELT_OPT_IGNORE_NON_ALPHA_WORDS, 0},  // a new session has it on
      {VELT_OPT_PHONETIC_SUGGESTIONS, 0},
      {VELT_OPT_SPLIT_CONTRACTED_WORDS, 0},
      {VELT_OPT_SPLIT_WORDS, 0},
      // Options without a key keep a new session's values.
      {VELT_OPT_LOOK_UP_WORDS, 1},
      {VELT_OPT_STRIP_POSSESSIVES, 1},
      {VELT_OPT_REPORT_MIXED_CASE, 0},
      {VELT_OPT_REPORT_MIXED_DIGITS, 0},
  };
  for (const auto& o : kOptions) {
    EXPECT_EQ(VELT_GetOption(sid, o.bit), o.on) << std::hex << o.bit;
  }
  EXPECT_EQ(VELT_GetMinSuggestDepth(), 50);
  EXPECT_EQ(VELT_GetAutoCorrect(), 1);
  EXPECT_EQ(Loaded(0), "");
  EXPECT_EQ(Loaded(1), "");
  // Empty lists are no error: no file was named, so no message about one may appear.
  EXPECT_TRUE(g_messages.empty());
  // Starts as "x" so that the empty result is known to have been written by the call.
  char text[64] = "x";
  VELT_GetStringTableName(text, sizeof text);
  EXPECT_STREQ(text, "");  // although texts come from "English"
  EXPECT_STREQ(stringTableName, "English");
}

TEST_F(SettingsTest, BareNamesAreCompletedWithTheirDirectory) {
  // Both directories hold an a.tlx, so the full path in the loaded list tells which directory was
  // used.
  std::filesystem::create_directories(Path("main"));
  std::filesystem::create_directories(Path("user"));
  const std::string in_main = MakeTlx("main/a.tlx", {"alpha"});
  const std::string absolute = MakeTlx("b.tlx", {"beta"});
  MakeTlx("user/a.tlx", {"gamma"});
  // Written straight to the profile before anything is loaded; the first call that needs the
  // settings picks both values up.
  Profile_WriteString("MainLexPath", Path("main").c_str());
  Profile_WriteString("UserLexFiles", ("a.tlx," + absolute).c_str());
  // No "UserLexPath": user names are looked for in the main directory.
  EXPECT_EQ(Loaded(0), in_main + "," + absolute);
  EXPECT_GE(VELT_GetLexId("a.tlx"), 0);
  EXPECT_GE(VELT_GetLexId(absolute.c_str()), 0);
  // The name is completed like the others but was not in the list, and asking for it does not open
  // it.
  EXPECT_EQ(VELT_GetLexId("zzz.tlx"), VELT_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(VELT_GetLexId(""), VELT_GetLexId(nullptr));
  EXPECT_GE(VELT_GetLexId(""), 0);  // the temporary lexicon

  // Drops the context, so the next query reloads the list: the bare name now resolves to the user
  // directory, while the absolute one is unchanged.
  EXPECT_EQ(VELT_SetUserLexPath(Path("user").c_str()), 0);
  EXPECT_EQ(Loaded(0), MakeTlx("user/a.tlx", {"gamma"}) + "," + absolute);
  char stored[600];
  VELT_GetUserLexPath(stored, sizeof stored);
  EXPECT_EQ(std::string(stored), Path("user"));
}

TEST_F(SettingsTest, ListedLexiconThatDoesNotOpenGivesOneMessage) {
  const std::string present = MakeTlx("present.tlx", {"zork"});
  // The missing file comes first, so finding "zork" below proves that the load went on to the next
  // name after the failure.
  Profile_WriteString("UserLexFiles",
                      (Path("missing.tlx") + "," + present).c_str());
  const int16_t sid = VELT_GetSid();
  ASSERT_EQ(g_messages.size(), 1u);
  // The message names the completed path, which tells the user where the file was looked for.
  EXPECT_EQ(g_messages[0],
            "Error opening dictionary file " + Path("missing.tlx"));
  EXPECT_EQ(VELT_CheckWord(sid, "zork", nullptr, 0), 0);
}

TEST_F(SettingsTest, MinSuggestDepthIsClampedButStoredAsGiven) {
  // Two numbers are in play: the session works with the clamped 100, the profile keeps the 500.
  EXPECT_EQ(VELT_SetMinSuggestDepth(500), 0);
  EXPECT_EQ(VELT_GetMinSuggestDepth(), 100);
  EXPECT_EQ(Profile_ReadInt("MinSuggestDepth", 0), 500);
  SaveSettings();
  EXPECT_EQ(VELT_GetMinSuggestDepth(), 100);  // clamped again by the load
  // Unlike the depth, this value has no limits applied; -1 comes back from both the session and
  // the profile.
  EXPECT_EQ(VELT_SetAutoCorrect(-1), 0);
  EXPECT_EQ(VELT_GetAutoCorrect(), -1);
  EXPECT_EQ(Profile_ReadInt("AutoCorrect", 0), -1);
}

TEST_F(SettingsTest, NewMainListTakesEffectWithAFreshSession) {
  const std::string lex = MakeTlx("m.tlx", {"zork"});
  // Opens a session without lexicons first, so that the setter has something to drop.
  ASSERT_GE(VELT_GetSid(), 0);
  EXPECT_EQ(VELT_SetMainLexFiles(lex.c_str()), 0);
  // The setter itself loads nothing; the new list is opened by the VELT_GetSid further down, which
  // also returns the id to use from then on.
  EXPECT_FALSE(settingsLoaded);
  char stored[600];
  VELT_GetMainLexFiles(stored, sizeof stored);
  EXPECT_EQ(std::string(stored), lex);
  const int16_t sid = VELT_GetSid();
  EXPECT_EQ(Loaded(1), lex);
  EXPECT_EQ(VELT_CheckWord(sid, "zork", nullptr, 0), 0);
}

TEST_F(SettingsTest, StatisticsWithNoPointersOnlyLoad) {
  EXPECT_FALSE(settingsLoaded);
  VELT_GetStatistics(nullptr, nullptr, nullptr);
  EXPECT_TRUE(settingsLoaded);
  // Nonzero starting values show that each counter was really written as 0.
  uint32_t words = 9, changes = 9, problems = 9;
  VELT_GetStatistics(&words, &changes, &problems);
  EXPECT_EQ(words, 0u);
  EXPECT_EQ(changes, 0u);
  EXPECT_EQ(problems, 0u);
}

TEST_F(SettingsTest, SaveWritesTheSharedSessionsOptions) {
  // Options are changed directly on the session, as a host would do it. Nothing reaches the
  // profile until SaveSettings compares the session with what was loaded.
  ASSERT_EQ(VELT_SetOption(VELT_GetSid(), VELT_OPT_IGNORE_MIXED_CASE, 1), 0);
  VELT_SetOption(VELT_GetSid(), VELT_OPT_CASE_SENSITIVE, 0);
  VELT_SetDialogOrigin(-5, 300);
  SaveSettings();
  EXPECT_EQ(Profile_ReadInt("IgnoreMixedCase", 0), 1);
  EXPECT_EQ(Profile_ReadInt("CaseSensitive", 1), 0);
  // What the process did not change is not written back.
  EXPECT_EQ(Profile_ReadInt("ReportDoubledWords", 7), 7);
  EXPECT_EQ(Profile_ReadInt("DialogOriginX", 0), -5);
  EXPECT_EQ(Profile_ReadInt("DialogOriginY", 0), 300);
  // The default -1 comes back, so the key is still absent: the depth is stored by its own setter
  // and not by a save.
  EXPECT_EQ(Profile_ReadInt("MinSuggestDepth", -1), -1);  // never saved
  const int16_t sid = VELT_GetSid();
  EXPECT_EQ(VELT_GetOption(sid, VELT_OPT_IGNORE_MIXED_CASE), 1);
  // Nobody switched this off directly. It follows from loading "CaseSensitive" as 0, which goes
  // through the context's case setter and not through a plain bit.
  EXPECT_EQ(VELT_GetOption(sid, VELT_OPT_REPORT_CAPITALIZATION), 0);
}

TEST_F(SettingsTest, SaveKeepsWhatAnotherProcessChangedMeanwhile) {
  const int16_t sid = VELT_GetSid();
  // Another process (or the velt tool) changes settings after this load.
  Profile_WriteInt("IgnoreCappedWords", 1);
  // This process still has the 0 it loaded as its origin. That equals its baseline, so the save
  // must leave the other process's 77 alone.
  Profile_WriteInt("DialogOriginX", 77);
  // One real change of its own shows that the save does write, and that it writes this key without
  // touching its neighbours.
  VELT_SetOption(sid, VELT_OPT_SPLIT_WORDS, 1);
  SaveSettings();
  EXPECT_EQ(Profile_ReadInt("IgnoreCappedWords", 0), 1);
  EXPECT_EQ(Profile_ReadInt("DialogOriginX", 0), 77);
  EXPECT_EQ(Profile_ReadInt("SplitWords", 0), 1);
  // A load and save that change nothing leave an empty profile empty.
  ASSERT_EQ(VELT_SetIniFile(Path("fresh/VELT.INI").c_str()), 0);
  ASSERT_EQ(VELT_SetRegTreeName((std::string(regTreeName) + "\\fresh").c_str()),
            0);
  VELT_GetSid();
  SaveSettings();
  EXPECT_EQ(ReadString("SplitWords"), "<absent>");
  EXPECT_EQ(ReadString("DialogOriginY"), "<absent>");
#if !defined(_WIN32)
  // Not even an empty file may appear, since a save without changes makes no write at all.
  EXPECT_FALSE(std::filesystem::exists(Path("fresh/VELT.INI")));
#endif
}

TEST_F(SettingsTest, DialogOriginFlagSurvivesAReload) {
  // Called before any load, so the flag and the numbers have to survive the load below: the
  // numbers because they were stored at once, the flag because a stored 0 does not clear it.
  VELT_SetDialogOrigin(10, 20);
  Profile_WriteInt("SetDialogOrigin", 0);
  VELT_GetSid();
  EXPECT_TRUE(dialogOriginSet);
  EXPECT_EQ(dialogOriginX, 10);
  EXPECT_EQ(dialogOriginY, 20);
}

TEST_F(SettingsTest, SameIniFileInOtherCaseChangesNothing) {
  VELT_GetSid();
  // Changes the case of the whole path, directories included. The setter must see the same file
  // and return before it saves or drops anything.
  std::string upper = iniFilePath;
  for (char& c : upper) c = static_cast<char>(std::toupper(c));
  EXPECT_EQ(VELT_SetIniFile(upper.c_str()), 0);
  EXPECT_TRUE(settingsLoaded);
  char tree[kRegTreeNameSize];
  VELT_GetRegTreeName(tree, sizeof tree);
  std::string lower = tree;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  EXPECT_EQ(VELT_SetRegTreeName(lower.c_str()), 0);
  EXPECT_TRUE(settingsLoaded);
  // A path that really differs is the counter-check: this time the context is dropped and the new
  // path is taken over.
  EXPECT_EQ(VELT_SetIniFile(Path("other.ini").c_str()), 0);
  EXPECT_FALSE(settingsLoaded);
  EXPECT_EQ(std::string(iniFilePath), Path("other.ini"));
}

TEST_F(SettingsTest, BusySettersRefuseAndChangeNothing) {
  // Loads first, so that the settingsLoaded check at the end can show that no refused setter
  // dropped the context.
  VELT_GetSid();
  const std::string ini_before = iniFilePath;
  const std::string tree_before = regTreeName;
  // Set by hand to stand for an open dialog.
  dialogActive = true;
  // The key is null for the two setters that choose the profile itself; they are checked through
  // their variables after the loop.
  struct {
    const char* name;
    int16_t(VELT_CALL* set)(const char*);
    const char* key;
  } const kSetters[] = {
      {"SetHelpFile", VELT_SetHelpFile, "HelpFile"},
      {"SetMainLexPath", VELT_SetMainLexPath, "MainLexPath"},
      {"SetUserLexPath", VELT_SetUserLexPath, "UserLexPath"},
      {"SetMainLexFiles", VELT_SetMainLexFiles, "MainLexFiles"},
      {"SetUserLexFiles", VELT_SetUserLexFiles, "UserLexFiles"},
      {"SetSelUserLexFile", VELT_SetSelUserLexFile, "LastSelectedLex"},
      {"SetStringTableName", VELT_SetStringTableName, "StringTableName"},
      {"SetIniFile", VELT_SetIniFile, nullptr},
      {"SetRegTreeName", VELT_SetRegTreeName, nullptr},
  };
  for (const auto& s : kSetters) {
    EXPECT_EQ(s.set("changed"), VELT_ERR_BUSY) << s.name;
    if (s.key != nullptr) {
      // "<absent>" is stricter than an empty text: the refusal must come before the write, so the
      // key may not exist at all.
      EXPECT_EQ(ReadString(s.key), "<absent>") << s.name;
    }
  }
  EXPECT_EQ(VELT_ResetLex(), VELT_ERR_BUSY);
  EXPECT_EQ(std::string(iniFilePath), ini_before);
  EXPECT_EQ(std::string(regTreeName), tree_before);
  EXPECT_STREQ(stringTableName, "English");
  EXPECT_TRUE(settingsLoaded);
  // These have no busy test.
  EXPECT_EQ(VELT_SetAutoCorrect(0), 0);
  EXPECT_EQ(VELT_SetMinSuggestDepth(70), 0);
  EXPECT_EQ(VELT_GetMinSuggestDepth(), 70);
  // The flag belongs to the process and not to the fixture's profile; left on, it would make the
  // setters refuse in whatever runs next.
  dialogActive = false;
}

TEST_F(SettingsTest, ResetLexForgetsIgnoreAll) {
  const int16_t sid = VELT_GetSid();
  // Null asks for the temporary lexicon, which is where the word goes and what VELT_ResetLex
  // empties. The session stays open, so the same id is used for both checks.
  const int16_t temp = VELT_GetLexId(nullptr);
  ASSERT_EQ(VELT_AddToLex(sid, temp, "zork", 'i', ""), 0);
  EXPECT_EQ(VELT_CheckWord(sid, "zork", nullptr, 0), 0);
  EXPECT_EQ(VELT_ResetLex(), 0);
  EXPECT_NE(VELT_CheckWord(sid, "zork", nullptr, 0), 0);
}

TEST_F(SettingsTest, OverLongValuesAreCutAndTheCutIsLogged) {
  const std::string log = Path("config.log");
  // Has to be in the profile before the load, which reads the log file's name before it comes to
  // the lists and can therefore report their cuts.
  Profile_WriteString("DebugFile", log.c_str());
  // Fits the stored list's 1023 characters, but the 600-character name is
  // cut to 515 and the completed names overflow the list.
  std::string list(600, 'n');
  while (list.size() < 1000) list += ",x.tlx";
  Profile_WriteString("UserLexFiles", list.c_str());
  Profile_WriteString("UserLexPath", Path("u").c_str());
  VELT_GetSid();
  const std::string loaded = Loaded(0);
  // Exactly full: the buffer of 1024 less its terminator. The text after the cut is lost, but what
  // is there stays a valid string.
  EXPECT_EQ(loaded.size(), 1023u);
  // A prefix test, as rfind may match at position 0 only: the list starts with the completed name
  // made from the first 515 of the 600 characters.
  EXPECT_EQ(
      loaded.rfind(
          QualifyPath(std::string(515, 'n').c_str(), Path("u").c_str()), 0),
      0u);
  const std::string logged = ReadFile(log);
  EXPECT_NE(logged.find("UserLexFiles: name cut to 515 characters"),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("UserLexFiles: list cut to 1023 characters"),
            std::string::npos);
  EXPECT_NE(logged.find("VELT DLL file: "), std::string::npos);
  EXPECT_NE(logged.find("client id "), std::string::npos);
  // The engine's log moved to the profile's file with its banner.
  EXPECT_NE(logged.find("Debugging started at "), std::string::npos);
  // The log file's name stays set after the context is dropped, so the closing line still lands in
  // the same file.
  SaveSettings();
  EXPECT_NE(ReadFile(log).find("Terminating"), std::string::npos);
}

TEST_F(SettingsTest, StoredListLongerThanItsBufferIsCutOrAbsent) {
  // Grows to 2003 characters, about twice the buffer, so the cut happens while the stored list is
  // read and not when names are completed, as in the test before.
  std::string list = "a.tlx";
  while (list.size() < 2000) list += ",b.tlx";
  Profile_WriteString("UserLexFiles", list.c_str());
  VELT_GetSid();
#if defined(_WIN32)
  EXPECT_EQ(Loaded(0), "");  // the registry: a value that does not fit
#else
  EXPECT_EQ(Loaded(0).size(), 1023u);  // the INI file: cut
#endif
}

TEST_F(SettingsTest, HostThatClosedTheSharedSessionKeepsItsOwn) {
  const int16_t shared = VELT_GetSid();
  ASSERT_EQ(VELT_SetOption(shared, VELT_OPT_IGNORE_MIXED_CASE, 1), 0);
  // The host closes the library's session behind its back, and the next one opened gets the same
  // number. The id alone would now point the library at the host's session.
  ASSERT_EQ(VELT_CloseSession(shared), 0);
  const int16_t host = VELT_OpenSession();
  ASSERT_EQ(host, shared);  // ids are reused
  const int16_t lex = VELT_CreateLex(host, nullptr, 0x616D);
  ASSERT_GE(lex, 0);
  // The serial no longer matches, so the library gives up its own memory and closes nothing. The
  // host's lexicon must still accept a word afterwards.
  SaveSettings();
  EXPECT_EQ(VELT_AddToLex(host, lex, "zork", 'i', ""), 0);
  EXPECT_EQ(VELT_CloseSession(host), 0);
  // Options of a session that is gone are not written over the profile's.
  EXPECT_EQ(Profile_ReadInt("IgnoreMixedCase", 7), 7);
}

#if !defined(_WIN32)

TEST_F(SettingsTest, OptionsAreSavedAtExitAndSeenByTheNextProcess) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    VELT_SetOption(VELT_GetSid(), VELT_OPT_IGNORE_MIXED_CASE, 1);
    // exit() and not _exit(), because the save hangs on the library's destructor, which _exit()
    // would skip.
    std::exit(0);  // the library's unload saves
  }
  int status = 0;
  // Waiting comes first: the child's profile is complete once its process has ended.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(Profile_ReadInt("IgnoreMixedCase", 0), 1);
  EXPECT_EQ(VELT_GetOption(VELT_GetSid(), VELT_OPT_IGNORE_MIXED_CASE), 1);
}

TEST_F(SettingsTest, UnloadingTheSharedLibrarySaves) {
  char self[4096];
  // readlink adds no terminator, so one byte is kept free and the zero is set from the returned
  // length.
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = '\0';
  const std::string library =
      (std::filesystem::path(self).parent_path() / "libvelt.so").string();
  if (!std::filesystem::exists(library)) GTEST_SKIP() << library;
  // In a child that ends with _exit: what the unloaded library leaves on the
  // heap is gone with its code, which a leak checker at exit would report.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Each step that can go wrong has an exit code of its own, 3 to 6, so the parent's failure
    // message tells which one it was. Test assertions would not reach the parent from here.
    if (handle == nullptr) _exit(3);
    auto set_ini = reinterpret_cast<int16_t (*)(const char*)>(
        dlsym(handle, "VELT_SetIniFile"));
    auto get_sid =
        reinterpret_cast<int16_t (*)()>(dlsym(handle, "VELT_GetSid"));
    auto set_option =
        reinterpret_cast<int32_t (*)(int16_t, uint32_t, uint32_t)>(
            dlsym(handle, "VELT_SetOption"));
    if (!set_ini || !get_sid || !set_option) _exit(4);
    // Points the loaded library at this test's profile before its first load, so the save cannot
    // land in the user's real one.
    if (set_ini(iniFilePath) != 0) _exit(5);
    set_option(get_sid(), VELT_OPT_SPLIT_WORDS, 1);
    // The save must come from dlclose: _exit runs no exit handlers or destructors, so a setting
    // found by the parent was written during the unload.
    _exit(dlclose(handle) == 0 ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Profile_ReadInt("SplitWords", 0), 1);
}

#else

TEST_F(SettingsTest, UnloadingTheDllSaves) {
  HMODULE dll = LoadLibraryA("velt.dll");
  if (dll == nullptr) GTEST_SKIP() << "velt.dll not beside the test";
  auto set_tree = reinterpret_cast<int16_t(__stdcall*)(const char*)>(
      reinterpret_cast<void*>(GetProcAddress(dll, "VELT_SetRegTreeName")));
  auto get_sid = reinterpret_cast<int16_t(__stdcall*)()>(
      reinterpret_cast<void*>(GetProcAddress(dll, "VELT_GetSid")));
  auto set_option =
      reinterpret_cast<int32_t(__stdcall*)(int16_t, uint32_t, uint32_t)>(
          reinterpret_cast<void*>(GetProcAddress(dll, "VELT_SetOption")));
  ASSERT_TRUE(set_tree && get_sid && set_option);
  // The registry is the store here, so the DLL is given the test's tree before its first load.
  ASSERT_EQ(set_tree(regTreeName), 0);
  set_option(get_sid(), VELT_OPT_SPLIT_WORDS, 1);
  // Unloading has to write the option before it returns, since the profile is read right after it
  // in the same process.
  ASSERT_TRUE(FreeLibrary(dll));
  EXPECT_EQ(Profile_ReadInt("SplitWords", 0), 1);
}

#endif

}  // namespace
}  // namespace velt
