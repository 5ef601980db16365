// Conversion between UTF-8 and Windows-1252, the engine's only text encoding.
// The tool converts at its edges so that users work in UTF-8.
#ifndef VELT_TOOLS_CP1252_H_
#define VELT_TOOLS_CP1252_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velt_tool {

// Byte the converter stores for a character Windows-1252 cannot represent.
// It has no character class in the engine, so it separates words.
constexpr char kUnmappable = '\x81';

// Decodes UTF-8 into Windows-1252, one byte per decoded character (so byte
// offsets of the result are character offsets of the input). Malformed
// sequences and unmappable characters become kUnmappable; *unmapped counts
// them when given.
std::string Utf8ToCp1252(std::string_view utf8, size_t* unmapped = nullptr);

// True when every character of the UTF-8 text has a Windows-1252 byte.
bool IsCp1252Representable(std::string_view utf8);

std::string Cp1252ToUtf8(std::string_view cp1252);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

}  // namespace velt_tool

#endif  // VELT_TOOLS_CP1252_H_
