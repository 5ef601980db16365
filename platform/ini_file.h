// INI files as the profile store reads and writes them: sections of
// "key=value" lines, names matched ignoring ASCII case. On Windows these are
// the system's private-profile functions; on POSIX our own reader and writer,
// which keeps every other line of the file as it was and replaces the file
// atomically.
#ifndef VELT_PLATFORM_INI_FILE_H_
#define VELT_PLATFORM_INI_FILE_H_

#include <cstdint>

namespace velt {

// Copies the value of key in section (at most size - 1 characters, always
// terminated) into out, or the default when the file, the section or the key
// is missing or the file cannot be read. Returns the number of characters
// copied. size < 1 writes nothing and returns 0.
int32_t Ini_ReadString(const char* file, const char* section, const char* key,
                       const char* default_value, char* out, int32_t size);

// Sets key in section to value, adding the section or the key when missing.
// False when the file could not be written (it is then unchanged).
bool Ini_WriteString(const char* file, const char* section, const char* key,
                     const char* value);

}  // namespace velt

#endif  // VELT_PLATFORM_INI_FILE_H_
