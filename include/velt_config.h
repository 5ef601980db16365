/*
 * velt_config.h - extensions of VELT beside the specified interface of
 * velt.h: the main-language table, profile settings by key, where the
 * profile lives, and where message texts go in hosts without windows.
 * Same conventions as velt.h (Windows-1252 text, sizes count the NUL).
 * Like the configuration calls of velt.h these take no engine lock and are
 * meant for one thread, the host's user-interface thread.
 */
#ifndef VELT_CONFIG_H
#define VELT_CONFIG_H

#include "velt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One entry of the main-language table as the profile makes it. */
typedef struct VELTX_Language {
  char code[3];        /* "am", "br", ...: prefix of the entry's keys */
  char name[61];       /* display name from the string table */
  char lexFiles[81];   /* comma list, relative to "MainLexPath" */
  char testFile[256];  /* present in "MainLexPath" = installed */
  uint16_t languageId; /* two letters, the first in the high byte */
  int16_t splitContractedWords;
  int16_t splitWords;
  int16_t allowAccentedCaps;
  int16_t installed; /* 1 when testFile can be opened */
} VELTX_Language;

/* The number of entries (20). */
VELT_API int16_t VELT_CALL VELTX_LanguageCount(void);
/* Fills entry index; 0, or VELT_ERR_BUFFER_TOO_SMALL for an index out of
 * range or a NULL entry. Loads the settings (the installed test uses the
 * loaded "MainLexPath"). */
VELT_API int16_t VELT_CALL VELTX_GetLanguage(int16_t index,
                                             VELTX_Language* entry);
/* The entry the options dialog preselects: the last installed one whose
 * files and options match the configuration, else the first installed one;
 * -1 when none is installed. */
VELT_API int16_t VELT_CALL VELTX_PreselectedLanguage(void);
/* Chooses an entry as the options dialog's OK does: writes "MainLexFiles"
 * when it differs and sets the entry's options on the shared session. 0,
 * VELT_ERR_BUFFER_TOO_SMALL for a bad index, VELT_ERR_BUSY in a dialog. */
VELT_API int16_t VELT_CALL VELTX_ChooseLanguage(int16_t index);

/* Settings by their profile key, as the library reads and writes them
 * (the user's part first, then the installation's, then the default). The
 * writers return 0, or VELT_ERR_WRITE when the profile was not changed. */
VELT_API void VELT_CALL VELTX_ReadProfileString(const char* key,
                                                const char* default_value,
                                                char* buffer, int16_t size);
VELT_API int32_t VELT_CALL VELTX_ReadProfileInt(const char* key,
                                                int32_t default_value);
VELT_API int16_t VELT_CALL VELTX_WriteProfileString(const char* key,
                                                    const char* value);
VELT_API int16_t VELT_CALL VELTX_WriteProfileInt(const char* key,
                                                 int32_t value);
/* Where the profile lives: the INI file's path, or the registry key under
 * the current user ("HKEY_CURRENT_USER\..."). */
VELT_API void VELT_CALL VELTX_GetProfileLocation(char* buffer, int16_t size);
/* The shared context's lexicon lists as loaded, names completed with their
 * directories: user lexicons (main == 0) or main lexicons. Loads the
 * settings. */
VELT_API void VELT_CALL VELTX_GetLoadedLexFiles(int16_t main, char* buffer,
                                                int16_t size);

/* Receives the text of every message box the library would show (a
 * dictionary that fails to open); on Windows instead of the box. NULL
 * restores the default (the box on Windows, nothing elsewhere). */
typedef void(VELT_CALL* VELTX_MessageHandler)(const char* text);
VELT_API void VELT_CALL VELTX_SetMessageHandler(VELTX_MessageHandler handler);

#ifdef __cplusplus
}
#endif

#endif /* VELT_CONFIG_H */
