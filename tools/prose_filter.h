// Finds the parts of a line of prose that are not words to check: URLs,
// e-mail addresses, file paths, file names and version strings, command-line
// options, identifiers, hexadecimal hashes and other long runs, numbers,
// ordinals and times. Works on the engine's text (Windows-1252) of one line.
#ifndef VELT_TOOLS_PROSE_FILTER_H_
#define VELT_TOOLS_PROSE_FILTER_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace velt_tool {

// A half-open range [begin, end) of character offsets.
struct TextRange {
  int32_t begin;
  int32_t end;
};

// What a blank-delimited token of prose is, once the punctuation around it
// is trimmed.
enum class TokenKind {
  kProse,   // words to check
  kUrl,     // https://..., www....
  kEmail,   // user@example.org
  kPath,    // /usr/local/bin, C:\..., ./x, ~/x, a/b/c
  kFile,    // velt-1.2.3.tar.gz, speller.cc, 2.0.1
  kOption,  // --mode, -d
  kName,    // snake_case, $HOME, %s, a::b
  kHash,    // 0123abcdef..., long runs of letters and digits
  kNumber,  // 2007, 3.5, 6b, 1st, 10:30am, 1990s
};

// Classifies one trimmed token.
TokenKind ClassifyToken(std::string_view token);

// Appends to skips the ranges of line (offsets from base) that are not
// prose, in order.
void FindNonProse(std::string_view line, int32_t base,
                  std::vector<TextRange>* skips);

}  // namespace velt_tool

#endif  // VELT_TOOLS_PROSE_FILTER_H_
