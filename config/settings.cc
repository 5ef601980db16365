// Settings and lifecycle: LoadSettings, SaveSettings, LogLine and the
// configuration exports. The design is load lazily, save and drop on change:
// every export that changes where lexicons come from writes the profile and
// closes the shared context, so that the next call loads it afresh.
#include "config/settings.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/profile_store.h"
#include "engine/debug_log.h"
#include "engine/session.h"
#include "platform/engine_lock.h"
#include "platform/system_info.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {

// Usable while settingsLoaded is true: LoadSettings fills it, and SaveSettings closes or forgets
// it. That is why the exports that use it call LoadSettings first.
CheckContext sharedContext;
bool settingsLoaded = false;
// While this is true, the setters that would drop the context return VELT_ERR_BUSY, so a running
// dialog keeps its session. The auto-correct, depth and dialog origin setters do not look at it.
bool dialogActive = false;
void* moduleHandle = nullptr;
// These hold the values of the last load. The path getters read the profile instead, so they see a
// change before the next load does.
char mainLexPath[kLexPathSize] = "";
char userLexPath[kLexPathSize] = "";
char helpFile[kLexPathSize] = "";
char debugFile[kDebugFileSize] = "";
int16_t dialogOriginX = 0;
int16_t dialogOriginY = 0;
// Goes from false to true and is not cleared by a save or a load, so an origin set by the host
// outlives a dropped context.
bool dialogOriginSet = false;
uint32_t dialogWordCount = 0;
uint32_t clientProcessId = 0;

