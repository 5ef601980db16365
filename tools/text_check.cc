// The tool's checking pass: mask what is not to be checked, report the words
// the engine cannot hold, and let the engine's block walk do the rest on the
// masked text, whose offsets are still the columns of the input.
#include "text_check.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "cp1252.h"
#include "velt.h"

namespace velt_tool {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A byte that is a letter or digit to the engine (Windows-1252 letters of
// the upper half included).
bool IsWordByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b < 0x80) return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  if (b >= 0xC0) return b != 0xD7 && b != 0xF7;
  return b == 0x83 || b == 0x8A || b == 0x8C || b == 0x8E || b == 0x9A ||
         b == 0x9C || b == 0x9E || b == 0x9F || b == 0xAA || b == 0xB5 ||
         b == 0xBA;
}

// The offsets of the words the engine's block walk finds in text.
void EngineWords(int16_t session, const std::string& text,
                 std::vector<int32_t>* out) {
  if (text.empty()) return;
  std::string buffer = text;
  buffer.push_back('\0');
  const int16_t block =
      VELT_OpenBlock(session, buffer.data(), static_cast<int32_t>(text.size()),
                     static_cast<int32_t>(buffer.size()), 0);
  if (block < 0) return;
  char word[64];
  size_t from = 0;
  for (;;) {
    if (VELT_GetBlockWord(session, block, word, sizeof word) <= 0) break;
    int32_t cursor = 0;
    VELT_GetBlockInfo(session, block, nullptr, nullptr, &cursor, nullptr);
    // The cursor may rest on the blanks before the first word.
    size_t at = text.find(word, std::max(from, static_cast<size_t>(cursor)));
    if (at == std::string::npos) at = static_cast<size_t>(cursor);
    if (out->empty() || static_cast<int32_t>(at) > out->back()) {
      out->push_back(static_cast<int32_t>(at));
    }
    from = at + std::strlen(word);
    if (VELT_NextBlockWord(session, block) < 0) break;
  }
  VELT_CloseBlock(session, block);
}

bool IsBlankLine(std::string_view line) {
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\r') return false;
  }
  return true;
}

}  // namespace

std::string FindingKindText(const Finding& finding) {
  switch (finding.kind) {
    case FindingKind::kNotCheckable:
      return "not checkable (character outside Windows-1252)";
    case FindingKind::kTooLong:
      return "too long (over 63 bytes)";
    case FindingKind::kEngine:
      break;
  }
  return ProblemKind(finding.problem.result);
}

TextChecker::TextChecker(Speller* speller, const TextCheckOptions& options)
    : speller_(speller),
      options_(options),
      scanner_(options.mode, options.style) {}

std::vector<Finding> TextChecker::Check(const SourceText& text,
                                        std::vector<int32_t>* words) {
  masked_ = text.engine();
  skipped_.assign(masked_.size(), 0);
  std::vector<Finding> findings;
  std::vector<int32_t> own_words;
  const auto n = static_cast<int32_t>(masked_.size());
  int32_t begin = 0;
  for (;;) {
    const size_t newline = masked_.find('\n', static_cast<size_t>(begin));
    const int32_t end =
        newline == std::string::npos ? n : static_cast<int32_t>(newline);
    PrepareLine(text, begin, end, &findings, words ? &own_words : nullptr);
    if (end >= n) break;
    begin = end + 1;
  }
  CheckEngineWords(&findings);
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) {
                     return a.problem.offset < b.problem.offset;
                   });
  if (words != nullptr) {
    std::vector<int32_t> engine_words;
    EngineWords(speller_->session(), masked_, &engine_words);
    own_words.insert(own_words.end(), engine_words.begin(), engine_words.end());
    std::sort(own_words.begin(), own_words.end());
    words->insert(words->end(), own_words.begin(), own_words.end());
  }
  return findings;
}

