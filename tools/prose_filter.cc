// Token rules for what in running text is not prose. A token is what lies
// between blanks (and the quotes and angle brackets that wrap links); the
// punctuation around it is trimmed before it is classified.
#include "prose_filter.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace velt_tool {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// OR-ing 0x20 folds an upper-case ASCII letter onto its lower-case form, so one range test covers
// both: 'Q' (0x51) becomes 'q' (0x71).
bool IsAsciiAlpha(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
// Bytes from 0xC0 up count as letters because Windows-1252 keeps accented ones there, such as 0xE9
// for é. The cast matters where plain char is signed: without it such a byte would compare as
// negative.
bool IsAlnumByte(char c) {
  return IsDigit(c) || IsAsciiAlpha(c) || static_cast<unsigned char>(c) >= 0xC0;
}
bool IsHex(char c) {
  return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// What the text modes have already masked out (the tool's kUnmappable).
constexpr char kSkipped = '\x81';

// Masked bytes split tokens like blanks do, so text already masked out never becomes part of a
// classified token.
bool IsTokenBreak(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
         c == '\v' || c == '<' || c == '>' || c == '"' || c == '`' ||
         c == kSkipped;
}
bool IsLeadingPunct(char c) { return std::strchr("([{'*_", c) != nullptr; }
bool IsTrailingPunct(char c) {
  return std::strchr(")]}'.,;:!?*_", c) != nullptr;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Changes only A to Z, whatever the locale; accented bytes pass through as they are, and the
// length stays the same.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return out;
}

// The list must end with nullptr, which is the only thing that stops the loop. The comparison is
// exact, so callers lower-case the word first.
bool InList(std::string_view word, const char* const* list) {
  for (; *list != nullptr; ++list) {
    if (word == *list) return true;
  }
  return false;
}

// Last parts that make a dotted token a file name or a domain name.
constexpr const char* kExtensions[] = {
    "c",    "cc",  "cpp",  "cxx",   "h",    "hh",   "hpp", "hxx",  "md",
    "txt",  "sh",  "py",   "pl",    "pm",   "rb",   "js",  "ts",   "json",
    "yaml", "yml", "toml", "ini",   "cfg",  "conf", "xml", "html", "htm",
    "css",  "tex", "sty",  "bib",   "el",   "elc",  "gz",  "bz2",  "xz",
    "zst",  "tar", "zip",  "tgz",   "deb",  "rpm",  "so",  "a",    "o",
    "dll",  "exe", "lib",  "dylib", "clx",  "tlx",  "frq", "pc",   "cmake",
    "in",   "log", "csv",  "png",   "jpg",  "jpeg", "gif", "svg",  "pdf",
    "rs",   "go",  "java", "lua",   "vim",  "mk",   "rc",  "def",  "patch",
    "diff", "rst", "org",  "com",   "net",  "edu",  "gov", "io",   "de",
    "uk",   "fr",  "info", "dic",   "aff",  "rws",  "cwl", "lst",  "dat",
    "bin",  "img", "iso",  "1",     "3",    "5",    "8",   "am",   "ac",
    "m4",   "ps",  "svn",  "git",   "lock", "bak",  "tmp", "swp",  nullptr};

// Letters that may follow a number: ordinals, decades, times, plurals.
constexpr const char* kNumberSuffixes[] = {
    "st", "nd", "rd", "th", "s", "am", "pm", "a.m", "p.m", "'s", nullptr};

// Takes the longest run of digits and number punctuation, then judges what is left. "10:30am"
// leaves "am" and "1990s" leaves "s", both listed suffixes; "12abc" leaves "abc" and is refused.
bool IsNumberToken(std::string_view t) {
  if (t.empty() || !IsDigit(t[0])) return false;
  size_t i = 0;
  while (i < t.size() &&
         (IsDigit(t[i]) || t[i] == '.' || t[i] == ',' || t[i] == ':' ||
          t[i] == '/' || t[i] == '+' || t[i] == '%')) {
    ++i;
  }
  const std::string rest = Lower(t.substr(i));
  if (rest.empty() || InList(rest, kNumberSuffixes)) return true;
  // Section labels and units: 6b, 3D, 5x.
  return rest.size() == 1 && IsAsciiAlpha(rest[0]);
}

// Demanding a digit keeps words spelled only with a to f, such as "defaced", as prose, while
// "3fa9c1e" passes with seven hex characters. Any byte that is neither letter nor digit rules the
// token out at once.
bool IsHashToken(std::string_view t) {
  bool digit = false;
  bool letter = false;
  bool hex = true;
  for (char c : t) {
    if (IsDigit(c)) {
      digit = true;
    } else if (IsAlnumByte(c)) {
      letter = true;
      if (!IsHex(c)) hex = false;
    } else {
      return false;
    }
  }
  if (hex && t.size() >= 7 && digit && letter) return true;
  if (hex && digit && t.size() >= 16) return true;
  // No word is this long and holds digits (keys, base64, checksums).
  return digit && letter && t.size() >= 20;
}

bool IsDomainOrFile(std::string_view t) {
  const size_t last_dot = t.rfind('.');
  // A dot at either end gives no name or no last part, so ".profile" is not matched here.
  if (last_dot == std::string_view::npos || last_dot == 0 ||
      last_dot + 1 >= t.size()) {
    return false;
  }
  // Every part must be a name: "e.g" and "U.S.A" are abbreviations.
  bool long_part = false;
  bool digit_dot_digit = false;
  size_t start = 0;
  // Runs one step past the end so that the last part is closed like the others. An empty part, as
  // in "wait..what", refuses the whole token.
  for (size_t i = 0; i <= t.size(); ++i) {
    if (i == t.size() || t[i] == '.') {
      if (i == start) return false;
      if (i - start > 1) long_part = true;
      start = i + 1;
    }
  }
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    if (t[i] == '.' && IsDigit(t[i - 1]) && IsDigit(t[i + 1])) {
      digit_dot_digit = true;
    }
  }
  if (digit_dot_digit) return true;  // versions: velt-1.2.3.tar.gz, v2.0
  // "speller.cc" passes through its long first part and the listed "cc". "e.g" has no part longer
  // than one character, and "end.Next" fails because "next" is not listed.
  return long_part && InList(Lower(t.substr(last_dot + 1)), kExtensions);
}

}  // namespace