namespace {

// The serial of the shared session when it was opened: the context closes
// only that session, never a host's session that later got the same id.
uint32_t g_shared_serial = 0;

// How long the unload waits for the engine lock to read the options.
constexpr uint32_t kUnloadLockTimeoutMs = 1000;

// What the load found, so that a save writes only what this process changed:
// writing back values it merely loaded would undo another process's change
// made in between (two hosts, or a host and the velt tool, sharing one
// profile lose each other's settings otherwise).
uint32_t g_loaded_options = 0;
// When false there is no baseline to compare with, and a save treats every option as changed.
bool g_have_loaded_options = false;
int16_t g_loaded_origin_x = 0;
int16_t g_loaded_origin_y = 0;

// Ties a profile key to its option bit and to the value that applies when the key is absent.
struct OptionKey {
  const char* key;
  uint32_t bit;
  int32_t default_value;
};

// In load order; the save order is the same with AllowAccentedCaps last.
constexpr OptionKey kOptionKeys[] = {
    {"IgnoreAllCapsWords", VELT_OPT_IGNORE_ALL_CAPS_WORDS, 0},
    {"IgnoreCappedWords", VELT_OPT_IGNORE_CAPPED_WORDS, 0},
    {"IgnoreDomainNames", VELT_OPT_IGNORE_DOMAIN_NAMES, 0},
    {"IgnoreMixedDigits", VELT_OPT_IGNORE_MIXED_DIGITS, 0},
    {"IgnoreMixedCase", VELT_OPT_IGNORE_MIXED_CASE, 0},
    {"IgnoreNonAlphaWords", VELT_OPT_IGNORE_NON_ALPHA_WORDS, 0},
    {"ReportDoubledWords", VELT_OPT_REPORT_DOUBLED_WORDS, 1},
    {"CaseSensitive", VELT_OPT_CASE_SENSITIVE, 1},
    {"PhoneticSuggestions", VELT_OPT_PHONETIC_SUGGESTIONS, 0},
    {"TypographicalSuggestions", VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS, 1},
    {"SuggestSplitWords", VELT_OPT_SUGGEST_SPLIT_WORDS, 1},
    {"SplitContractedWords", VELT_OPT_SPLIT_CONTRACTED_WORDS, 0},
    {"SplitHyphenatedWords", VELT_OPT_SPLIT_HYPHENATED_WORDS, 1},
    {"SplitWords", VELT_OPT_SPLIT_WORDS, 0},
};
constexpr OptionKey kAllowAccentedCaps = {"AllowAccentedCaps",
                                          VELT_OPT_ALLOW_ACCENTED_CAPS, 1};

// Any nonzero number turns an option on, so a stored 5 or -1 counts as 1. Case sensitivity has its
// own setter because more than one bit hangs on it: after loading "CaseSensitive" as 0,
// VELT_OPT_REPORT_CAPITALIZATION is off too.
void SetSharedOption(const OptionKey& option, int32_t value) {
  const int16_t v = static_cast<int16_t>(value != 0 ? 1 : 0);
  if (option.bit == VELT_OPT_CASE_SENSITIVE) {
    VELTU_SetCaseSensitive(&sharedContext, v);
  } else {
    VELTU_SetOptionBit(&sharedContext, option.bit, v);
  }
}

// Builds the list of qualified names and hands it to the context; then one
// message for each listed file that did not open.
void LoadLexiconList(const char* key, const char* directory, bool user) {
  // Two lists are needed: the stored one may hold bare names, while the context must get completed
  // ones, which can be much longer.
  char stored[kLexFileListSize];
  Profile_ReadString(key, "", stored, sizeof stored);
  char list[kLexFileListSize] = "";
  char item[kLexPathSize];
  const char* pos = stored;
  while ((pos = NextListItem(pos, item, sizeof item)) != nullptr) {
    if (ListItemWasCut(pos)) {
      LogLine("%s: name cut to %d characters: %s", key, kLexPathSize - 1, item);
    }
    if (list[0] != '\0') Str_Append(list, sizeof list, ",");
    const char* full = QualifyPath(item, directory);
    // The comma is already in the list and counts. With 1000 characters so far, a name of 23 still
    // fits the limit of 1023 and one of 24 is reported. This branch only logs; the append below
    // does the cutting.
    if (Str_Len(list) + Str_Len(full) > kLexFileListSize - 1) {
      LogLine("%s: list cut to %d characters before %s", key,
              kLexFileListSize - 1, full);
    }
    Str_Append(list, sizeof list, full);
  }
  if (user) {
    VELTU_SetUserLexFiles(&sharedContext, list);
  } else {
    VELTU_SetMainLexFiles(&sharedContext, list);
  }
  // Walks the completed list rather than the stored one, because the context knows its lexicons by
  // the names it was given. A negative id means the file did not open; the others stay loaded.
  pos = list;
  while ((pos = NextListItem(pos, item, sizeof item)) != nullptr) {
    int16_t id = user ? VELTU_FindUserLex(&sharedContext, item)
                      : VELTU_FindMainLex(&sharedContext, item);
    if (id >= 0) continue;
    // LoadSettings has the busy cursor on throughout, so it is lifted while the message waits for
    // the user and restored afterwards.
    ShowBusyCursor(false);
    ShowMessage(nullptr, "ErrorOpeningLexStr",
                "Error opening dictionary file %s", nullptr, "", item, nullptr);
    ShowBusyCursor(true);
  }
}

// Writes the options that differ from the load's baseline, then the dialog origin if it moved. The
// origin is saved even without options, since it lives in this process and not in the session.
// MinSuggestDepth and AutoCorrect are absent here because their setters store them at once.
void WriteSavedSettings(bool have_options, uint32_t options) {
  if (have_options) {
    // The exclusive or leaves a bit set where the two states differ: loaded 0101 and now 0110 give
    // 0011, so two keys are written, one as 1 and one as 0. Without a baseline all bits are set
    // and every key is written.
    const uint32_t changed =
        g_have_loaded_options ? options ^ g_loaded_options : ~0u;
    for (const OptionKey& option : kOptionKeys) {
      if ((changed & option.bit) == 0) continue;
      Profile_WriteInt(option.key, (options & option.bit) != 0 ? 1 : 0);
    }
    if ((changed & kAllowAccentedCaps.bit) != 0) {
      Profile_WriteInt(kAllowAccentedCaps.key,
                       (options & kAllowAccentedCaps.bit) != 0 ? 1 : 0);
    }
  } else {
    // Writing would overwrite the user's choices with those of no session.
    LogLine("shared session not open; options not saved");
  }
  if (dialogOriginX != g_loaded_origin_x) {
    Profile_WriteInt("DialogOriginX", dialogOriginX);
  }
  if (dialogOriginY != g_loaded_origin_y) {
    Profile_WriteInt("DialogOriginY", dialogOriginY);
  }
}

// Drops the context's own memory without an engine call.
void ForgetSharedContext() {
  // Order matters little here, but each pointer and id must be reset along with its memory. The -1
  // in sessionId is what makes the "sessionId >= 0" tests treat the context as having no session.
  std::free(sharedContext.text);
  SlotTable_Free(&sharedContext.suggestionTable);
  SlotTable_Free(&sharedContext.undoTable);
  SlotTable_Free(&sharedContext.userLexTable);
  SlotTable_Free(&sharedContext.mainLexTable);
  sharedContext.text = nullptr;
  sharedContext.textSize = 0;
  sharedContext.sessionId = -1;
  sharedContext.blockId = -1;
  sharedContext.tempLexId = -1;
  sharedContext.magic = 0;
}

// A null text is stored as the empty string, so callers may pass a host's pointer on unchecked.
void CopyPath(char* out, int32_t size, const char* text) {
  Str_Copy(out, size, text != nullptr ? text : "");
}

}  // namespace

