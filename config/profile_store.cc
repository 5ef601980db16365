// The profile store over its two back-ends. Nothing is cached: each read goes
// to the registry or the file, so settings written by another process are
// seen by the next read.
#include "config/profile_store.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ini_file.h"
#include "platform/registry.h"
#include "platform/system_info.h"
#include "text/string_util.h"

namespace velt {

// Reads and writes named settings in either the registry or an INI file, with the choice made anew
// by Profile_UseIni on each call. Reads of settings try the user's values first, then the
// machine-wide ones, then the caller's default, while writes go only to the user's side. The three
// names declared here are shared by the functions below and decide where they look, so changing
// one redirects the calls that follow. On the INI path Profile_FindIniFile has to run before the
// file is used.
char regTreeName[kRegTreeNameSize] = "Software\\Drevan\\Pallisto\\Common\\VELT";
// Empty means that no file has been chosen yet; the first INI access fills it in, and a path set
// beforehand is kept.
char iniFilePath[kIniFilePathSize] = "";
// Names a subkey below regTreeName in the registry, or a section of the INI file.
char stringTableName[kStringTableNameSize] = "English";

namespace {

// Long enough for any 32-bit number as "%lu" text and for the marker.
constexpr int kNumberTextSize = 20;

void CopyDefault(const char* default_value, char* out, int16_t size) {
  Str_Copy(out, size, default_value != nullptr ? default_value : "");
}

}  // namespace

// The high bit of the version is clear on the NT family, which uses the registry. Otherwise the
// low byte is the major and the next byte the minor number: 3.10 gives 3 * 256 + 10 = 778, which
// is not below 768, so it uses the registry too.
bool Profile_UseIni() {
  if (!System_HasRegistry()) return true;
  const uint32_t version = System_GetVersion();
  if ((version & 0x80000000u) == 0) return false;  // the NT family
  const uint32_t major = version & 0xFF;
  const uint32_t minor = (version >> 8) & 0xFF;
  return major * 256 + minor < 0x300;
}

void Profile_FindIniFile() {
  if (iniFilePath[0] != '\0') return;
  System_DefaultIniPath(iniFilePath, kIniFilePathSize);
}

void Profile_ReadString(const char* key, const char* default_value, char* out,
                        int16_t size) {
  // Without at least one byte there is no room even for a terminator, so nothing is written.
  if (out == nullptr || size < 1) return;
  if (key == nullptr) key = "";
  if (!Profile_UseIni()) {
    RegistryRead read = Registry_ReadValue(RegistryRoot::kCurrentUser,
                                           regTreeName, key, out, size);
    if (read == RegistryRead::kOk) return;
    // The machine-wide tree only completes an existing user tree.
    if (read == RegistryRead::kNoValue &&
        Registry_ReadValue(RegistryRoot::kLocalMachine, regTreeName, key, out,
                           size) == RegistryRead::kOk) {
      return;
    }
    // Reached for any other failure as well, and replaces whatever the failed reads may have left
    // in out.
    CopyDefault(default_value, out, size);
    return;
  }
  Profile_FindIniFile();
  // The marker is compared whole even when the caller's buffer could not
  // hold it: a cut marker must not pass for a stored value.
  const int32_t room =
      size > static_cast<int32_t>(std::strlen(kAbsentMarker)) + 1
          ? size
          : static_cast<int32_t>(std::strlen(kAbsentMarker)) + 1;
  char* user = static_cast<char*>(std::malloc(static_cast<size_t>(room)));
  if (user == nullptr) {
    CopyDefault(default_value, out, size);
    return;
  }
  // The marker as default tells a missing key from one stored empty. An empty user value therefore
  // counts and hides the machine-wide one.
  Ini_ReadString(iniFilePath, kIniUserSection, key, kAbsentMarker, user, room);
  if (std::strcmp(user, kAbsentMarker) != 0) {
    Str_Copy(out, size, user);
  } else {
    Ini_ReadString(iniFilePath, kIniMachineSection, key,
                   default_value != nullptr ? default_value : "", out, size);
  }
  std::free(user);
}

// Skips blanks, takes one optional sign and stops at the first non-digit, so "12abc" gives 12 and
// text without digits gives 0. The sum is unsigned and wraps, so "4294967295" comes back as -1.
// The text must not be null.
int32_t Profile_ParseInt(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') {
    negative = *p == '-';
    ++p;
  }
  uint32_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10u + static_cast<uint32_t>(*p - '0');
  }
  // Negation stays in unsigned arithmetic, where it is defined for every value: 5 becomes
  // 0xFFFFFFFB, which reads as -5.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

