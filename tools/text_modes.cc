// Line scanners of the text modes. Each finds what is markup or code and
// leaves the text between it to the prose filter and the engine.
#include "text_modes.h"

#include <algorithm>
#include <cstring>

namespace velt_tool {
namespace {

// Scans text line by line and reports as offset ranges what is markup or code, so that the caller
// can mask those columns and leave the rest for checking. ScanLine hands each line to the scanner
// of the current mode; the Markdown scanner borrows its tag, comment and entity handling from the
// HTML one through ResumeHtml and SkipHtml. Constructs that run past a line end (a fence, code
// span, tag, comment, verbatim environment or string) are remembered in members, so lines must
// come in file order and without their newline. The mode itself comes from a name or a file path,
// and SplitIdentifier cuts up the compound identifiers that the code scanner reports.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsAsciiAlpha(char c) { return IsUpper(c) || IsLower(c); }
bool IsIdentChar(char c) { return IsAsciiAlpha(c) || IsDigit(c) || c == '_'; }

// Empty ranges are dropped, so the scanners may pass a begin equal to end without testing for it.
// Offsets are relative to the line; ScanLine shifts them.
void Add(std::vector<TextRange>* out, size_t begin, size_t end) {
  if (end > begin) {
    out->push_back(
        TextRange{static_cast<int32_t>(begin), static_cast<int32_t>(end)});
  }
}

// Only spaces count. A leading tab gives 0, which is why ScanMarkdown looks for one separately.
size_t Indent(std::string_view line) {
  size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// A carriage return counts as blank, so an empty line of a file with CRLF endings still ends a
// paragraph.
bool IsBlank(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

// "- ", "* ", "+ ", "1. ", "1) " after the indentation.
bool IsListItem(std::string_view line) {
  size_t i = Indent(line);
  // The blank after the marker is required: "**bold**" and "---" are no list items.
  if (i + 1 < line.size() && std::strchr("-*+", line[i]) != nullptr &&
      line[i + 1] == ' ') {
    return true;
  }
  const size_t digits = i;
  while (i < line.size() && IsDigit(line[i])) ++i;
  // At least one digit and a blank after the mark are needed, so "12. x" is an item and "12.5 x"
  // is not.
  return i > digits && i + 1 < line.size() &&
         (line[i] == '.' || line[i] == ')') && line[i + 1] == ' ';
}

// Changes ASCII capitals only and keeps the length, so an offset found in the lowered copy is also
// valid in the original line.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (IsUpper(c)) c = static_cast<char>(c + 0x20);
  }
  return out;
}

// The next run of exactly run backticks at or after from (a code span's
// close), or npos.
size_t FindBackticks(std::string_view line, size_t from, size_t run) {
  size_t j = from;
  while (j < line.size()) {
    if (line[j] != '`') {
      ++j;
      continue;
    }
    // Each run is measured whole and, if its length differs, passed over whole, so part of a
    // longer run never matches. Looking for 1 in "a``b`" passes the pair at 1 and returns 4.
    size_t k = 0;
    while (j + k < line.size() && line[j + k] == '`') ++k;
    if (k == run) return j;
    j += k;
  }
  return std::string_view::npos;
}

// The end of a {...} or [...] group opening at line[i], nested groups
// included; line.size() when it does not close on this line.
size_t GroupEnd(std::string_view line, size_t i) {
  const char open = line[i];
  const char close = open == '{' ? '}' : ']';
  int depth = 0;
  for (; i < line.size(); ++i) {
    // An escaped bracket neither opens nor closes a group, so the character after a backslash is
    // stepped over.
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == open) {
      ++depth;
    } else if (line[i] == close && --depth == 0) {
      return i + 1;
    }
  }
  return line.size();
}

// TeX commands whose arguments are names, labels, keys or code, not text:
// how many groups after them to skip (-1: every group that follows).
struct TexCommand {
  const char* name;
  int groups;
};
// A count of 1 keeps later groups as text: \href{target}{words} loses only its target, and
// \textcolor{red}{words} only the colour name.
constexpr TexCommand kTexCommands[] = {
    {"begin", -1},
    {"end", 1},
    {"ref", 1},
    {"label", 1},
    {"cite", -1},
    {"citep", -1},
    {"citet", -1},
    {"nocite", 1},
    {"pageref", 1},
    {"eqref", 1},
    {"autoref", 1},
    {"cref", 1},
    {"Cref", 1},
    {"usepackage", -1},
    {"documentclass", -1},
    {"input", 1},
    {"include", 1},
    {"includegraphics", -1},
    {"url", 1},
    {"href", 1},
    {"bibliography", 1},
    {"bibliographystyle", 1},
    {"newcommand", -1},
    {"renewcommand", -1},
    {"providecommand", -1},
    {"newenvironment", -1},
    {"renewenvironment", -1},
    {"setlength", -1},
    {"addtolength", -1},
    {"setcounter", -1},
    {"addtocounter", -1},
    {"hspace", -1},
    {"vspace", -1},
    {"color", -1},
    {"textcolor", 1},
    {"definecolor", -1},
    {"pagestyle", 1},
    {"thispagestyle", 1},
    {"hypersetup", 1},
    {"lstset", 1},
    {"lstinline", -1},
    {"graphicspath", 1},
    {"email", 1},
    {"path", 1},
};

// The environment name is compared whole, star included, so "verbatim*" needs an entry of its own.
// The null pointer ends the loop in ScanTex.
constexpr const char* kVerbatimEnvironments[] = {
    "verbatim", "verbatim*", "lstlisting", "minted",
    "comment",  "alltt",     nullptr};

int TexGroups(std::string_view name) {
  for (const auto& command : kTexCommands) {
    if (name == command.name) return command.groups;
  }
  // For a command not in the table only its name is skipped; the argument of \emph{word} is still
  // checked.
  return 0;
}

}  // namespace

