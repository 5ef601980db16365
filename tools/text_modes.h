// What of a text is checked in each text mode: the markup of Markdown, HTML
// and TeX is skipped, and in source code only comments and strings are
// checked, with compound identifiers split into their words. Works line by
// line on the engine's text; constructs that span lines (fenced code, HTML
// comments and tags, TeX verbatim, block comments) are carried over.
#ifndef VELT_TOOLS_TEXT_MODES_H_
#define VELT_TOOLS_TEXT_MODES_H_

#include <string>
#include <string_view>
#include <vector>

#include "prose_filter.h"

namespace velt_tool {

enum class TextMode { kText, kMarkdown, kHtml, kTex, kCode };
// How comments look in --mode code.
enum class CommentStyle {
  kC,     // // and /* */, as in C, C++, Java, JavaScript, Go, Rust
  kHash,  // # and Python's triple-quoted strings, as in shell, Python, CMake
};

// "text", "markdown", "html", "tex" or "code" (and "md", "latex"). False for
// anything else.
bool ParseTextMode(std::string_view name, TextMode* mode);
const char* TextModeName(TextMode mode);
// The mode a file's extension calls for (text when none does); *style gets
// the comment style of a source file.
TextMode ModeForPath(const std::string& path, CommentStyle* style);

// Splits a compound identifier (getUserName, snake_case, SCREAMING_CASE,
// HTTPServer) into the ranges of its words, offsets from base.
void SplitIdentifier(std::string_view identifier, int32_t base,
                     std::vector<TextRange>* parts);

class MarkupScanner {
 public:
  explicit MarkupScanner(TextMode mode, CommentStyle style = CommentStyle::kC);

  // Switches mode (the pipe's + and -); what was open is dropped.
  void set_mode(TextMode mode);
  TextMode mode() const { return mode_; }

  // Appends the ranges of one line (without its newline) that are not to be
  // checked, offsets from base, in order. In code mode the compound
  // identifiers of comments and strings go to identifiers, to be checked
  // word by word.
  void ScanLine(std::string_view line, int32_t base,
                std::vector<TextRange>* skips,
                std::vector<TextRange>* identifiers);

 private:
  void ScanMarkdown(std::string_view line, std::vector<TextRange>* skips);
  // HTML markup at line[*i]: a tag, comment or entity is added to skips and
  // *i moved past it. False when nothing starts there.
  bool SkipHtml(std::string_view line, size_t* i,
                std::vector<TextRange>* skips);
  // Continues a tag, comment or script left open on an earlier line.
  size_t ResumeHtml(std::string_view line, std::vector<TextRange>* skips);
  void ScanHtml(std::string_view line, std::vector<TextRange>* skips);
  void ScanTex(std::string_view line, std::vector<TextRange>* skips);
  void ScanCode(std::string_view line, std::vector<TextRange>* skips,
                std::vector<TextRange>* identifiers);

  TextMode mode_;
  CommentStyle style_;
  // Markdown.
  std::string fence_;  // the open fence (``` or ~~~), empty when none
  bool previous_blank_ = true;
  bool in_indented_code_ = false;
  bool in_list_ = false;
  size_t open_span_ = 0;  // backticks of a code span left open
  // HTML (also inside Markdown).
  bool in_comment_ = false;
  bool in_tag_ = false;
  std::string raw_end_;  // "</script" or "</style" while inside one
  // TeX.
  std::string verbatim_end_;  // "\end{verbatim}" while inside one
  // Code.
  bool in_block_comment_ = false;
  std::string open_string_;  // a triple quote left open
};

}  // namespace velt_tool

#endif  // VELT_TOOLS_TEXT_MODES_H_