// The first matching rule wins, so the order is part of the result: addresses go before paths
// because a URL has slashes too, and numbers go before hashes and file names. The token must
// already be trimmed, as FindNonProse does.
TokenKind ClassifyToken(std::string_view t) {
  if (t.empty()) return TokenKind::kProse;
  const std::string lower = Lower(t);
  if (lower.find("://") != std::string::npos || StartsWith(lower, "www.") ||
      StartsWith(lower, "mailto:") || StartsWith(lower, "file:")) {
    return TokenKind::kUrl;
  }
  const size_t at = t.find('@');
  // Needs something before the @ and a dot after it. "@home" fails here and becomes a name further
  // down.
  if (at != std::string_view::npos && at > 0 &&
      t.find('.', at) != std::string_view::npos && at + 2 < t.size()) {
    return TokenKind::kEmail;
  }
  // A dash before a digit is a negative number, "-5"; before a letter or a second dash it starts
  // an option. A lone "-" falls through to prose.
  if (t.size() >= 2 && t[0] == '-' && (IsAlnumByte(t[1]) || t[1] == '-')) {
    return IsDigit(t[1]) ? TokenKind::kNumber : TokenKind::kOption;
  }
  if ((t[0] == '/' && t.size() > 1) || StartsWith(t, "./") ||
      StartsWith(t, "../") || t[0] == '~' ||
      (t.size() >= 3 && IsAsciiAlpha(t[0]) && t[1] == ':' &&
       (t[2] == '\\' || t[2] == '/')) ||
      t.find('\\') != std::string_view::npos) {
    return TokenKind::kPath;
  }
  const auto slashes = std::count(t.begin(), t.end(), '/');
  // One slash alone is not enough, so "and/or" stays prose; "src/a.cc" is a path because of its
  // dot.
  if (slashes >= 2 ||
      (slashes == 1 && (t.find('.') != std::string_view::npos ||
                        t.find('_') != std::string_view::npos))) {
    return TokenKind::kPath;
  }
  if (t[0] == '$' || t[0] == '%' || t[0] == '@' || t[0] == '&' ||
      t.find_first_of("_=#|{}[]^") != std::string_view::npos ||
      t.find("::") != std::string_view::npos ||
      t.find("->") != std::string_view::npos) {
    return TokenKind::kName;
  }
  if (IsNumberToken(t)) return TokenKind::kNumber;
  if (IsHashToken(t)) return TokenKind::kHash;
  if (IsDomainOrFile(t)) return TokenKind::kFile;
  return TokenKind::kProse;
}

void FindNonProse(std::string_view line, int32_t base,
                  std::vector<TextRange>* skips) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsTokenBreak(line[i])) ++i;
    size_t end = i;
    while (end < line.size() && !IsTokenBreak(line[end])) ++end;
    size_t b = i;
    size_t e = end;
    while (b < e && IsLeadingPunct(line[b])) ++b;
    while (e > b && IsTrailingPunct(line[e - 1])) --e;
    // Trimming is only for the test: the engine still sees "e.g." whole.
    if (b < e && ClassifyToken(line.substr(b, e - b)) != TokenKind::kProse) {
      // The offsets are those of the trimmed token. With base 100, "see (foo.cc), ok" has a token
      // at 4 to 13, trimmed to 5 to 11, and yields the range 105 to 111.
      skips->push_back(TextRange{base + static_cast<int32_t>(b),
                                 base + static_cast<int32_t>(e)});
    }
    // Continues from the untrimmed end, so the trimmed punctuation is not scanned again as a token
    // of its own.
    i = end;
  }
}

}  // namespace velt_tool