// Case does not matter. An unknown name returns false and leaves *mode as it was.
bool ParseTextMode(std::string_view name, TextMode* mode) {
  const std::string n = Lower(name);
  if (n == "text" || n == "plain") {
    *mode = TextMode::kText;
  } else if (n == "markdown" || n == "md") {
    *mode = TextMode::kMarkdown;
  } else if (n == "html" || n == "sgml" || n == "xml") {
    *mode = TextMode::kHtml;
  } else if (n == "tex" || n == "latex") {
    *mode = TextMode::kTex;
  } else if (n == "code") {
    *mode = TextMode::kCode;
  } else {
    return false;
  }
  return true;
}

// Each name returned here is one that ParseTextMode accepts, so the two must be changed together.
const char* TextModeName(TextMode mode) {
  switch (mode) {
    case TextMode::kMarkdown:
      return "markdown";
    case TextMode::kHtml:
      return "html";
    case TextMode::kTex:
      return "tex";
    case TextMode::kCode:
      return "code";
    case TextMode::kText:
      break;
  }
  return "text";
}

// Judges by the last path component alone, without opening the file. *style is written only when
// the result is kCode; otherwise the caller's value stays.
TextMode ModeForPath(const std::string& path, CommentStyle* style) {
  static const char* const kMarkdown[] = {"md", "markdown", "mkd", "mdown",
                                          nullptr};
  static const char* const kHtml[] = {"html", "htm", "xhtml",
                                      "xml",  "svg", nullptr};
  static const char* const kTex[] = {"tex", "latex", "ltx",  "sty",
                                     "cls", "dtx",   nullptr};
  static const char* const kCStyle[] = {
      "c",  "cc",  "cpp", "cxx", "h",    "hh",   "hpp",   "hxx",  "java",
      "js", "mjs", "ts",  "go",  "rs",   "cs",   "swift", "kt",   "scala",
      "m",  "mm",  "php", "css", "scss", "dart", "proto", nullptr};
  static const char* const kHashStyle[] = {
      "py",   "sh",   "bash", "zsh", "rb",   "pl",  "pm",  "cmake", "yml",
      "yaml", "toml", "r",    "mk",  "conf", "tcl", "awk", "ps1",   nullptr};
  // Cutting off the directories first keeps a dot in one of them from passing for an extension:
  // "v1.2/notes" is looked up as "notes" and gives kText.
  const size_t slash = path.find_last_of("/\\");
  const std::string base =
      Lower(slash == std::string::npos ? path : path.substr(slash + 1));
  // These names come before the extension test because two have no extension and "cmakelists.txt"
  // would end up as plain text by its own.
  if (base == "makefile" || base == "cmakelists.txt" || base == "dockerfile") {
    *style = CommentStyle::kHash;
    return TextMode::kCode;
  }
  const size_t dot = base.rfind('.');
  if (dot == std::string::npos) return TextMode::kText;
  const std::string ext = base.substr(dot + 1);
  auto in = [&](const char* const* list) {
    for (; *list != nullptr; ++list) {
      if (ext == *list) return true;
    }
    return false;
  };
  if (in(kMarkdown)) return TextMode::kMarkdown;
  if (in(kHtml)) return TextMode::kHtml;
  if (in(kTex)) return TextMode::kTex;
  if (in(kCStyle)) {
    *style = CommentStyle::kC;
    return TextMode::kCode;
  }
  if (in(kHashStyle)) {
    *style = CommentStyle::kHash;
    return TextMode::kCode;
  }
  return TextMode::kText;
}