// Goes to whatever debugFile names at the moment of the call, so a line logged before LoadSettings
// has read "DebugFile" still follows the old value.
void LogLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  AppendLogLine(debugFile, format, args);
  va_end(args);
}

// The steps depend on each other: the session is opened first because the options are set on it,
// the log file is read before anything worth logging, and the directories are read before the
// lists they complete. The baseline for saving is taken last, once all settings are in place.
void LoadSettings() {
  if (settingsLoaded) return;
  ShowBusyCursor(true);
  VELTU_Init(&sharedContext);
  // Taken right after the opening, while the id still surely means this session. Later calls
  // compare it to notice that a host closed the session and the id was given out again.
  g_shared_serial =
      sharedContext.sessionId >= 0
          ? Session_Serial(sharedContext.sessionId, kEngineLockTimeoutMs)
          : 0;

  Profile_ReadString("DebugFile", "", debugFile, sizeof debugFile);
  char engine_log[kLexPathSize];
  Str_Copy(engine_log, sizeof engine_log, debugFile);
  VELT_SetDebugFile(engine_log);

  char module[1024];
  System_ModulePath(module, sizeof module);
  LogLine("VELT DLL file: %s", module);
  clientProcessId = System_ProcessId();
  LogLine("client id %lu", static_cast<unsigned long>(clientProcessId));

  // Must come before the user path, which uses it as its default. A "UserLexPath" that is present
  // but empty stays empty and does not fall back to this directory.
  Profile_ReadString("MainLexPath", "", mainLexPath, sizeof mainLexPath);
  Profile_ReadString("UserLexPath", mainLexPath, userLexPath,
                     sizeof userLexPath);
  LoadLexiconList("UserLexFiles", userLexPath, true);
  LoadLexiconList("MainLexFiles", mainLexPath, false);

  // Sets every listed option, even those at their default, because a new session may start
  // differently: VELT_OPT_IGNORE_NON_ALPHA_WORDS is on there but has default 0 here.
  for (const OptionKey& option : kOptionKeys) {
    SetSharedOption(option, Profile_ReadInt(option.key, option.default_value));
  }
  // The context clamps the depth, so a stored 500 takes effect as 100 while the profile keeps 500.
  VELTU_SetMinSuggestDepth(&sharedContext, static_cast<int16_t>(Profile_ReadInt(
                                               "MinSuggestDepth", 50)));
  VELTU_SetAutoCorrect(&sharedContext,
                       static_cast<int16_t>(Profile_ReadInt("AutoCorrect", 1)));
  SetSharedOption(kAllowAccentedCaps,
                  Profile_ReadInt(kAllowAccentedCaps.key,
                                  kAllowAccentedCaps.default_value));

  dialogOriginX = static_cast<int16_t>(Profile_ReadInt("DialogOriginX", 0));
  dialogOriginY = static_cast<int16_t>(Profile_ReadInt("DialogOriginY", 0));
  // A stored 0 does not clear the flag, which would otherwise lose an origin the host set before
  // this load.
  if (Profile_ReadInt("SetDialogOrigin", 0) != 0) dialogOriginSet = true;

  Profile_ReadString("HelpFile", "", helpFile, sizeof helpFile);
  Profile_ReadString("StringTableName", "English", stringTableName,
                     sizeof stringTableName);
  g_loaded_origin_x = dialogOriginX;
  g_loaded_origin_y = dialogOriginY;
  // Read back from the session instead of gathered from the profile, so the baseline holds what
  // the setters really produced. If that fails, the next save has nothing to compare with and
  // writes all options.
  g_have_loaded_options =
      sharedContext.sessionId >= 0 &&
      Session_OptionsIfSerial(sharedContext.sessionId, g_shared_serial,
                              kEngineLockTimeoutMs, &g_loaded_options);
  settingsLoaded = true;
  ShowBusyCursor(false);
}

