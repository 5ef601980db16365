// The tool's side of the library's configuration layer.
#include "profile_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "speller.h"
#include "velt.h"

namespace velt_tool {
namespace {

// The library's marker of a string setting that counts as absent.
constexpr char kAbsentMarker[] = "!!(***)!!";
// Larger than any setting the library reads (lists hold 1023 characters).
constexpr int16_t kValueSize = 4096;

// The state moves from kNotLoaded to kLoaded in SharedSession and on to kReleased in
// ReleaseSharedSession. Only SharedSettingsDropped leads back to kNotLoaded, after which a new
// session can be asked for.
enum class Shared { kNotLoaded, kLoaded, kReleased };
Shared g_shared = Shared::kNotLoaded;
// Meaningful only in the state kLoaded, where it may still be negative if the library gave no
// session.
int16_t g_shared_id = -1;

void VELT_CALL PrintMessage(const char* text) {
  // Passing a null pointer to %s is undefined, so a null text prints as an empty message.
  std::fprintf(stderr, "velt: %s\n", text != nullptr ? text : "");
  std::fflush(stderr);
}

}  // namespace

void InstallMessageHandler() { VELTX_SetMessageHandler(PrintMessage); }

int16_t SharedSession() {
  if (g_shared == Shared::kLoaded) return g_shared_id;
  // The library still counts a released session as its own: asking again
  // would hand out the closed id.
  if (g_shared == Shared::kReleased) return VELT_ERR_BAD_SESSION;
  g_shared_id = VELT_GetSid();
  // Set even when the id is negative, so a failed load is remembered and later calls return the
  // same error without trying again.
  g_shared = Shared::kLoaded;
  // Loading passes the profile's "DebugFile" to the engine; the tool's own
  // VELT_DEBUG_LOG still wins.
  if (const char* log = std::getenv("VELT_DEBUG_LOG"); log && *log) {
    // An empty variable counts as unset and leaves the profile's choice in place.
    VELT_SetDebugFile(log);
  }
  return g_shared_id;
}

void ReleaseSharedSession() {
  // If nothing was loaded the state stays kNotLoaded, so a later SharedSession can still open the
  // session. A second release does nothing.
  if (g_shared != Shared::kLoaded) return;
  if (g_shared_id >= 0) VELT_CloseSession(g_shared_id);
  g_shared = Shared::kReleased;
  g_shared_id = -1;
}

void SharedSettingsDropped() {
  g_shared = Shared::kNotLoaded;
  g_shared_id = -1;
}

std::string ProfileString(const std::string& key,
                          const std::string& default_value) {
  // The vector starts out zeroed, so the text is terminated even if the call writes nothing.
  std::vector<char> buffer(kValueSize);
  VELTX_ReadProfileString(key.c_str(), default_value.c_str(), buffer.data(),
                          kValueSize);
  return buffer.data();
}

int32_t ProfileInt(const std::string& key, int32_t default_value) {
  return VELTX_ReadProfileInt(key.c_str(), default_value);
}

bool ProfileHas(const std::string& key, bool number) {
  // With the marker as the default, a missing key and a key that holds the marker read the same,
  // and one comparison covers both. An empty string still counts as a value, but an empty number
  // does not.
  const std::string text = ProfileString(key, kAbsentMarker);
  if (text == kAbsentMarker) return false;
  return !number || !text.empty();
}

std::string ProfileLocation() {
  char buffer[1024] = "";
  VELTX_GetProfileLocation(buffer, sizeof buffer);
  return buffer;
}

void ProfileUnset(const std::string& key, bool number) {
  // Matches the test in ProfileHas, so both must be called with the same number flag for a key.
  VELTX_WriteProfileString(key.c_str(), number ? "" : kAbsentMarker);
}

std::vector<std::string> LoadedLexFiles(bool main) {
  // Makes sure that the settings are loaded through SharedSession, which records the session for
  // its later release.
  SharedSession();
  std::vector<char> buffer(kValueSize);
  VELTX_GetLoadedLexFiles(main ? 1 : 0, buffer.data(), kValueSize);
  return SplitList(buffer.data());
}

// Splits at commas and drops empty items, but does not trim blanks: ",a,,b," gives "a" and "b",
// while "a, b" gives "a" and " b".
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> items;
  size_t pos = 0;
  while (pos < list.size()) {
    size_t comma = list.find(',', pos);
    if (comma == std::string::npos) comma = list.size();
    if (comma > pos) items.push_back(list.substr(pos, comma - pos));
    pos = comma + 1;
  }
  return items;
}