// base is the offset of id's first character, so the parts come out as offsets in the whole text.
// Digits and underscores separate parts and belong to none: "parseXMLFile2" with base 100 gives
// parse 100-105, XML 105-108 and File 108-112.
void SplitIdentifier(std::string_view id, int32_t base,
                     std::vector<TextRange>* parts) {
  size_t i = 0;
  while (i < id.size()) {
    while (i < id.size() && !IsAsciiAlpha(id[i])) ++i;
    if (i >= id.size()) break;
    const size_t start = i;
    ++i;
    if (IsUpper(id[start]) && i < id.size() && IsUpper(id[i])) {
      // A run of capitals: an acronym, whose last capital starts the next
      // word when a small letter follows (HTTPServer: HTTP, Server).
      while (i < id.size() && IsUpper(id[i])) ++i;
      // The run holds at least two capitals here, so stepping back one still leaves a part that is
      // not empty.
      if (i < id.size() && IsLower(id[i])) --i;
    } else {
      while (i < id.size() && IsLower(id[i])) ++i;
    }
    parts->push_back(TextRange{base + static_cast<int32_t>(start),
                               base + static_cast<int32_t>(i)});
  }
}

MarkupScanner::MarkupScanner(TextMode mode, CommentStyle style)
    : mode_(mode), style_(style) {}

// Assigns a freshly built scanner over this one, so whatever the old mode had left open is
// forgotten; only the comment style is carried over.
void MarkupScanner::set_mode(TextMode mode) {
  const CommentStyle style = style_;
  *this = MarkupScanner(mode, style);
}

// base is the offset of the line's first character in the text. Results are appended, and skips
// need not be in order, since ScanCode makes two passes. identifiers may be null and gets entries
// only in code mode.
void MarkupScanner::ScanLine(std::string_view line, int32_t base,
                             std::vector<TextRange>* skips,
                             std::vector<TextRange>* identifiers) {
  // The scanners fill local lists because the caller's vectors may already hold ranges, which must
  // not be shifted by base again.
  std::vector<TextRange> local;
  std::vector<TextRange> ids;
  switch (mode_) {
    case TextMode::kMarkdown:
      ScanMarkdown(line, &local);
      break;
    case TextMode::kHtml:
      ScanHtml(line, &local);
      break;
    case TextMode::kTex:
      ScanTex(line, &local);
      break;
    case TextMode::kCode:
      ScanCode(line, &local, &ids);
      break;
    case TextMode::kText:
      break;
  }
  for (const auto& r : local) {
    skips->push_back(TextRange{r.begin + base, r.end + base});
  }
  if (identifiers != nullptr) {
    for (const auto& r : ids) {
      identifiers->push_back(TextRange{r.begin + base, r.end + base});
    }
  }
}