// Ends the current configuration: saves what changed, lets go of the session and clears
// settingsLoaded, so that the next LoadSettings starts from the profile. When nothing is loaded it
// just logs.
void SaveSettings() {
  if (settingsLoaded) {
    uint32_t options = 0;
    // True when the id is valid, the serial still matches and the options could be read in time.
    // The read has to come before the close, which ends the session that holds them.
    const bool ours =
        sharedContext.sessionId >= 0 &&
        Session_OptionsIfSerial(sharedContext.sessionId, g_shared_serial,
                                kEngineLockTimeoutMs, &options);
    WriteSavedSettings(ours, options);
    // Closing by id alone could close a host's session that now has the same id, so in the other
    // case just the context's own memory is released.
    if (ours) {
      VELTU_Close(&sharedContext);
    } else {
      ForgetSharedContext();
    }
    settingsLoaded = false;
  }
  LogLine("Terminating");
}

void SaveSettingsAtUnload() {
  if (settingsLoaded) {
    uint32_t options = 0;
    // If the lock is not obtained within 1000 ms, the options go unsaved, but a changed dialog
    // origin is still written and the unload goes on.
    const bool ours =
        sharedContext.sessionId >= 0 &&
        Session_OptionsIfSerial(sharedContext.sessionId, g_shared_serial,
                                kUnloadLockTimeoutMs, &options);
    WriteSavedSettings(ours, options);
    ForgetSharedContext();
    settingsLoaded = false;
  }
  LogLine("Terminating");
}

}  // namespace velt

using namespace velt;

#define VELT_EXPORT(type) extern "C" VELT_API type VELT_CALL

// The first call opens the session. The id is good until a setter drops the context, so hosts
// should ask again after changing lexicon settings.
VELT_EXPORT(int16_t) VELT_GetSid(void) {
  LoadSettings();
  return VELTU_GetSid(&sharedContext);
}

// Null or "" asks for the temporary lexicon. Other names are completed with the user directory
// exactly as the load did it, so a bare name from the stored list finds its lexicon.
VELT_EXPORT(int16_t) VELT_GetLexId(const char* file_name) {
  LoadSettings();
  if (file_name == nullptr || file_name[0] == '\0') {
    return VELTU_FindUserLex(&sharedContext, nullptr);
  }
  return VELTU_FindUserLex(&sharedContext, QualifyPath(file_name, userLexPath));
}

VELT_EXPORT(void)
VELT_GetStatistics(uint32_t* words, uint32_t* changes, uint32_t* problems) {
  // Loads even when all three pointers are null. The word count is a process variable, while the
  // other two come from the context and start again with a new session.
  LoadSettings();
  if (words != nullptr) *words = dialogWordCount;
  if (changes != nullptr) *changes = VELTU_GetChangeCount(&sharedContext);
  if (problems != nullptr) *problems = VELTU_GetProblemCount(&sharedContext);
}

