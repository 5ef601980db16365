// Decoding input one character at a time, keeping where each came from.
#include "source_text.h"

#include "cp1252.h"

namespace velt_tool {
namespace {

// Length of the UTF-8 sequence a lead byte announces (1 for a stray byte,
// which then fails validation on its own).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  // Leads of 0xF8 and above failed the first test and get 1 here; continuation bytes, 0x80 to
  // 0xBF, reach the final return.
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool IsTypographicApostrophe(std::string_view utf8) {
  return utf8 == "\xE2\x80\x99" || utf8 == "\xCA\xBC";  // U+2019, U+02BC
}

}  // namespace

SourceText::SourceText(std::string_view raw, Encoding encoding) : raw_(raw) {
  engine_.reserve(raw.size());
  starts_.reserve(raw.size() + 1);
  flaws_.reserve(raw.size());
  typographic_.reserve(raw.size());
  size_t pos = 0;
  // Each pass appends one entry to starts_, engine_, flaws_ and typographic_, so one index names
  // the same character in all four. Skipping an append for some character would shift the columns
  // after it.
  while (pos < raw.size()) {
    const auto lead = static_cast<unsigned char>(raw[pos]);
    starts_.push_back(static_cast<uint32_t>(pos));
    char byte = static_cast<char>(lead);
    CharFlaw flaw = CharFlaw::kNone;
    bool typographic = false;
    size_t length = 1;
    if (encoding == Encoding::kCp1252) {
      // 0x92 is the Windows-1252 code of U+2019.
      if (lead == 0x92) {
        byte = '\'';
        typographic = true;
      }
    } else if (lead >= 0x80) {
      length = SequenceLength(lead);
      // The length is tested first because substr would quietly cut a sequence that runs past the
      // end. On failure only the lead byte is consumed: in E2 41 the E2 is flawed and the 41 is
      // still read as "A".
      if (pos + length > raw.size() || !IsValidUtf8(raw.substr(pos, length))) {
        length = 1;
        flaw = CharFlaw::kInvalid;
      } else if (IsTypographicApostrophe(raw.substr(pos, length))) {
        byte = '\'';
        typographic = true;
      } else {
        size_t unmapped = 0;
        const std::string one =
            Utf8ToCp1252(raw.substr(pos, length), &unmapped);
        if (unmapped != 0 || one.size() != 1) {
          flaw = CharFlaw::kOutsideCp1252;
        } else {
          byte = one[0];
        }
      }
    }
    // A NUL is replaced too but carries no flaw, so has_flaws_ stays false for it.
    if (flaw != CharFlaw::kNone || byte == '\0') byte = kUnmappable;
    if (flaw != CharFlaw::kNone) has_flaws_ = true;
    engine_.push_back(byte);
    flaws_.push_back(static_cast<uint8_t>(flaw));
    typographic_.push_back(typographic ? 1 : 0);
    pos += length;
  }
  // One extra entry marks the end of the input, so that Original can look up starts_[end] even for
  // the last character.
  starts_.push_back(static_cast<uint32_t>(raw.size()));
}

std::string SourceText::Original(size_t begin, size_t end) const {
  if (end > engine_.size()) end = engine_.size();
  if (begin >= end) return {};
  // For "café" in UTF-8 starts_ is 0, 1, 2, 3, 5, so characters 3 to 4 give the two bytes of é.
  return raw_.substr(starts_[begin], starts_[end] - starts_[begin]);
}

std::string SourceText::TypographicApostrophe(size_t begin, size_t end) const {
  if (end > engine_.size()) end = engine_.size();
  for (size_t i = begin; i < end; ++i) {
    if (typographic_[i]) return Original(i, i + 1);
  }
  return {};
}

std::string WithApostrophe(const std::string& word,
                           const std::string& apostrophe) {
  if (apostrophe.empty()) return word;
  std::string out;
  for (char c : word) {
    if (c == '\'') {
      out += apostrophe;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace velt_tool
