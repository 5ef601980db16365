// The exports of velt_config.h: thin wrappers over the language table, the
// profile store and the shared context for hosts such as the velt tool.
#include <cstdio>

#include "config/language_table.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/user_interface.h"
#include "text/string_util.h"
#include "velt_config.h"

using namespace velt;

// Puts the return type between the export and calling-convention macros, and gives the function C
// linkage so that hosts find it under its plain name.
#define VELT_EXPORT(type) extern "C" VELT_API type VELT_CALL

namespace {

// One handler for the whole process, null while no host has set one.
VELTX_MessageHandler g_host_handler = nullptr;

// The pointer is copied once, so the null test and the call use the same value.
void ForwardMessage(const char* text) {
  VELTX_MessageHandler handler = g_host_handler;
  if (handler != nullptr) handler(text);
}

}  // namespace

VELT_EXPORT(int16_t) VELTX_LanguageCount(void) { return kLanguageCount; }

// A null out and an index without an entry give the same error, and both leave out untouched. The
// settings are loaded before mainLexPath is used to decide whether the language is installed.
VELT_EXPORT(int16_t) VELTX_GetLanguage(int16_t index, VELTX_Language* out) {
  LanguageEntry entry;
  if (out == nullptr || !LoadLanguageEntry(index, &entry)) {
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  LoadSettings();
  Str_Copy(out->code, sizeof out->code, entry.code);
  Language_DisplayName(entry, out->name, sizeof out->name);
  Str_Copy(out->lexFiles, sizeof out->lexFiles, entry.lexFiles);
  Str_Copy(out->testFile, sizeof out->testFile, entry.testFile);
  out->languageId = entry.languageId;
  out->splitContractedWords = entry.splitContractedWords;
  out->splitWords = entry.splitWords;
  out->allowAccentedCaps = entry.allowAccentedCaps;
  out->installed = Language_IsInstalled(entry, mainLexPath) ? 1 : 0;
  return 0;
}

// Gathers the indices of the installed languages in listed, while effective keeps an entry for
// each language. With only 0 and 3 installed, listed starts {0, 3} and count is 2, so a listed
// value, not its position, indexes effective.
VELT_EXPORT(int16_t) VELTX_PreselectedLanguage(void) {
  LoadSettings();
  LanguageEntry effective[kLanguageCount];
  int listed[kLanguageCount];
  int count = 0;
  for (int i = 0; i < kLanguageCount; ++i) {
    LoadLanguageEntry(i, &effective[i]);
    if (Language_IsInstalled(effective[i], mainLexPath)) listed[count++] = i;
  }
  char stored[kLexFileListSize];
  Profile_ReadString("MainLexFiles", "", stored, sizeof stored);
  LanguageOptions current = {VELTU_GetSplitContractedWords(&sharedContext),
                             VELTU_GetSplitWords(&sharedContext),
                             VELTU_GetAllowAccentedCaps(&sharedContext)};
  return static_cast<int16_t>(
      Language_Preselect(listed, count, effective, stored, current));
}

// The index is checked before the busy state, so a bad index is reported even while a dialog is
// open. An open dialog blocks the change before any setting is touched.
VELT_EXPORT(int16_t) VELTX_ChooseLanguage(int16_t index) {
  LanguageEntry entry;
  if (!LoadLanguageEntry(index, &entry)) return VELT_ERR_BUFFER_TOO_SMALL;
  if (dialogActive) return VELT_ERR_BUSY;
  LoadSettings();
  Language_Choose(entry);
  return 0;
}

VELT_EXPORT(void)
VELTX_ReadProfileString(const char* key, const char* default_value,
                        char* buffer, int16_t size) {
  Profile_ReadString(key, default_value, buffer, size);
}

VELT_EXPORT(int32_t)
VELTX_ReadProfileInt(const char* key, int32_t default_value) {
  return Profile_ReadInt(key, default_value);
}

VELT_EXPORT(int16_t)
VELTX_WriteProfileString(const char* key, const char* value) {
  return Profile_WriteString(key, value) ? 0 : VELT_ERR_WRITE;
}

VELT_EXPORT(int16_t) VELTX_WriteProfileInt(const char* key, int32_t value) {
  return Profile_WriteInt(key, value) ? 0 : VELT_ERR_WRITE;
}

VELT_EXPORT(void) VELTX_GetProfileLocation(char* buffer, int16_t size) {
  // A negative size must not get past this point: the cast to size_t below would turn it into a
  // huge limit.
  if (buffer == nullptr || size < 1) return;
  if (Profile_UseIni()) {
    // The search has to come first, since iniFilePath is read right after it.
    Profile_FindIniFile();
    Str_Copy(buffer, size, iniFilePath);
  } else {
    std::snprintf(buffer, static_cast<size_t>(size), "HKEY_CURRENT_USER\\%s",
                  regTreeName);
  }
}

// A nonzero main selects the main lexicon list, zero the user list; the settings are loaded first
// so that the shared context is filled.
VELT_EXPORT(void)
VELTX_GetLoadedLexFiles(int16_t main, char* buffer, int16_t size) {
  if (buffer == nullptr) return;
  LoadSettings();
  Str_Copy(buffer, size,
           main != 0 ? sharedContext.mainLexFiles : sharedContext.userLexFiles);
}

VELT_EXPORT(void) VELTX_SetMessageHandler(VELTX_MessageHandler handler) {
  // Stored before the forwarder is installed, so that a message arriving through it already finds
  // the new handler. A null handler uninstalls the forwarder as well.
  g_host_handler = handler;
  Ui_SetMessageHandler(handler != nullptr ? ForwardMessage : nullptr);
}