VELT_EXPORT(int16_t) VELT_ResetLex(void) {
  LoadSettings();
  // Tested after the load, so a refused call may still have loaded the settings.
  if (dialogActive) return VELT_ERR_BUSY;
  VELTU_ResetTempLex(&sharedContext);
  LogLine("VELT_ResetLex: Temporary lexicons reset");
  return 0;
}

VELT_EXPORT(int16_t) VELT_GetAutoCorrect(void) {
  LoadSettings();
  return VELTU_GetAutoCorrect(&sharedContext);
}

VELT_EXPORT(int16_t) VELT_SetAutoCorrect(int16_t value) {
  LoadSettings();
  // Changes the running session and the profile together; no save is needed later. The value is
  // passed on as given, so -1 reads back as -1.
  VELTU_SetAutoCorrect(&sharedContext, value);
  Profile_WriteInt("AutoCorrect", value);
  return 0;
}

VELT_EXPORT(int16_t) VELT_GetMinSuggestDepth(void) {
  LoadSettings();
  return VELTU_GetMinSuggestDepth(&sharedContext);
}

VELT_EXPORT(int16_t) VELT_SetMinSuggestDepth(int16_t depth) {
  LoadSettings();
  // The session gets the clamped depth, the profile the number as given: after 500 the getter
  // reports 100 and the key holds 500.
  VELTU_SetMinSuggestDepth(&sharedContext, depth);
  Profile_WriteInt("MinSuggestDepth", depth);
  return 0;
}

// Needs no session and loads nothing. A later load finds the same numbers in the profile, because
// they are written here at once.
VELT_EXPORT(void) VELT_SetDialogOrigin(int16_t x, int16_t y) {
  dialogOriginX = x;
  dialogOriginY = y;
  dialogOriginSet = true;
  Profile_WriteInt("DialogOriginX", x);
  Profile_WriteInt("DialogOriginY", y);
  // Moves the baseline along, so the next save does not write the origin again over a newer one
  // from another process.
  g_loaded_origin_x = x;
  g_loaded_origin_y = y;
}

VELT_EXPORT(void) VELT_GetHelpFile(char* buffer, int16_t size) {
  Profile_ReadString("HelpFile", "", buffer, size);
}

VELT_EXPORT(int16_t) VELT_SetHelpFile(const char* path) {
  if (dialogActive) return VELT_ERR_BUSY;
  // Lexicons are not affected, so the context stays loaded; the variable is updated here because
  // no reload will do it.
  Profile_WriteString("HelpFile", path != nullptr ? path : "");
  CopyPath(helpFile, sizeof helpFile, path);
  return 0;
}

namespace {

// The four setters that change where lexicons come from.
int16_t SetLexiconSetting(const char* call, const char* key,
                          const char* value) {
  // The new value is in the profile before the context is dropped, so the next load sees it.
  // SaveSettings cannot overwrite it, as it writes no lexicon keys. Null is stored as "".
  if (dialogActive) return VELT_ERR_BUSY;
  if (value == nullptr) value = "";
  Profile_WriteString(key, value);
  LogLine("%s: %s set to %s", call, key, value);
  SaveSettings();
  return 0;
}

}  // namespace

