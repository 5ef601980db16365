// The name pattern of the file layer's temporary files, shared by the POSIX
// and Windows layers: "<dir>~velt<16 hex digits>.tmp".
#ifndef VELT_PLATFORM_TEMP_FILE_NAME_H_
#define VELT_PLATFORM_TEMP_FILE_NAME_H_

#include <cstdint>
#include <cstring>

#include "platform/file_system.h"

namespace velt {

// Writes the name for the random bits into path (size bytes), adding a
// separator after a dir that lacks one. False when it does not fit.
inline bool ComposeTempName(const char* dir, uint64_t bits, char* path,
                            int32_t size) {
  const size_t dir_len = std::strlen(dir);
  const bool needs_separator =
      dir_len > 0 && !IsPathSeparator(dir[dir_len - 1]);
  const size_t name_len = 5 + 16 + 4;  // "~velt", the digits, ".tmp"
  if (size < 1 || dir_len + (needs_separator ? 1 : 0) + name_len + 1 >
                      static_cast<size_t>(size)) {
    return false;
  }
  char* p = path;
  std::memcpy(p, dir, dir_len);
  p += dir_len;
  if (needs_separator) *p++ = kPathSeparator;
  std::memcpy(p, "~velt", 5);
  p += 5;
  for (int i = 15; i >= 0; --i) {
    *p++ = "0123456789abcdef"[(bits >> (i * 4)) & 0xF];
  }
  std::memcpy(p, ".tmp", 5);
  return true;
}

// The name of a temporary file beside target: "<target>~<16 hex>.tmp".
inline bool ComposeTempNameBeside(const char* target, uint64_t bits, char* path,
                                  int32_t size) {
  const size_t len = std::strlen(target);
  const size_t name_len = 1 + 16 + 4;  // "~", the digits, ".tmp"
  if (size < 1 || len + name_len + 1 > static_cast<size_t>(size)) return false;
  std::memcpy(path, target, len);
  char* p = path + len;
  *p++ = '~';
  for (int i = 15; i >= 0; --i) {
    *p++ = "0123456789abcdef"[(bits >> (i * 4)) & 0xF];
  }
  std::memcpy(p, ".tmp", 5);
  return true;
}

// True when name (a directory entry, no directory part) is one of the
// temporary names ComposeTempNameBeside makes for a file named base.
inline bool IsTempNameBeside(const char* name, const char* base) {
  const size_t base_len = std::strlen(base);
  if (std::strlen(name) != base_len + 1 + 16 + 4 ||
      std::memcmp(name, base, base_len) != 0 || name[base_len] != '~' ||
      std::memcmp(name + base_len + 17, ".tmp", 4) != 0) {
    return false;
  }
  for (size_t i = base_len + 1; i < base_len + 17; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace velt

#endif  // VELT_PLATFORM_TEMP_FILE_NAME_H_