// Block structure is settled first: an open fence, a new fence, then indented code, each taking
// the whole line and returning. Only other lines reach the inline scan for spans, links and HTML.
void MarkupScanner::ScanMarkdown(std::string_view line,
                                 std::vector<TextRange>* skips) {
  const bool blank = IsBlank(line);
  const size_t indent = Indent(line);
  const std::string_view body = line.substr(indent);
  if (!fence_.empty()) {
    // Inside a fenced block: a fence of the same kind, at least as long,
    // closes it.
    size_t run = 0;
    while (run < body.size() && body[run] == fence_[0]) ++run;
    // Only blanks may follow the closing run. Within a block opened by four backticks, a line of
    // three has run 3 < 4 and stays code, as does one of four followed by a word.
    if (indent <= 3 && run >= fence_.size() && IsBlank(body.substr(run))) {
      fence_.clear();
    }
    Add(skips, 0, line.size());
    previous_blank_ = false;
    return;
  }
  if (indent <= 3 && body.size() >= 3 &&
      (body.substr(0, 3) == "```" || body.substr(0, 3) == "~~~")) {
    size_t run = 0;
    while (run < body.size() && body[run] == body[0]) ++run;
    // Keeps the opening run itself, which records both the fence character and the least length
    // that closes it.
    fence_.assign(run, body[0]);
    Add(skips, 0, line.size());
    previous_blank_ = false;
    return;
  }
  const bool indented =
      !blank && (indent >= 4 || (!line.empty() && line[0] == '\t'));
  // Indented code starts only after a blank line, so an indented continuation of a paragraph
  // remains text. In a list, indentation belongs to the item and is checked too.
  if (indented && !in_list_ && (previous_blank_ || in_indented_code_)) {
    in_indented_code_ = true;
    Add(skips, 0, line.size());
    previous_blank_ = false;
    return;
  }
  // A blank line changes neither flag, so an indented block or a list continues across it until a
  // line with text decides.
  if (!blank) {
    in_indented_code_ = false;
    if (IsListItem(line)) {
      in_list_ = true;
    } else if (!indented && previous_blank_) {
      // Only a blank line followed by a line that is neither indented nor an item ends the list;
      // text directly below an item still belongs to it.
      in_list_ = false;
    }
  }
  // Updated only after the tests above have read the previous line's value; the early returns set
  // it themselves.
  previous_blank_ = blank;

  size_t i = 0;
  if (open_span_ > 0) {
    // A code span goes on over line breaks until its closing run or the
    // end of the paragraph.
    if (blank) {
      open_span_ = 0;
    } else {
      const size_t close = FindBackticks(line, 0, open_span_);
      if (close == std::string_view::npos) {
        Add(skips, 0, line.size());
        return;
      }
      i = close + open_span_;
      Add(skips, 0, i);
      open_span_ = 0;
    }
  }
  // ResumeHtml measures from the line start as well, so the inline scan begins at whichever end
  // lies further right.
  i = std::max(i, ResumeHtml(line, skips));
  // A link reference definition: [label]: target
  if (indent <= 3 && i == 0 && !body.empty() && body[0] == '[') {
    // i == 0 means that nothing was carried into this line. The whole definition is skipped, label
    // and any title included.
    const size_t close = body.find("]:");
    if (close != std::string_view::npos) {
      Add(skips, indent, line.size());
      return;
    }
  }
  while (i < line.size()) {
    const char c = line[i];
    if (c == '`') {
      size_t run = 0;
      while (i + run < line.size() && line[i + run] == '`') ++run;
      // The close must have the opening run's length: in "``a`b``" the single backtick at 3 is
      // passed over, the close is at 5 and 0-7 is skipped. Without a close the length goes to
      // open_span_ and the search resumes on the next line.
      const size_t close = FindBackticks(line, i + run, run);
      if (close == std::string_view::npos) {
        open_span_ = run;
        Add(skips, i, line.size());
        return;
      }
      Add(skips, i, close + run);
      i = close + run;
    } else if (c == ']' && i + 1 < line.size() &&
               (line[i + 1] == '(' || line[i + 1] == '[')) {
      // The target of [text](target) or the label of [text][label].
      const char open = line[i + 1];
      const char shut = open == '(' ? ')' : ']';
      // Counting depth keeps brackets inside the target from ending it: in "[a](b(c)) d" the count
      // returns to 0 at 8, and 3-9 is skipped. The link's own text stays to be checked.
      int depth = 0;
      size_t j = i + 1;
      for (; j < line.size(); ++j) {
        if (line[j] == open) ++depth;
        if (line[j] == shut && --depth == 0) break;
      }
      const size_t end = j < line.size() ? j + 1 : line.size();
      Add(skips, i + 1, end);
      i = end;
    } else if (!SkipHtml(line, &i, skips)) {
      ++i;
    }
  }
}

