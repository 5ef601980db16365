// The tool's view of an engine session. Problems are found with a text block
// walked by VELT_CheckBlock, exactly as an interactive host walks a text.
#include "speller.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "velt.h"
#include "velt_rank.h"

namespace velt_tool {
namespace {

struct OptionName {
  const char* name;
  uint32_t bit;
};

// OptionNames lists the names in this order, so a new entry belongs at its bit's place.
constexpr OptionName kOptionNames[] = {
    {"IgnoreCappedWords", VELT_OPT_IGNORE_CAPPED_WORDS},
    {"IgnoreMixedCase", VELT_OPT_IGNORE_MIXED_CASE},
    {"IgnoreMixedDigits", VELT_OPT_IGNORE_MIXED_DIGITS},
    {"IgnoreAllCapsWords", VELT_OPT_IGNORE_ALL_CAPS_WORDS},
    {"ReportCapitalization", VELT_OPT_REPORT_CAPITALIZATION},
    {"ReportMixedCase", VELT_OPT_REPORT_MIXED_CASE},
    {"ReportMixedDigits", VELT_OPT_REPORT_MIXED_DIGITS},
    {"LookUpWords", VELT_OPT_LOOK_UP_WORDS},
    {"ReportDoubledWords", VELT_OPT_REPORT_DOUBLED_WORDS},
    {"CaseSensitive", VELT_OPT_CASE_SENSITIVE},
    {"SplitHyphenatedWords", VELT_OPT_SPLIT_HYPHENATED_WORDS},
    {"SplitContractedWords", VELT_OPT_SPLIT_CONTRACTED_WORDS},
    {"SplitWords", VELT_OPT_SPLIT_WORDS},
    {"SuggestSplitWords", VELT_OPT_SUGGEST_SPLIT_WORDS},
    {"PhoneticSuggestions", VELT_OPT_PHONETIC_SUGGESTIONS},
    {"TypographicalSuggestions", VELT_OPT_TYPOGRAPHICAL_SUGGESTIONS},
    {"StripPossessives", VELT_OPT_STRIP_POSSESSIVES},
    {"IgnoreNonAlphaWords", VELT_OPT_IGNORE_NON_ALPHA_WORDS},
    {"IgnoreDomainNames", VELT_OPT_IGNORE_DOMAIN_NAMES},
    {"AllowAccentedCaps", VELT_OPT_ALLOW_ACCENTED_CAPS},
};

std::string CString(const char* buffer) { return std::string(buffer); }

}  // namespace

uint32_t OptionBitByName(const std::string& name) {
  for (const auto& option : kOptionNames) {
    if (name == option.name) return option.bit;
  }
  return 0;
}

std::vector<std::string> OptionNames() {
  std::vector<std::string> names;
  for (const auto& option : kOptionNames) names.emplace_back(option.name);
  return names;
}

// A result can carry several bits, and the first test that matches names the problem, so the order
// of the tests is the priority. A result with none of these bits is a plain misspelling.
std::string ProblemKind(int16_t result) {
  if (result & VELT_RESULT_DOUBLED_WORD) return "doubled word";
  if (result & VELT_RESULT_AUTO_CHANGE) return "auto change";
  if (result & VELT_RESULT_CONDITIONAL_CHANGE) return "conditional change";
  if (result & VELT_RESULT_CAPITALIZATION) return "capitalization";
  if (result & VELT_RESULT_MIXED_CASE) return "mixed case";
  if (result & VELT_RESULT_MIXED_DIGITS) return "misspelled (has digits)";
  return "misspelled";
}

std::string ErrorText(int code) {
  switch (code) {
    case VELT_ERR_BAD_SESSION:
      return "bad session";
    case VELT_ERR_WORD_NOT_FOUND:
      return "word not found";
    case VELT_ERR_FILE_NOT_FOUND:
      return "cannot open file";
    case VELT_ERR_BAD_ACTION:
      return "unknown action letter";
    case VELT_ERR_BAD_LEX:
      return "bad lexicon id";
    case VELT_ERR_BUFFER_TOO_SMALL:
      return "buffer too small";
    case VELT_ERR_NO_MEMORY:
      return "out of memory";
    case VELT_ERR_UNSUPPORTED:
      return "unsupported file format or operation";
    case VELT_ERR_FILE_EXISTS:
      return "file already exists";
    case VELT_ERR_BAD_WORD:
      return "word too long or invalid";
    case VELT_ERR_SEQUENCE:
      return "words out of order or repeated";
    case VELT_ERR_READ:
      return "read error";
    case VELT_ERR_WRITE:
      return "write error";
    case VELT_ERR_CREATE:
      return "cannot create file";
    case VELT_ERR_BAD_FORMAT:
      return "damaged or invalid compressed lexicon";
    case VELT_ERR_LOCK_TIMEOUT:
      return "the engine is busy in another process";
    case VELT_ERR_FILE_LOCKED:
      return "the dictionary is busy in another process";
    default:
      return "error " + std::to_string(code);
  }
}

// A failed open leaves a negative session_, which ok() reports; callers test that before using the
// object.
Speller::Speller() { session_ = VELT_OpenSession(); }

Speller::Speller(int16_t borrowed_session)
    : session_(borrowed_session), owned_(false) {}

// Frequencies belong to this object even when the session is borrowed, so they are closed in both
// cases, while the session is closed only when it was opened here.
Speller::~Speller() {
  if (frequencies_ > 0) VELTX_RankCloseFrequencies(frequencies_);
  if (owned_ && session_ >= 0) VELT_CloseSession(session_);
}

// Only a successful open is recorded in opened_ and leads to a search for frequencies. On failure
// the negative engine code is returned and the message starts with the path.
int Speller::AddDictionary(const std::string& path, std::string* error) {
  const int16_t id = VELT_OpenLex(session_, path.c_str(), 0);
  if (id < 0 && error) *error = path + ": " + ErrorText(id);
  if (id >= 0) opened_.emplace_back(path, id);
  if (id >= 0) LoadFrequenciesFor(path);
  return id;
}

void Speller::LoadFrequenciesFor(const std::string& lexicon_path) {
  const size_t n = lexicon_path.size();
  // A path already found is kept, so the first dictionary that has frequencies decides. The length
  // test also keeps n - 4 from wrapping around for a very short path.
  if (!frequency_path_.empty() || n < 4) return;
  std::string extension = lexicon_path.substr(n - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(c));
  if (extension != ".clx") return;
  std::vector<char> path(n + 8);
  VELTX_RankFrequencyPath(lexicon_path.c_str(), path.data(),
                          static_cast<int16_t>(path.size()));
  // The error_code form does not throw for a file system error; such an error, like a missing
  // file, just leaves frequency_path_ empty.
  std::error_code ec;
  if (!std::filesystem::exists(path.data(), ec)) return;  // ranks without
  frequency_path_ = path.data();
}

void Speller::OpenFrequencies() {
  // Once, at the first ranked suggestion: checking alone never pays for it.
  if (frequencies_ != 0 || frequency_path_.empty()) return;
  const int16_t id = VELTX_RankOpenFrequencies(frequency_path_.c_str());
  // Cleared before the result is looked at, so a file that fails to open is not tried again, and
  // its warning not repeated, at the next suggestion.
  frequency_path_.clear();
  if (id > 0) {
    frequencies_ = id;
    return;
  }
  char why[512];
  VELTX_RankOpenError(why, sizeof why);
  std::fprintf(stderr,
               "velt: %s; suggestions are ranked without word frequencies\n",
               why);
}

void Speller::SetSuggestOrder(bool exact, int rank_depth) {
  exact_order_ = exact;
  rank_depth_ = rank_depth;
}

// Compares the strings exactly as they were given to AddDictionary: "./a.tlx" and "a.tlx" are
// different here. If a path was added twice, the first id is returned.
int Speller::DictionaryId(const std::string& path) const {
  for (const auto& [name, id] : opened_) {
    if (name == path) return id;
  }
  return -1;
}

// Created on first use and then reused. A failed creation leaves a negative value, which the
// caller receives, and the next call tries again.
int Speller::SessionLexicon() {
  if (session_lexicon_ < 0) {
    session_lexicon_ =
        VELT_CreateLex(session_, nullptr, VELT_LANGUAGE_UNSPECIFIED);
  }
  return session_lexicon_;
}

void Speller::SetOption(uint32_t bits, bool on) {
  VELT_SetOption(session_, bits, on ? 1u : 0u);
}

void Speller::CheckText(const std::string& text,
                        const std::function<void(const Problem&)>& on_problem) {
  if (text.empty()) return;
  // The block edits nothing here, so it can work on a private copy of ours.
  std::string buffer = text;
  // The block is given two sizes: the text's length without the final NUL and the buffer's size
  // with it, for instance 5 and 6 for "hello".
  buffer.push_back('\0');
  const int16_t block =
      VELT_OpenBlock(session_, buffer.data(), static_cast<int32_t>(text.size()),
                     static_cast<int32_t>(buffer.size()), 0);
  // The callback is not called when the block cannot be opened, so to the caller this looks the
  // same as a text without problems.
  if (block < 0) return;
  char word[64];
  char other[64];
  for (;;) {
    const int16_t result = VELT_CheckBlock(session_, block, word, sizeof word,
                                           other, sizeof other);
    // A negative code and the end of the block both leave by break, so that the block is still
    // closed below.
    if (result < 0 || (result & VELT_RESULT_END_OF_BLOCK)) break;
    int32_t cursor = 0;
    // The cursor is read before the block moves on, while it still belongs to the word just
    // reported; it becomes the problem's offset in the text.
    VELT_GetBlockInfo(session_, block, nullptr, nullptr, &cursor, nullptr);
    Problem problem{cursor, CString(word), result, CString(other)};
    on_problem(problem);
    // Steps past the reported word before the next check. The callback has already run by then,
    // with the block still open.
    if (VELT_NextBlockWord(session_, block) < 0) break;
  }
  VELT_CloseBlock(session_, block);
}

// Any nonzero result counts as not correct, and that includes a negative error code. When problem
// is given it is filled even for a correct word, with offset 0 since there is no surrounding text.
bool Speller::IsCorrect(const std::string& word, Problem* problem) {
  char other[64] = "";
  const int16_t result =
      VELT_CheckWord(session_, word.c_str(), other, sizeof other);
  if (problem) *problem = Problem{0, word, result, CString(other)};
  return result == 0;
}

std::vector<std::string> Speller::Suggest(const std::string& word, int count,
                                          int depth) {
  std::vector<std::string> out;
  if (count <= 0) return out;
  // The cap keeps count within int16_t for the engine calls below and bounds the buffer at 1000 *
  // 66 + 2 = 66002 bytes.
  if (count > 1000) count = 1000;
  // The exact order calls VELT_Suggest, which takes no frequencies, so the file is opened only for
  // the ranking.
  if (!exact_order_) OpenFrequencies();
  std::vector<char> buffer(static_cast<size_t>(count) * 66 + 2);
  std::vector<int16_t> scores(static_cast<size_t>(count));
  const int16_t rc =
      exact_order_
          ? VELT_Suggest(session_, word.c_str(), static_cast<int16_t>(depth),
                         buffer.data(), static_cast<int32_t>(buffer.size()),
                         scores.data(), static_cast<int16_t>(count))
          : VELTX_RankSuggest(session_, frequencies_, word.c_str(),
                              static_cast<int16_t>(rank_depth_), buffer.data(),
                              static_cast<int32_t>(buffer.size()),
                              static_cast<int16_t>(count), 0);
  // A buffer that was too small is not treated as failure: the suggestions found in it are still
  // returned. Other errors give an empty list.
  if (rc < 0 && rc != VELT_ERR_BUFFER_TOO_SMALL) return out;
  const char* p = buffer.data();
  const char* end = buffer.data() + buffer.size();
  // The buffer holds strings one after another, each with its NUL, and an empty string ends the
  // list. For "cat", "car" the pointer moves by 4 twice and then meets the final NUL. The vector
  // starts zeroed, so an untouched buffer reads as an empty list.
  while (p < end && *p != '\0' && static_cast<int>(out.size()) < count) {
    std::string s(p);
    p += s.size() + 1;
    out.push_back(std::move(s));
  }
  return out;
}

std::string FindDefaultDictionary(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // An empty variable counts as unset. A set one is returned without a look at the disk, so a
  // wrong path shows up when the dictionary is opened instead of being replaced by a fallback.
  if (const char* env = std::getenv("VELT_DICTIONARY"); env && *env) {
    return env;
  }
  std::vector<fs::path> exe_dirs;
  // On Linux this link leads to the running executable, even when it was started through a
  // symbolic link. Where the link cannot be read, ec is set and only argv0 is left to give a
  // directory.
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) exe_dirs.push_back(self.parent_path());
  if (argv0 && *argv0) {
    fs::path arg = fs::absolute(argv0, ec);
    if (!ec) exe_dirs.push_back(arg.parent_path());
  }
  // Both places are tried for one directory before the next. For /opt/velt/bin they are
  // /opt/velt/bin/veltam2.clx and /opt/velt/bin/../share/velt/veltam2.clx.
  for (const auto& dir : exe_dirs) {
    for (const fs::path& candidate :
         {dir / "veltam2.clx", dir / ".." / "share" / "velt" / "veltam2.clx"}) {
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
  }
#ifdef VELT_DATADIR
  const fs::path installed = fs::path(VELT_DATADIR) / "veltam2.clx";
  if (fs::is_regular_file(installed, ec)) return installed.string();
#endif
  return {};
}

// The match is exact and case-sensitive: "en_US" is known, "EN_us" is not.
bool IsBuiltinDictionaryName(const std::string& name) {
  static const char* const kNames[] = {
      "american", "american-english", "en_US",   "en-US",      "en",
      "english",  "default",          "veltam2", "veltam2.clx"};
  for (const char* known : kNames) {
    if (name == known) return true;
  }
  return false;
}

}  // namespace velt_tool
