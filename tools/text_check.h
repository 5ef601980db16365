// Checking a text as the tool's commands do: the text mode's markup and what
// is not prose are skipped (their columns kept), compound identifiers of
// code are checked word by word, and words the engine cannot hold (a
// character outside Windows-1252, more than 63 bytes) are reported whole
// instead of being checked in pieces. The engine's own options are not
// touched.
#ifndef VELT_TOOLS_TEXT_CHECK_H_
#define VELT_TOOLS_TEXT_CHECK_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "source_text.h"
#include "speller.h"
#include "text_modes.h"

namespace velt_tool {

struct TextCheckOptions {
  TextMode mode = TextMode::kText;
  CommentStyle style = CommentStyle::kC;
  bool skip_long = false;  // --skip-long: words over 63 bytes are not shown
  // --no-filter: URLs, paths, numbers and the like go to the engine too.
  bool prose_filter = true;
  // The text comes in pieces of one file: the last word of each piece is
  // checked again in front of the next, so that a word doubled across the
  // cut is still reported (and nothing is reported twice).
  bool continued_pieces = false;
};

enum class FindingKind {
  kEngine,        // the engine's verdict in problem.result
  kNotCheckable,  // holds a character the engine cannot represent
  kTooLong,       // longer than the engine's 63-byte words
};

struct Finding {
  Problem problem;  // offset, engine word, result bits, other word
  FindingKind kind;
  int32_t length;  // characters of the word in the text
};

// "misspelled", ..., "not checkable", "too long".
std::string FindingKindText(const Finding& finding);

// The engine checks whole words of at most this many bytes.
constexpr int32_t kMaxWordBytes = 63;

class TextChecker {
 public:
  TextChecker(Speller* speller, const TextCheckOptions& options);

  void set_mode(TextMode mode) { scanner_.set_mode(mode); }
  TextMode mode() const { return scanner_.mode(); }

  // Checks text (one or more lines) and returns its findings in order of
  // offset. The markup state carries over to the next call, so a file can
  // come in pieces of whole lines. When words is given, the offset of every
  // word checked is appended, in order (the pipe answers each one).
  std::vector<Finding> Check(const SourceText& text,
                             std::vector<int32_t>* words = nullptr);

  // The engine text of the last Check with everything skipped masked out.
  const std::string& masked() const { return masked_; }

 private:
  void PrepareLine(const SourceText& text, int32_t begin, int32_t end,
                   std::vector<Finding>* findings, std::vector<int32_t>* words);
  // The engine's findings on masked_, added to findings.
  void CheckEngineWords(std::vector<Finding>* findings);
  void MaskNumberParts(int32_t from, int32_t to,
                       const std::function<void(int32_t, int32_t)>& mask);

  Speller* speller_;
  TextCheckOptions options_;
  MarkupScanner scanner_;
  std::string masked_;
  std::vector<uint8_t> skipped_;
  // The last blank-delimited word of the previous piece, with what follows
  // it (continued_pieces only).
  std::string carried_;
};

}  // namespace velt_tool

#endif  // VELT_TOOLS_TEXT_CHECK_H_