// Skips the rest of a comment, tag or raw element left open by an earlier line and returns where
// ordinary scanning starts: 0 when nothing was open, the line's length when it is still open.
size_t MarkupScanner::ResumeHtml(std::string_view line,
                                 std::vector<TextRange>* skips) {
  size_t end = 0;
  if (in_comment_) {
    const size_t close = line.find("-->");
    end = close == std::string_view::npos ? line.size() : close + 3;
    in_comment_ = close == std::string_view::npos;
  } else if (in_tag_) {
    const size_t close = line.find('>');
    end = close == std::string_view::npos ? line.size() : close + 1;
    in_tag_ = close == std::string_view::npos;
  } else if (!raw_end_.empty()) {
    const size_t close = Lower(line).find(raw_end_);
    // Stops in front of the closing tag rather than behind it, so that SkipHtml handles it like
    // any other tag.
    end = close == std::string_view::npos ? line.size() : close;
    if (close != std::string_view::npos) raw_end_.clear();
  }
  Add(skips, 0, end);
  return end;
}

// Tries to skip an entity, comment or tag at *i. On true *i has moved past it; on false *i is
// unchanged and the caller must step on itself, or its loop would not end.
bool MarkupScanner::SkipHtml(std::string_view line, size_t* i,
                             std::vector<TextRange>* skips) {
  const size_t at = *i;
  const char c = line[at];
  if (c == '&') {
    // &name; &#123; &#x1F;
    size_t j = at + 1;
    if (j < line.size() && line[j] == '#') ++j;
    const size_t first = j;
    while (j < line.size() && j - at < 12 &&
           (IsAsciiAlpha(line[j]) || IsDigit(line[j]))) {
      ++j;
    }
    // Without a name and the final semicolon the ampersand is ordinary text: "&amp;" skips 0-5,
    // while "AT&T" is left alone. The bound of 12 above keeps the search short.
    if (j > first && j < line.size() && line[j] == ';') {
      Add(skips, at, j + 1);
      *i = j + 1;
      return true;
    }
    return false;
  }
  if (c != '<' || at + 1 >= line.size()) return false;
  const char next = line[at + 1];
  if (line.substr(at, 4) == "<!--") {
    const size_t close = line.find("-->", at + 4);
    const size_t end =
        close == std::string_view::npos ? line.size() : close + 3;
    in_comment_ = close == std::string_view::npos;
    Add(skips, at, end);
    *i = end;
    return true;
  }
  // Keeps comparisons such as "a < b" or "<3" from being taken as tags.
  if (!(IsAsciiAlpha(next) || next == '/' || next == '!' || next == '?')) {
    return false;
  }
  size_t name_end = at + 1;
  while (name_end < line.size() &&
         (IsAsciiAlpha(line[name_end]) || IsDigit(line[name_end]))) {
    ++name_end;
  }
  // Empty for a closing tag, because the slash stops the name at once; "</script>" therefore does
  // not start a raw element again.
  const std::string name = Lower(line.substr(at + 1, name_end - at - 1));
  // Quoted attribute values may hold '>'.
  size_t j = at + 1;
  char quote = 0;
  for (; j < line.size(); ++j) {
    if (quote != 0) {
      if (line[j] == quote) quote = 0;
    } else if (line[j] == '"' || line[j] == '\'') {
      quote = line[j];
    } else if (line[j] == '>') {
      break;
    }
  }
  const size_t end = j < line.size() ? j + 1 : line.size();
  // The line ended before the tag did; ResumeHtml looks for its end on the next line.
  in_tag_ = j >= line.size();
  // Stored in lower case and without '>', so the search in a lowered line also finds "</SCRIPT >".
  if (name == "script" || name == "style") raw_end_ = "</" + name;
  Add(skips, at, end);
  *i = end;
  // The element's content may start on this line. For "<style>b{}</style>" the tag is 0-7, the
  // content 7-10 and *i becomes 10, where the closing tag is next. If no close is found, raw_end_
  // stays set for the following lines.
  if (!raw_end_.empty() && !in_tag_) {
    const size_t close = Lower(line).find(raw_end_, end);
    const size_t stop = close == std::string::npos ? line.size() : close;
    Add(skips, end, stop);
    *i = stop;
    if (close != std::string::npos) raw_end_.clear();
  }
  return true;
}

