// Decoding keeps, beside the working text, every piece of the file that
// Windows-1252 cannot carry; encoding puts each piece back in its place.
#include "working_text.h"

#include <cstdint>

#include "cp1252.h"

namespace velt_tool {
namespace {

// The length a UTF-8 lead byte announces; 1 for a byte that cannot lead.
size_t SequenceLength(uint8_t lead) {
  // Each mask keeps the length bits and the zero after them: 0xC3 gives 2, 0xE6 gives 3, 0xF0
  // gives 4. ASCII and continuation bytes (0x80 to 0xBF) fall through to 1.
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

// The bytes of the character at pos: a whole well-formed sequence, or the
// one byte that cannot start one (as the converter consumes it).
std::string_view PieceAt(std::string_view bytes, size_t pos) {
  const size_t length = SequenceLength(static_cast<uint8_t>(bytes[pos]));
  // The bound is tested first because substr would silently shorten a sequence cut off by the end.
  // A sequence that fails gives up only its first byte, so E6 97 20 comes out as three pieces and
  // the space survives.
  if (length > 1 && pos + length <= bytes.size()) {
    const std::string_view piece = bytes.substr(pos, length);
    if (IsValidUtf8(piece)) return piece;
  }
  return bytes.substr(pos, 1);
}

// The code point of one well-formed sequence.
char32_t CodePointOf(std::string_view piece) {
  const auto lead = static_cast<uint8_t>(piece[0]);
  if (piece.size() == 1) return lead;
  // The shift leaves the payload bits of the lead byte. For E6 97 A5 the mask is 0x0F, cp starts
  // at 6, and the two continuation bytes bring it to 0x197 and then 0x65E5.
  char32_t cp = lead & (0x7F >> piece.size());
  for (size_t i = 1; i < piece.size(); ++i) {
    cp = (cp << 6) | (static_cast<uint8_t>(piece[i]) & 0x3F);
  }
  return cp;
}

}  // namespace

WorkingText DecodeFileText(std::string_view bytes, Encoding encoding) {
  WorkingText out;
  out.text.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    const char byte = bytes[pos];
    // A kUnmappable byte that is really in a Windows-1252 file is kept aside too; otherwise the
    // encoder would take it for a placeholder without an entry.
    if (byte == '\0' ||
        (encoding == Encoding::kCp1252 && byte == kUnmappable)) {
      out.kept.emplace_back(1, byte);
      out.text.push_back(kUnmappable);
      ++pos;
      continue;
    }
    // Windows-1252 is already the working form, and ASCII is the same in both encodings, so only
    // UTF-8 bytes from 0x80 up need converting.
    if (encoding == Encoding::kCp1252 || static_cast<uint8_t>(byte) < 0x80) {
      out.text.push_back(byte);
      ++pos;
      continue;
    }
    const std::string_view piece = PieceAt(bytes, pos);
    const std::string converted = Utf8ToCp1252(piece);
    // The size is tested before converted[0] is read. A character that converts to the kUnmappable
    // byte itself, such as U+0081 (C2 81), is kept as well, so that the byte has one meaning in
    // the text.
    if (converted.size() != 1 || converted[0] == kUnmappable) {
      out.kept.emplace_back(piece);
      out.text.push_back(kUnmappable);
    } else {
      out.text.push_back(converted[0]);
    }
    // A piece has at least one byte, so the loop advances, and it added exactly one byte to the
    // text.
    pos += piece.size();
  }
  return out;
}

bool EncodeFileText(std::string_view text, const std::vector<std::string>& kept,
                    Encoding encoding, std::string* bytes, std::string* error) {
  bytes->clear();
  bytes->reserve(text.size() + text.size() / 8);
  size_t next_kept = 0;
  size_t start = 0;
  // Converts just the run between two placeholders, so kept bytes do not pass through the
  // converter and come back unchanged even when malformed.
  auto flush = [&](size_t end) {
    const std::string_view run = text.substr(start, end - start);
    if (encoding == Encoding::kUtf8) {
      *bytes += Cp1252ToUtf8(run);
    } else {
      bytes->append(run);
    }
  };
  for (size_t pos = 0; pos < text.size(); ++pos) {
    if (text[pos] != kUnmappable) continue;
    flush(pos);
    start = pos + 1;
    // On failure *bytes has lost its former content and holds only the part written so far; use it
    // only when the result is true.
    if (next_kept == kept.size()) {
      *error = "the text has more placeholders than kept characters";
      return false;
    }
    *bytes += kept[next_kept++];
  }
  // The text behind the last placeholder, or all of it when there is none.
  flush(text.size());
  if (next_kept != kept.size()) {
    *error = "characters outside Windows-1252 were lost from the text";
    return false;
  }
  return true;
}

char32_t DisplayChar(char byte, const std::string* kept_bytes) {
  if (byte == kUnmappable) {
    if (kept_bytes == nullptr || kept_bytes->empty()) return 0xFFFD;
    const std::string_view piece = PieceAt(*kept_bytes, 0);
    // The kept bytes must form exactly one character; a lone 0xFF, for example, does not.
    if (piece.size() != kept_bytes->size() || !IsValidUtf8(piece)) {
      return 0xFFFD;
    }
    return CodePointOf(piece);
  }
  if (static_cast<uint8_t>(byte) < 0x80) return static_cast<uint8_t>(byte);
  // The upper half takes the way through UTF-8: 0x80 becomes E2 82 AC, which decodes to U+20AC.
  const std::string utf8 = Cp1252ToUtf8(std::string_view(&byte, 1));
  return CodePointOf(utf8);
}

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const std::string_view piece = PieceAt(utf8, pos);
    // A one-byte piece is either ASCII or a malformed byte, and its value tells which. Each
    // malformed byte yields its own U+FFFD.
    const bool valid = static_cast<uint8_t>(piece[0]) < 0x80 ||
                       (piece.size() > 1 && IsValidUtf8(piece));
    out.push_back(valid ? CodePointOf(piece) : 0xFFFD);
    pos += piece.size();
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    // The limits are what 7, 11 and 16 payload bits can hold. U+00E9 takes the second form: 0xC0 |
    // 3 and 0x80 | 0x29 give C3 A9.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace velt_tool
