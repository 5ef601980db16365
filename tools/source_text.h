// Text as the tool reads it, made ready for the engine: one Windows-1252 byte
// per input character, so that engine offsets are columns; the apostrophes
// typed as U+2019 or U+02BC read as the ASCII one, which the engine keeps
// inside words; and for each character where it came from, so that a word is
// shown exactly as the user wrote it.
#ifndef VELT_TOOLS_SOURCE_TEXT_H_
#define VELT_TOOLS_SOURCE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli_options.h"

namespace velt_tool {

// Why a character of the input has no engine byte of its own.
enum class CharFlaw : uint8_t {
  kNone,
  kOutsideCp1252,  // a character Windows-1252 cannot hold
  kInvalid,        // a byte that is not part of well-formed UTF-8
};

class SourceText {
 public:
  // Decodes raw input. In UTF-8 each malformed byte is one kInvalid
  // character; Windows-1252 input has no flaws.
  SourceText(std::string_view raw, Encoding encoding);

  // The engine's text: Windows-1252, NUL bytes and flawed characters as
  // kUnmappable (which the engine reads as a separator).
  const std::string& engine() const { return engine_; }
  size_t size() const { return engine_.size(); }
  CharFlaw flaw(size_t i) const { return static_cast<CharFlaw>(flaws_[i]); }
  bool has_flaws() const { return has_flaws_; }

  // The input's own bytes for the characters [begin, end).
  std::string Original(size_t begin, size_t end) const;
  // The input bytes of the first typographic apostrophe in [begin, end), or
  // empty: suggestions for such a word are shown with the same apostrophe.
  std::string TypographicApostrophe(size_t begin, size_t end) const;

 private:
  std::string raw_;
  std::string engine_;
  std::vector<uint32_t> starts_;  // byte offset in raw_ of each character
  std::vector<uint8_t> flaws_;
  std::vector<uint8_t> typographic_;  // 1 where an apostrophe was replaced
  bool has_flaws_ = false;
};

// Replaces every ASCII apostrophe of word by apostrophe (when not empty).
std::string WithApostrophe(const std::string& word,
                           const std::string& apostrophe);

}  // namespace velt_tool

#endif  // VELT_TOOLS_SOURCE_TEXT_H_
