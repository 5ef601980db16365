// Invariant: any bytes, read in either encoding and scanned line by line in
// any text mode, give one engine byte per character whose original bytes
// put together are the input again, and skipped ranges, compound
// identifiers and their parts that lie inside their line, begin <= end.
//
// Input: 1 byte (mode in the low 3 bits, Windows-1252 when bit 3, hash
// comments when bit 4), then the text (at most 4096 bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "prose_filter.h"
#include "source_text.h"
#include "text_modes.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireInside(const std::vector<velt_tool::TextRange>& ranges,
                   int32_t begin, int32_t end) {
  for (const auto& r : ranges) {
    Require(begin <= r.begin && r.begin <= r.end && r.end <= end);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4097) return 0;
  using velt_tool::TextMode;
  constexpr TextMode kModes[] = {TextMode::kText, TextMode::kMarkdown,
                                 TextMode::kHtml, TextMode::kTex,
                                 TextMode::kCode};
  const TextMode mode = kModes[(data[0] & 7) % 5];
  const auto encoding =
      (data[0] & 8) ? velt_tool::Encoding::kCp1252 : velt_tool::Encoding::kUtf8;
  const auto style = (data[0] & 16) ? velt_tool::CommentStyle::kHash
                                    : velt_tool::CommentStyle::kC;
  const std::string raw(reinterpret_cast<const char*>(data) + 1, size - 1);
  const velt_tool::SourceText text(raw, encoding);
  const std::string& engine = text.engine();
  Require(text.Original(0, engine.size()) == raw);
  Require(engine.find('\0') == std::string::npos);
  velt_tool::MarkupScanner scanner(mode, style);
  size_t begin = 0;
  while (begin <= engine.size()) {
    size_t end = engine.find('\n', begin);
    if (end == std::string::npos) end = engine.size();
    const std::string_view line(engine.data() + begin, end - begin);
    const auto base = static_cast<int32_t>(begin);
    const auto stop = static_cast<int32_t>(end);
    std::vector<velt_tool::TextRange> skips;
    std::vector<velt_tool::TextRange> identifiers;
    scanner.ScanLine(line, base, &skips, &identifiers);
    RequireInside(skips, base, stop);
    RequireInside(identifiers, base, stop);
    for (const auto& id : identifiers) {
      std::vector<velt_tool::TextRange> parts;
      velt_tool::SplitIdentifier(
          line.substr(static_cast<size_t>(id.begin - base),
                      static_cast<size_t>(id.end - id.begin)),
          id.begin, &parts);
      RequireInside(parts, id.begin, id.end);
    }
    skips.clear();
    velt_tool::FindNonProse(line, base, &skips);
    RequireInside(skips, base, stop);
    (void)text.TypographicApostrophe(begin, end);
    if (end == engine.size()) break;
    begin = end + 1;
  }
  return 0;
}
