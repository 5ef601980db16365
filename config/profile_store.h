// The profile store: every persistent setting and every user-interface text,
// read by name with a default (so an empty store is a valid configuration)
// from the registry or an INI file. Writes go only to the user's part.
// Process-wide and unlocked: meant for the host's user-interface thread.
#ifndef VELT_CONFIG_PROFILE_STORE_H_
#define VELT_CONFIG_PROFILE_STORE_H_

#include <cstdint>

namespace velt {

constexpr int kRegTreeNameSize = 516;
constexpr int kIniFilePathSize = 516;
constexpr int kStringTableNameSize = 256;

// The store's three process-wide variables.
extern char regTreeName[kRegTreeNameSize];
extern char iniFilePath[kIniFilePathSize];
extern char stringTableName[kStringTableNameSize];

// The user's section of the INI store, the installation's, and the text of a
// string setting that counts as absent.
constexpr const char* kIniUserSection = "VELT User";
constexpr const char* kIniMachineSection = "VELT";
constexpr const char* kAbsentMarker = "!!(***)!!";

// True when the INI file is the store (decided at every access).
bool Profile_UseIni();
// Fills iniFilePath when it is empty.
void Profile_FindIniFile();

// out always receives a value (at most size - 1 characters).
void Profile_ReadString(const char* key, const char* default_value, char* out,
                        int16_t size);
int32_t Profile_ReadInt(const char* key, int32_t default_value);
// False when the write failed (the store is then unchanged); the
// configuration layer's own writes ignore that.
bool Profile_WriteString(const char* key, const char* value);
bool Profile_WriteInt(const char* key, int32_t value);
// A user-interface text of the current string table, or the default.
void StringTable_Lookup(const char* key, const char* default_value, char* out,
                        int16_t size);

// The INI store's number conversion: signed decimal, taken modulo 2^32 so
// that every value written with "%lu" reads back as itself; text that does
// not start with a number gives 0.
int32_t Profile_ParseInt(const char* text);

}  // namespace velt

#endif  // VELT_CONFIG_PROFILE_STORE_H_