void MarkupScanner::ScanHtml(std::string_view line,
                             std::vector<TextRange>* skips) {
  size_t i = ResumeHtml(line, skips);
  while (i < line.size()) {
    if (!SkipHtml(line, &i, skips)) ++i;
  }
}

void MarkupScanner::ScanTex(std::string_view line,
                            std::vector<TextRange>* skips) {
  size_t i = 0;
  if (!verbatim_end_.empty()) {
    const size_t close = line.find(verbatim_end_);
    if (close == std::string_view::npos) {
      Add(skips, 0, line.size());
      return;
    }
    // The \end{...} is skipped with the verbatim text, and what follows it on the line is scanned
    // as usual.
    i = close + verbatim_end_.size();
    verbatim_end_.clear();
    Add(skips, 0, i);
  }
  while (i < line.size()) {
    const char c = line[i];
    // An escaped percent sign does not get here: the backslash branch below consumes both
    // characters.
    if (c == '%') {
      Add(skips, i, line.size());
      return;
    }
    if (c == '$') {
      // Inline or display math up to the closing dollar(s).
      const size_t run = i + 1 < line.size() && line[i + 1] == '$' ? 2 : 1;
      size_t j = i + run;
      while (j < line.size() && line[j] != '$') j += line[j] == '\\' ? 2 : 1;
      // A backslash at the line end can carry j beyond the line, so both cases are limited to its
      // size. For "$$a$$" run is 2, j stops at 3 and the end is 5.
      const size_t end =
          j < line.size() ? std::min(line.size(), j + run) : line.size();
      Add(skips, i, end);
      i = end;
      continue;
    }
    if (c != '\\') {
      ++i;
      continue;
    }
    if (i + 1 < line.size() && (line[i + 1] == '(' || line[i + 1] == '[')) {
      const char* close = line[i + 1] == '(' ? "\\)" : "\\]";
      const size_t j = line.find(close, i + 2);
      const size_t end = j == std::string_view::npos ? line.size() : j + 2;
      Add(skips, i, end);
      i = end;
      continue;
    }
    size_t j = i + 1;
    while (j < line.size() && IsAsciiAlpha(line[j])) ++j;
    if (j == i + 1) {
      // \\, \%, \& and the like.
      Add(skips, i, std::min(line.size(), i + 2));
      i += 2;
      continue;
    }
    const std::string_view name = line.substr(i + 1, j - i - 1);
    if (j < line.size() && line[j] == '*') ++j;
    // The character after the name is the delimiter, and everything up to its next occurrence is
    // literal. In \verb|a%b| this keeps the percent sign from starting a comment.
    if (name == "verb" && j < line.size()) {
      const size_t close = line.find(line[j], j + 1);
      const size_t end =
          close == std::string_view::npos ? line.size() : close + 1;
      Add(skips, i, end);
      i = end;
      continue;
    }
    int groups = TexGroups(name);
    if (name == "begin" && j < line.size() && line[j] == '{') {
      const size_t end = GroupEnd(line, j);
      const std::string_view env = line.substr(j + 1, end - j - 2);
      // On a match the rest of the line goes too, options included, and the search for the end
      // begins with the next line.
      for (const char* const* v = kVerbatimEnvironments; *v != nullptr; ++v) {
        if (env == *v) {
          verbatim_end_ = "\\end{" + std::string(env) + "}";
          Add(skips, i, line.size());
          return;
        }
      }
    }
    while (groups != 0 && j < line.size() &&
           (line[j] == '{' || line[j] == '[')) {
      // An optional [...] group is skipped without using up the count, and -1 never reaches 0.
      // \ref{a}{b} stops after {a}, while \cite[p. 3]{key} loses both groups.
      if (line[j] == '{' && groups > 0) --groups;
      j = GroupEnd(line, j);
    }
    Add(skips, i, j);
    i = j;
  }
}

