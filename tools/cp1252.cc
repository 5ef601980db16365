// Windows-1252 maps 0x00-0x7F and 0xA0-0xFF to the same code points; only
// 0x80-0x9F need a table (five of those bytes are unassigned).
#include "cp1252.h"

#include <cstdint>

namespace velt_tool {
namespace {

// Both directions go through code points: DecodeOne reads one from UTF-8, EncodeCodePoint finds
// its byte, and AppendUtf8 writes one back. This table serves both ways, indexed by byte minus
// 0x80 or searched for a code point, with 0 marking an unassigned byte. The validity check, the
// representability check and the conversion all loop over DecodeOne, so they agree on what is
// malformed.
constexpr char32_t kHighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Returns the Windows-1252 byte of a code point, or -1.
int EncodeCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    // U+2019 is found at index 18, which gives 0x80 + 18 = 0x92.
    if (kHighTable[i] != 0 && kHighTable[i] == cp) return 0x80 + i;
  }
  return -1;
}

// Decodes one UTF-8 sequence at s[*pos] and advances *pos. Malformed input
// yields 0xFFFFFFFF and consumes one byte, so decoding always progresses.
char32_t DecodeOne(std::string_view s, size_t* pos) {
  // The caller must ensure *pos < s.size().
  const auto b0 = static_cast<uint8_t>(s[*pos]);
  size_t need = 0;
  char32_t cp = 0;
  if (b0 < 0x80) {
    ++*pos;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    need = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    need = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    need = 3;
    cp = b0 & 0x07;
  } else {
    ++*pos;
    return 0xFFFFFFFF;
  }
  // The last continuation byte sits at *pos + need, so a lone 0xC3 at the end (0 + 1 >= 1) is
  // truncated.
  if (*pos + need >= s.size()) {
    ++*pos;
    return 0xFFFFFFFF;
  }
  for (size_t i = 1; i <= need; ++i) {
    const auto b = static_cast<uint8_t>(s[*pos + i]);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so C3 41 yields one error and then 'A'.
      ++*pos;
      return 0xFFFFFFFF;
    }
    // For E2 82 AC, cp goes 0x02, 0x82, 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point for each count of continuation bytes; it rejects overlong forms such as C0
  // AF, which decodes to 0x2F, below 0x80.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*pos;
    return 0xFFFFFFFF;
  }
  *pos += need + 1;
  return cp;
}

void AppendUtf8(std::string* out, char32_t cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    // Three bytes suffice, as the callers pass nothing above 0xFFFF.
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::string Utf8ToCp1252(std::string_view utf8, size_t* unmapped) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = DecodeOne(utf8, &pos);
    const int byte = cp == 0xFFFFFFFF ? -1 : EncodeCodePoint(cp);
    if (byte < 0) {
      out.push_back(kUnmappable);
      // Adds to the caller's count without resetting it.
      if (unmapped) ++*unmapped;
    } else {
      out.push_back(static_cast<char>(byte));
    }
  }
  return out;
}

bool IsCp1252Representable(std::string_view utf8) {
  size_t pos = 0;
  while (pos < utf8.size()) {
    const char32_t cp = DecodeOne(utf8, &pos);
    if (cp == 0xFFFFFFFF || EncodeCodePoint(cp) < 0) return false;
  }
  return true;
}

bool IsValidUtf8(std::string_view bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (DecodeOne(bytes, &pos) == 0xFFFFFFFF) return false;
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 8);
  for (char c : cp1252) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x80 && b < 0xA0) {
      const char32_t cp = kHighTable[b - 0x80];
      // Unassigned bytes do not survive a round trip: 0x8D becomes U+FFFD, which converts back to
      // kUnmappable.
      AppendUtf8(&out, cp != 0 ? cp : 0xFFFD);
    } else {
      AppendUtf8(&out, b);
    }
  }
  return out;
}

}  // namespace velt_tool