std::string QualifyName(const std::string& name, const std::string& dir) {
#if defined(_WIN32)
  // A leading backslash or a drive such as "C:" makes the name full.
  const bool full =
      (!name.empty() && name[0] == '\\') || (name.size() > 1 && name[1] == ':');
  const char separator = '\\';
#else
  const bool full = !name.empty() && name[0] == '/';
  const char separator = '/';
#endif
  if (full) return name;
  // With dir "/lex", "my.tlx" becomes "/lex/my.tlx", while "/home/my.tlx" has already been
  // returned unchanged.
  return dir + separator + name;
}

std::vector<UserDictionary> OpenUserDictionaries() {
  std::vector<UserDictionary> open;
  for (const auto& path : LoadedLexFiles(false)) {
    const int16_t id = VELT_GetLexId(path.c_str());
    // A listed file without a lexicon id did not open and is left out, so the result can be
    // shorter than the profile's list.
    if (id >= 0) open.push_back({path, id});
  }
  return open;
}

// The search runs over open user dictionaries only, so a name that resolves to some other lexicon
// is passed over as well.
bool FindSelectedUserDictionary(UserDictionary* selected, std::string* note) {
  const std::vector<UserDictionary> open = OpenUserDictionaries();
  const std::string name = ProfileString("LastSelectedLex", "");
  if (!name.empty()) {
    // The library completes the name with the user directory it loaded.
    const int16_t id = VELT_GetLexId(name.c_str());
    for (const auto& dictionary : open) {
      if (id >= 0 && dictionary.id == id) {
        *selected = dictionary;
        return true;
      }
    }
    // Set before the test for an empty list, so a note can accompany a false result too.
    if (note) {
      *note = "LastSelectedLex " + name + " is not an open user dictionary";
    }
  }
  if (open.empty()) return false;
  *selected = open.front();
  return true;
}

std::vector<VELTX_Language> LanguageTable() {
  SharedSession();
  std::vector<VELTX_Language> table;
  const int16_t count = VELTX_LanguageCount();
  for (int16_t i = 0; i < count; ++i) {
    VELTX_Language entry{};
    // An entry that the library does not deliver is left out of the table.
    if (VELTX_GetLanguage(i, &entry) == 0) table.push_back(entry);
  }
  return table;
}

int FindLanguage(const std::vector<VELTX_Language>& table,
                 const std::string& code) {
  // The table's codes are lower case; "BR" means the same entry.
  std::string lower = code;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (size_t i = 0; i < table.size(); ++i) {
    if (lower == table[i].code) return static_cast<int>(i);
  }
  return -1;
}

// Returns an empty string when the profile names no directory and no built-in dictionary is found.
std::string LanguageDirectory(const char* argv0) {
  std::string dir = ProfileString("MainLexPath", "");
  if (!dir.empty()) return dir;
  const std::string builtin = FindDefaultDictionary(argv0);
  if (builtin.empty()) return {};
  const std::filesystem::path parent =
      std::filesystem::path(builtin).parent_path();
  // A bare file name has no parent path; "." stands for the current directory, so that the result
  // is not mistaken for "none found".
  return parent.empty() ? "." : parent.string();
}

std::string LanguageTestFile(const VELTX_Language& entry,
                             const std::string& dir) {
  // A test file given with a full path is used as it is, and dir then plays no part.
  return QualifyName(entry.testFile, dir);
}

bool LanguageInstalled(const VELTX_Language& entry, const std::string& dir) {
  std::error_code ec;
  // A directory of that name does not count, and a lookup error reads as not installed instead of
  // throwing. An empty test file yields just dir and a separator, which is no regular file either.
  return std::filesystem::is_regular_file(LanguageTestFile(entry, dir), ec);
}

}  // namespace velt_tool
