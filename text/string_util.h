// Bounded string, number and byte-order helpers used throughout the engine.
// "size" always counts the destination buffer including its NUL.
#ifndef VELT_TEXT_STRING_UTIL_H_
#define VELT_TEXT_STRING_UTIL_H_

#include <cstdint>

namespace velt {

int32_t Str_Len(const char* s);
// Returns the pointer to the NUL written in dst. size >= 1.
char* Str_Copy(char* dst, int32_t size, const char* src);
void Str_CopyN(char* dst, int32_t size, const char* src, int32_t n);
char* Str_Append(char* dst, int16_t size, const char* src);
void Str_AppendChar(char* s, int32_t size, char c);
const char* Str_FindChar(const char* s, char c);
const char* Str_FindLastChar(const char* s, char c);
int Str_Compare(const char* a, const char* b);
int Str_CompareNoCase(const char* a, const char* b);
// Allocated with malloc; the caller frees it. Null when out of memory.
char* Str_Dup(const char* s);
void Str_FromInt(int32_t value, char* buf, int32_t size);
int32_t Str_ToInt(const char* s);

inline uint32_t SwapBytes32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

}  // namespace velt

#endif  // VELT_TEXT_STRING_UTIL_H_