void TextChecker::CheckEngineWords(std::vector<Finding>* findings) {
  auto add = [&](const Problem& p) {
    findings->push_back(
        Finding{p, FindingKind::kEngine, static_cast<int32_t>(p.word.size())});
  };
  if (!options_.continued_pieces) {
    speller_->CheckText(masked_, add);
    return;
  }
  // The engine finds a doubled word by reading back over blanks to the word
  // before it, so the previous piece's last word in front is all it needs.
  const auto carried = static_cast<int32_t>(carried_.size());
  speller_->CheckText(carried_ + masked_, [&](const Problem& p) {
    if (p.offset < carried) return;  // reported with the previous piece
    Problem own = p;
    own.offset -= carried;
    add(own);
  });
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
  };
  // Blanks after the word count only as being there: one stands for them,
  // so that pieces of blank lines carry nothing more.
  size_t end = masked_.size();
  while (end > 0 && blank(masked_[end - 1])) --end;
  if (end == 0) {
    if (!masked_.empty() && (carried_.empty() || !blank(carried_.back()))) {
      carried_ += ' ';
    }
    return;
  }
  size_t start = end;
  while (start > 0 && !blank(masked_[start - 1])) --start;
  carried_.assign(masked_, start, end - start);
  if (end < masked_.size()) carried_ += ' ';
}

void TextChecker::PrepareLine(const SourceText& text, int32_t begin,
                              int32_t end, std::vector<Finding>* findings,
                              std::vector<int32_t>* words) {
  const std::string& engine = text.engine();
  auto mask = [&](int32_t from, int32_t to) {
    for (int32_t k = std::max(from, begin); k < std::min(to, end); ++k) {
      masked_[static_cast<size_t>(k)] = kUnmappable;
      skipped_[static_cast<size_t>(k)] = 1;
    }
  };
  const std::string_view line(engine.data() + begin,
                              static_cast<size_t>(end - begin));
  std::vector<TextRange> skips;
  std::vector<TextRange> identifiers;
  scanner_.ScanLine(line, begin, &skips, &identifiers);
  for (const auto& r : skips) mask(r.begin, r.end);

  // Compound identifiers of code: each part is a word of its own, reported
  // at its own column.
  for (const auto& id : identifiers) {
    if (skipped_[static_cast<size_t>(id.begin)]) continue;
    std::vector<TextRange> parts;
    SplitIdentifier(line.substr(static_cast<size_t>(id.begin - begin),
                                static_cast<size_t>(id.end - id.begin)),
                    id.begin, &parts);
    mask(id.begin, id.end);
    for (const auto& part : parts) {
      const std::string word =
          engine.substr(static_cast<size_t>(part.begin),
                        static_cast<size_t>(part.end - part.begin));
      if (word.size() > static_cast<size_t>(kMaxWordBytes)) continue;
      if (words != nullptr) words->push_back(part.begin);
      Problem problem;
      if (!speller_->IsCorrect(word, &problem)) {
        problem.offset = part.begin;
        findings->push_back(
            Finding{problem, FindingKind::kEngine, part.end - part.begin});
      }
    }
  }

  // What is not prose, found on what is left.
  skips.clear();
  if (options_.prose_filter) {
    FindNonProse(std::string_view(masked_.data() + begin, line.size()), begin,
                 &skips);
  }
  for (const auto& r : skips) mask(r.begin, r.end);

  // A word holding a character the engine cannot represent is reported
  // whole, never checked in pieces.
  auto in_word = [&](int32_t k) {
    const auto i = static_cast<size_t>(k);
    return !skipped_[i] && (text.flaw(i) != CharFlaw::kNone ||
                            IsWordByte(engine[i]) || engine[i] == '\'');
  };
  for (int32_t k = begin; k < end; ++k) {
    const auto i = static_cast<size_t>(k);
    if (skipped_[i] || text.flaw(i) == CharFlaw::kNone) continue;
    int32_t from = k;
    int32_t to = k + 1;
    while (from > begin && in_word(from - 1)) --from;
    while (to < end && in_word(to)) ++to;
    bool letters = false;
    for (int32_t j = from; j < to; ++j) {
      if (text.flaw(static_cast<size_t>(j)) == CharFlaw::kNone &&
          IsWordByte(engine[static_cast<size_t>(j)])) {
        letters = true;
      }
    }
    bool invalid = false;
    for (int32_t j = from; j < to; ++j) {
      invalid =
          invalid || text.flaw(static_cast<size_t>(j)) == CharFlaw::kInvalid;
    }
    mask(from, to);
    // Bad bytes are the reader's to report, by line. A lone symbol (an emoji
    // between blanks) is no word.
    if (!invalid) {
      if (letters || to - from > 1) {
        if (words != nullptr) words->push_back(from);
        findings->push_back(
            Finding{Problem{from,
                            engine.substr(static_cast<size_t>(from),
                                          static_cast<size_t>(to - from)),
                            0, ""},
                    FindingKind::kNotCheckable, to - from});
      }
    }
    k = to - 1;
  }

  // Runs longer than the engine's words: with a digit they are codes and
  // skipped; made of letters they are one word, too long to check.
  for (int32_t k = begin; k < end;) {
    const auto i = static_cast<size_t>(k);
    if (!IsWordByte(masked_[i])) {
      ++k;
      continue;
    }
    int32_t to = k + 1;
    bool digit = IsDigit(masked_[i]);
    while (to < end) {
      const char c = masked_[static_cast<size_t>(to)];
      const bool inner = (c == '.' || c == '-') && to + 1 < end &&
                         IsWordByte(masked_[static_cast<size_t>(to + 1)]);
      if (!(IsWordByte(c) || c == '\'' || c == '\xB4' || inner)) break;
      digit = digit || IsDigit(c);
      ++to;
    }
    if (to - k > kMaxWordBytes) {
      const std::string word = masked_.substr(i, static_cast<size_t>(to - k));
      mask(k, to);
      if (!digit && !options_.skip_long) {
        if (words != nullptr) words->push_back(k);
        findings->push_back(
            Finding{Problem{k, word, 0, ""}, FindingKind::kTooLong, to - k});
      }
    } else if (digit && options_.prose_filter) {
      MaskNumberParts(k, to, mask);
    }
    k = to;
  }
  // A blank line ends a paragraph: a word is no repeat of the last word of
  // the paragraph before.
  if (IsBlankLine(line) && end < static_cast<int32_t>(masked_.size())) {
    masked_[static_cast<size_t>(end)] = kUnmappable;
  }
}

