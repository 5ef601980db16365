// The library's configuration as the tool uses it: the shared session that
// the library configures from the profile, the library's messages, profile
// reads, and the language table with the directory its files come from.
// Uses only velt.h and velt_config.h.
#ifndef VELT_TOOLS_PROFILE_SESSION_H_
#define VELT_TOOLS_PROFILE_SESSION_H_

#include <cstdint>
#include <string>
#include <vector>

#include "velt_config.h"

namespace velt_tool {

// Prints each message the library would show in a box as one line on
// standard error: "velt: Error opening dictionary file /path".
void InstallMessageHandler();

// The shared session (VELT_GetSid), configured from the profile on the first
// call. Call it before any other library call that loads the settings, so
// that ReleaseSharedSession knows of the session. Negative on failure.
int16_t SharedSession();
// Closes the shared session when this process had it. The library's save at
// exit then writes none of its options: the tool's changes of options are
// for one run only (--set, --lang), and writing the options a run loaded
// would undo what another velt process stored meanwhile. Lasting changes are
// written to the profile one key at a time (config set, lang use).
// Called before a setter that saves and drops the settings, and at exit.
void ReleaseSharedSession();
// After a setter dropped the settings: the next SharedSession loads them.
void SharedSettingsDropped();

// Profile reads by key (the user's part, the installation's, the default).
std::string ProfileString(const std::string& key,
                          const std::string& default_value);
int32_t ProfileInt(const std::string& key, int32_t default_value);
// True when the profile holds a value for the key: a string that is not the
// absence marker, a number that is not empty.
bool ProfileHas(const std::string& key, bool number);
// Where the profile lives (the INI file's path on POSIX).
std::string ProfileLocation();
// Writes the key so that it reads as absent: the absence marker for a
// string, an empty text for a number.
void ProfileUnset(const std::string& key, bool number);

// The shared session's lexicon lists as loaded, with their directories.
std::vector<std::string> LoadedLexFiles(bool main);
std::vector<std::string> SplitList(const std::string& list);
// name as the library completes it with a directory: a full path stays.
std::string QualifyName(const std::string& name, const std::string& dir);

// A user dictionary of the shared session.
struct UserDictionary {
  std::string path;  // as loaded: completed with the user directory
  int16_t id = -1;   // its lexicon id in the shared session
};
// The shared session's user dictionaries that opened, in list order.
std::vector<UserDictionary> OpenUserDictionaries();
// The one words are added to: "LastSelectedLex" when it names one of them,
// else the first. False when none is open. *note (may be null) tells why a
// LastSelectedLex was passed over.
bool FindSelectedUserDictionary(UserDictionary* selected, std::string* note);

// The 20 entries of the language table, effective (profile overrides read).
std::vector<VELTX_Language> LanguageTable();
// The index of the entry with this code (in any case), or -1.
int FindLanguage(const std::vector<VELTX_Language>& table,
                 const std::string& code);
// Where a language's files are looked for: the profile's "MainLexPath", or
// the directory of the built-in dictionary (where the build and the
// installation put every language's files) when that is empty.
std::string LanguageDirectory(const char* argv0);
// The entry's test file in dir: it exists when the language is installed.
std::string LanguageTestFile(const VELTX_Language& entry,
                             const std::string& dir);
bool LanguageInstalled(const VELTX_Language& entry, const std::string& dir);

}  // namespace velt_tool

#endif  // VELT_TOOLS_PROFILE_SESSION_H_
