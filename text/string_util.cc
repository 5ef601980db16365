// Bounded string, number and byte helpers. Each bound is part of the contract:
// callers size their buffers on it, so the helpers never write past size - 1
// bytes plus the NUL.
#include "text/string_util.h"

#include <cstdlib>

#include "text/char_class.h"

namespace velt {

int32_t Str_Len(const char* s) {
  const char* p = s;
  while (*p != '\0') ++p;
  return static_cast<int32_t>(p - s);
}

char* Str_Copy(char* dst, int32_t size, const char* src) {
  // A buffer with no room for even the NUL is left untouched.
  if (size < 1) return dst;
  char* end = dst + size - 1;
  while (dst < end && *src != '\0') *dst++ = *src++;
  *dst = '\0';
  return dst;
}

void Str_CopyN(char* dst, int32_t size, const char* src, int32_t n) {
  if (size < 1) return;
  int32_t limit = size - 1;
  if (n < limit) limit = n;
  int32_t i = 0;
  while (i < limit && src[i] != '\0') {
    dst[i] = src[i];
    ++i;
  }
  dst[i] = '\0';
}

char* Str_Append(char* dst, int16_t size, const char* src) {
  int32_t len = Str_Len(dst);
  // The room is computed in 16 bits; a full (or overfull) buffer gets none.
  int16_t room = static_cast<int16_t>(size - len);
  return Str_Copy(dst + len, room, src);
}

void Str_AppendChar(char* s, int32_t size, char c) {
  int32_t len = Str_Len(s);
  if (len + 1 < size) {
    s[len] = c;
    s[len + 1] = '\0';
  }
}

const char* Str_FindChar(const char* s, char c) {
  for (;; ++s) {
    if (*s == c) return s;
    if (*s == '\0') return nullptr;
  }
}

const char* Str_FindLastChar(const char* s, char c) {
  const char* found = nullptr;
  if (c == '\0') return nullptr;
  for (; *s != '\0'; ++s) {
    if (*s == c) found = s;
  }
  return found;
}

int Str_Compare(const char* a, const char* b) {
  for (;; ++a, ++b) {
    uint8_t x = static_cast<uint8_t>(*a);
    uint8_t y = static_cast<uint8_t>(*b);
    if (x != y) return x > y ? 1 : -1;
    if (x == 0) return 0;
  }
}

int Str_CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    uint8_t x = static_cast<uint8_t>(ToLower(*a));
    uint8_t y = static_cast<uint8_t>(ToLower(*b));
    if (x != y) return x > y ? 1 : -1;
    if (x == 0) return 0;
  }
}

char* Str_Dup(const char* s) {
  // The size is a 16-bit quantity: strings of 32767 bytes or more would give
  // a size of 0 or below and are refused; longer strings whose size wraps to
  // a positive value are cut to fit it.
  int16_t size = static_cast<int16_t>(Str_Len(s) + 1);
  if (size <= 0) return nullptr;
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(size)));
  if (copy == nullptr) return nullptr;
  Str_Copy(copy, size, s);
  return copy;
}

void Str_FromInt(int32_t value, char* buf, int32_t size) {
  if (size < 1) return;
  int32_t room = size - 1;
  int32_t n = 0;
  if (room > 0) {
    // Digits first, so a short buffer keeps the low digits and loses the sign.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value)
                                   : static_cast<uint32_t>(value);
    do {
      buf[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0 && n < room);
    if (value < 0 && n < room) buf[n++] = '-';
  }
  buf[n] = '\0';
  for (int32_t i = 0, j = n - 1; i < j; ++i, --j) {
    char t = buf[i];
    buf[i] = buf[j];
    buf[j] = t;
  }
}

int32_t Str_ToInt(const char* s) {
  bool negative = false;
  if (*s == '-') {
    negative = true;
    ++s;
  }
  // Unsigned arithmetic: an overflowing number wraps instead of being
  // undefined.
  uint32_t value = 0;
  while (*s >= '0' && *s <= '9') {
    value = value * 10u + static_cast<uint32_t>(*s - '0');
    ++s;
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

}  // namespace velt