void TextChecker::MaskNumberParts(
    int32_t from, int32_t to,
    const std::function<void(int32_t, int32_t)>& mask) {
  // Numbers are no words: a run of digits (2007, 3.5) is not checked, and in
  // a hyphenated word the parts that hold digits are left out with their
  // hyphen (32-bit, Windows-1252, UTF-8, MinGW-w64).
  bool hyphenated = false;
  bool letters = false;
  for (int32_t k = from; k < to; ++k) {
    const char c = masked_[static_cast<size_t>(k)];
    hyphenated = hyphenated || c == '-';
    letters = letters || (IsWordByte(c) && !IsDigit(c));
  }
  if (!hyphenated) {
    if (!letters) mask(from, to);
    return;
  }
  int32_t part = from;
  while (part < to) {
    int32_t part_end = part;
    bool has_digit = false;
    while (part_end < to && masked_[static_cast<size_t>(part_end)] != '-') {
      has_digit = has_digit || IsDigit(masked_[static_cast<size_t>(part_end)]);
      ++part_end;
    }
    if (has_digit) {
      const int32_t mask_from = part > from ? part - 1 : part;
      const int32_t mask_to =
          part == from && part_end < to ? part_end + 1 : part_end;
      mask(mask_from, mask_to);
    }
    part = part_end + 1;
  }
}

}  // namespace velt_tool
