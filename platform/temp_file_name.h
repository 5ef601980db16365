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

}  // namespace velt

#endif  // VELT_PLATFORM_TEMP_FILE_NAME_H_