VELT_EXPORT(void) VELT_GetMainLexPath(char* buffer, int16_t size) {
  Profile_ReadString("MainLexPath", "", buffer, size);
}
VELT_EXPORT(int16_t) VELT_SetMainLexPath(const char* path) {
  return SetLexiconSetting("VELT_SetMainLexPath", "MainLexPath", path);
}
VELT_EXPORT(void) VELT_GetUserLexPath(char* buffer, int16_t size) {
  // Defaults to "" and not to the main directory, so a host can tell that no user directory is set
  // although the load would use the main one.
  Profile_ReadString("UserLexPath", "", buffer, size);
}
VELT_EXPORT(int16_t) VELT_SetUserLexPath(const char* path) {
  return SetLexiconSetting("VELT_SetUserLexPath", "UserLexPath", path);
}
VELT_EXPORT(void) VELT_GetMainLexFiles(char* buffer, int16_t size) {
  Profile_ReadString("MainLexFiles", "", buffer, size);
}
VELT_EXPORT(int16_t) VELT_SetMainLexFiles(const char* list) {
  return SetLexiconSetting("VELT_SetMainLexFiles", "MainLexFiles", list);
}
VELT_EXPORT(void) VELT_GetUserLexFiles(char* buffer, int16_t size) {
  Profile_ReadString("UserLexFiles", "", buffer, size);
}
VELT_EXPORT(int16_t) VELT_SetUserLexFiles(const char* list) {
  return SetLexiconSetting("VELT_SetUserLexFiles", "UserLexFiles", list);
}

VELT_EXPORT(void) VELT_GetSelUserLexFile(char* buffer, int16_t size) {
  Profile_ReadString("LastSelectedLex", "", buffer, size);
}

VELT_EXPORT(int16_t) VELT_SetSelUserLexFile(const char* file_name) {
  if (dialogActive) return VELT_ERR_BUSY;
  // Just a remembered choice: the load does not read this key, so there is no reason to drop the
  // context.
  Profile_WriteString("LastSelectedLex", file_name != nullptr ? file_name : "");
  return 0;
}

VELT_EXPORT(int16_t) VELT_SetIniFile(const char* path) {
  if (dialogActive) return VELT_ERR_BUSY;
  if (path == nullptr) path = "";
  // Naming the current file again, even in other letter case, must not cost the host its session.
  if (ComparePathNoCase(path, iniFilePath) == 0) return 0;
  // Has to run before the path changes, so that unsaved options go to the profile they came from.
  // The next load then reads the new file.
  SaveSettings();
  CopyPath(iniFilePath, kIniFilePathSize, path);
  LogLine("VELT_SetIniFile: ini file set to %s", path);
  return 0;
}

VELT_EXPORT(int16_t) VELT_SetRegTreeName(const char* name) {
  if (dialogActive) return VELT_ERR_BUSY;
  if (name == nullptr) name = "";
  if (ComparePathNoCase(name, regTreeName) == 0) return 0;
  // Same order as for the INI file: save into the old tree first, then switch.
  SaveSettings();
  CopyPath(regTreeName, kRegTreeNameSize, name);
  LogLine("VELT_SetRegTreeName: registry tree set to %s", name);
  return 0;
}

VELT_EXPORT(void) VELT_GetRegTreeName(char* buffer, int16_t size) {
  if (buffer == nullptr) return;
  // Copies the variable, since the tree's name tells where the profile is and is not itself a
  // setting in it.
  Str_Copy(buffer, size, regTreeName);
}

VELT_EXPORT(int16_t) VELT_SetStringTableName(const char* name) {
  if (dialogActive) return VELT_ERR_BUSY;
  if (name == nullptr) name = "";
  // Takes effect without a reload: the lookups use this variable, and the session does not depend
  // on it.
  CopyPath(stringTableName, kStringTableNameSize, name);
  Profile_WriteString("StringTableName", name);
  LogLine("VELT_SetStringTableName: string table name set to %s", name);
  return 0;
}

VELT_EXPORT(void) VELT_GetStringTableName(char* buffer, int16_t size) {
  // Reports "" until a name has been stored, although the load then uses "English".
  Profile_ReadString("StringTableName", "", buffer, size);
}

#if !defined(_WIN32) && defined(__GNUC__)
// The POSIX counterpart of the DLL's process detach: runs at exit() and at
// dlclose(). A host that ends with _exit(), a fatal signal or abort() runs
// nothing here, so nothing is saved then.
__attribute__((destructor)) static void SaveSettingsAtLibraryUnload() {
  velt::SaveSettingsAtUnload();
}
#endif