// Works the other way round from the other scanners: it notes the comments and strings and skips
// all between them. A second pass over the kept ranges then takes out escapes and format
// directives and reports compound identifiers.
void MarkupScanner::ScanCode(std::string_view line,
                             std::vector<TextRange>* skips,
                             std::vector<TextRange>* identifiers) {
  // Collect what is kept (comments and strings); the rest is skipped.
  std::vector<TextRange> kept;
  size_t i = 0;
  size_t code_from = 0;
  // Ends the current stretch of code at begin and starts the next at end, so calls must go from
  // left to right. For the C line x = "ab"; // c it is called with 5-7 and 12-14, which skips 0-5
  // and 7-12.
  auto keep = [&](size_t begin, size_t end) {
    Add(skips, code_from, begin);
    Add(&kept, begin, end);
    code_from = end;
  };
  while (i < line.size()) {
    // Serves both a comment or string carried over from an earlier line and one opened just before
    // on this line. Without a close the state stays set for the next line.
    if (in_block_comment_ || !open_string_.empty()) {
      const std::string close = in_block_comment_ ? "*/" : open_string_;
      const size_t j = line.find(close, i);
      const size_t end = j == std::string_view::npos ? line.size() : j;
      keep(i, end);
      if (j == std::string_view::npos) break;
      in_block_comment_ = false;
      open_string_.clear();
      i = j + close.size();
      continue;
    }
    const char c = line[i];
    const bool c_style = style_ == CommentStyle::kC;
    if (c_style && line.substr(i, 2) == "//") {
      keep(i + 2, line.size());
      break;
    }
    if (c_style && line.substr(i, 2) == "/*") {
      in_block_comment_ = true;
      i += 2;
      continue;
    }
    if (!c_style && c == '#') {
      keep(i + 1, line.size());
      break;
    }
    // Must come before the single-quote test, which would read the first two quotes as an empty
    // string and the third as the start of another.
    if (!c_style &&
        (line.substr(i, 3) == "\"\"\"" || line.substr(i, 3) == "'''")) {
      open_string_ = std::string(line.substr(i, 3));
      i += 3;
      continue;
    }
    if (c == '"' || c == '\'') {
      // Steps over escaped characters, so \" does not end the string. One not closed on its line
      // is kept to the line end, and nothing is carried over.
      size_t j = i + 1;
      while (j < line.size() && line[j] != c) j += line[j] == '\\' ? 2 : 1;
      const size_t end = std::min(j, line.size());
      keep(i + 1, end);
      i = end + 1;
      continue;
    }
    ++i;
  }
  // The code after the last kept range; empty when a comment ran to the line end.
  Add(skips, code_from, line.size());
  // Inside what is kept: escapes and format directives are not text, and
  // compound identifiers are checked by their parts.
  for (const auto& r : kept) {
    for (size_t k = r.begin; k < static_cast<size_t>(r.end); ++k) {
      const char ch = line[k];
      if (ch == '\\' && k + 1 < static_cast<size_t>(r.end)) {
        // An escape takes two characters, and after x or u also the hex digits that follow: \x41
        // is skipped as four.
        size_t end = k + 2;
        if (line[k + 1] == 'x' || line[k + 1] == 'u') {
          while (end < static_cast<size_t>(r.end) &&
                 std::strchr("0123456789abcdefABCDEF", line[end]) != nullptr) {
            ++end;
          }
        }
        Add(skips, k, end);
        k = end - 1;
      } else if (ch == '%' && k + 1 < static_cast<size_t>(r.end)) {
        // Passes over flags, width, precision and length up to the conversion letter, so "%-5.2f"
        // is skipped whole. With no letter there, nothing is skipped.
        size_t end = k + 1;
        while (end < static_cast<size_t>(r.end) &&
               std::strchr("-+ #0123456789.lhzjt", line[end]) != nullptr) {
          ++end;
        }
        if (end < static_cast<size_t>(r.end) && IsAsciiAlpha(line[end])) {
          Add(skips, k, end + 1);
          k = end;
        }
      } else if (IsIdentChar(ch) && (k == 0 || !IsIdentChar(line[k - 1]))) {
        size_t end = k;
        bool compound = false;
        while (end < static_cast<size_t>(r.end) && IsIdentChar(line[end])) {
          if (line[end] == '_' ||
              (end > k && IsLower(line[end - 1]) && IsUpper(line[end]))) {
            compound = true;
          }
          ++end;
        }
        if (compound) Add(identifiers, k, end);
        // The loop's own increment then moves on to the first character after the identifier.
        k = end - 1;
      }
    }
  }
}

}  // namespace velt_tool