int32_t Profile_ReadInt(const char* key, int32_t default_value) {
  if (key == nullptr) key = "";
  if (!Profile_UseIni()) {
    uint32_t value = 0;
    RegistryRead read = Registry_ReadValue(RegistryRoot::kCurrentUser,
                                           regTreeName, key, &value, 4);
    if (read == RegistryRead::kOk) return static_cast<int32_t>(value);
    // Only a missing value in an existing user tree leads to the machine-wide one; other failures
    // go straight to the default.
    if (read == RegistryRead::kNoValue &&
        Registry_ReadValue(RegistryRoot::kLocalMachine, regTreeName, key,
                           &value, 4) == RegistryRead::kOk) {
      return static_cast<int32_t>(value);
    }
    return default_value;
  }
  Profile_FindIniFile();
  char text[kNumberTextSize];
  Ini_ReadString(iniFilePath, kIniUserSection, key, "", text, kNumberTextSize);
  // Unlike in Profile_ReadString, an empty user value is treated like a missing one, since it
  // holds no number.
  if (text[0] == '\0') {
    char fallback[kNumberTextSize];
    // The default travels as text so that one parse serves both cases. A default of -1 is written
    // as "4294967295" and wraps back to -1 when parsed.
    std::snprintf(
        fallback, sizeof fallback, "%lu",
        static_cast<unsigned long>(static_cast<uint32_t>(default_value)));
    Ini_ReadString(iniFilePath, kIniMachineSection, key, fallback, text,
                   kNumberTextSize);
  }
  return Profile_ParseInt(text);
}

// A null key is refused, but a null value is stored as an empty string. Since reads try the user's
// side first, the value written here then takes precedence over a machine-wide one.
bool Profile_WriteString(const char* key, const char* value) {
  if (key == nullptr) return false;
  if (value == nullptr) value = "";
  if (!Profile_UseIni()) return Registry_WriteString(regTreeName, key, value);
  Profile_FindIniFile();
  return Ini_WriteString(iniFilePath, kIniUserSection, key, value);
}

bool Profile_WriteInt(const char* key, int32_t value) {
  if (key == nullptr) return false;
  if (!Profile_UseIni()) {
    return Registry_WriteDword(regTreeName, key, static_cast<uint32_t>(value));
  }
  char text[kNumberTextSize];
  // Negative numbers are stored in unsigned form, which Profile_ParseInt turns back into the same
  // value.
  std::snprintf(text, sizeof text, "%lu",
                static_cast<unsigned long>(static_cast<uint32_t>(value)));
  Profile_FindIniFile();
  return Ini_WriteString(iniFilePath, kIniUserSection, key, text);
}

// Display texts have a single source, the user's tree or the table's own section; unlike settings
// they have no machine-wide step before the default.
void StringTable_Lookup(const char* key, const char* default_value, char* out,
                        int16_t size) {
  if (out == nullptr || size < 1) return;
  if (key == nullptr) key = "";
  if (!Profile_UseIni()) {
    // The subkey path is put together in a local buffer because regTreeName is shared and must
    // stay unchanged.
    char path[kRegTreeNameSize];
    Str_Copy(path, sizeof path, regTreeName);
    Str_Append(path, sizeof path, "\\");
    Str_Append(path, sizeof path, stringTableName);
    if (Registry_ReadValue(RegistryRoot::kCurrentUser, path, key, out, size) !=
        RegistryRead::kOk) {
      CopyDefault(default_value, out, size);
    }
    return;
  }
  Profile_FindIniFile();
  Ini_ReadString(iniFilePath, stringTableName, key,
                 default_value != nullptr ? default_value : "", out, size);
}

}  // namespace velt
