// Engine settings and the library's life: the one process-wide checking
// context that the dialogs and the configuration exports share, loaded from
// the profile on first use and saved and dropped when lexicon settings change
// and when the library is unloaded. Unlocked: the host's UI thread only.
#ifndef VELT_CONFIG_SETTINGS_H_
#define VELT_CONFIG_SETTINGS_H_

#include <cstdint>

#include "config/check_context.h"

namespace velt {

constexpr int kDebugFileSize = 260;

extern CheckContext sharedContext;
extern bool settingsLoaded;
extern bool dialogActive;
extern void* moduleHandle;
extern char mainLexPath[kLexPathSize];
extern char userLexPath[kLexPathSize];
extern char helpFile[kLexPathSize];
extern char debugFile[kDebugFileSize];
extern int16_t dialogOriginX;
extern int16_t dialogOriginY;
extern bool dialogOriginSet;
extern uint32_t dialogWordCount;
extern uint32_t clientProcessId;

// Makes sure the shared context is configured; nothing once it is.
void LoadSettings();
// Writes back the settings that are saved, closes the shared context and
// logs "Terminating".
void SaveSettings();
// The library's unload: the saved settings are written as SaveSettings
// writes them, but the shared context is only forgotten. The library's
// memory goes with the unload; closing would take the engine lock, which a
// thread that died holding it (or a host that closed the shared session and
// reused its id) must not turn into a hang or a closed host lexicon.
void SaveSettingsAtUnload();
// A line of the configuration layer's log, to the profile's "DebugFile".
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
void LogLine(const char* format, ...);

}  // namespace velt

#endif  // VELT_CONFIG_SETTINGS_H_
