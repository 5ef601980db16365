// Tokenizer and list readers of the engine comparison. Letters are decided
// on code points, not bytes, so that UTF-8 input splits the same way for
// the peers (UTF-8) and for VELT (Windows-1252).
#include "corpus_words.h"

#include <fstream>
#include <sstream>

#include "cp1252.h"

namespace velt_peers {
namespace {

constexpr size_t kMaxWordBytes = 63;
constexpr char32_t kBad = 0xFFFD;

// Decodes the code point at text[*i] and moves *i past it; malformed bytes
// come back as U+FFFD one at a time.
char32_t NextCodePoint(std::string_view text, size_t* i) {
  const auto lead = static_cast<unsigned char>(text[*i]);
  size_t extra = 0;
  char32_t cp = lead;
  if (lead < 0x80) {
    ++*i;
    return cp;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07;
  } else {
    ++*i;
    return kBad;
  }
  if (*i + extra >= text.size()) {  // cut off by the end of the text
    ++*i;
    return kBad;
  }
  for (size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[*i + k]);
    if ((next & 0xC0) != 0x80) {
      ++*i;
      return kBad;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  *i += extra + 1;
  return cp;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// ASCII letters and, above U+00BF, everything but the multiplication and
// division signs, punctuation and symbol blocks, private use and specials.
// Letters of scripts Windows-1252 lacks are kept here and dropped with
// their word later, so that they do not split words.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  if (c < 0xC0 || c == 0xD7 || c == 0xF7 || c == kBad) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0xE000 && c <= 0xF8FF) return false;
  if (c >= 0xFE00 && c <= 0xFFFF) return false;
  return true;
}

bool IsApostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::vector<std::string> TokenizeText(std::string_view utf8,
                                      TokenStats* stats) {
  std::vector<std::string> words;
  std::string token;
  bool has_digit = false;
  auto finish = [&] {
    if (token.empty()) return;
    size_t unmapped = 0;
    const std::string cp1252 = velt_tool::Utf8ToCp1252(token, &unmapped);
    if (has_digit) {
      ++stats->with_digits;
    } else if (unmapped != 0) {
      ++stats->unmappable;
    } else if (cp1252.size() > kMaxWordBytes) {
      ++stats->too_long;
    } else {
      ++stats->kept;
      words.push_back(token);
    }
    token.clear();
    has_digit = false;
  };
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = NextCodePoint(utf8, &i);
    if (IsLetter(c) || IsDigit(c)) {
      has_digit = has_digit || IsDigit(c);
      AppendUtf8(c, &token);
      continue;
    }
    if (IsApostrophe(c) && !token.empty() && i < utf8.size()) {
      // Inner apostrophe: keep it when a letter follows.
      size_t peek = i;
      if (IsLetter(NextCodePoint(utf8, &peek))) {
        token.push_back('\'');
        continue;
      }
    }
    finish();
  }
  finish();
  return words;
}

bool ReadMisspellings(const std::string& path, std::vector<Misspelling>* out,
                      std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      *error = path + ":" + std::to_string(number) + ": no tab-separated pair";
      return false;
    }
    out->push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return true;
}

bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *out = buffer.str();
  return true;
}

}  // namespace velt_peers
