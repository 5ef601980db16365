// The ispell pipe protocol (velt -a), spoken the way ispell clients such as
// Emacs's ispell.el and flyspell expect, and the list mode (velt -l).
// Offsets count characters of the decoded line, as those clients do.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "cp1252.h"
#include "profile_session.h"
#include "speller.h"
#include "velt.h"

namespace velt_tool {
namespace {

constexpr const char* kBanner =
    "@(#) International Ispell Version 3.2.06 (but really VELT 5.12)";

void PrintPipeHelp() {
  std::printf(
      "usage: velt -a [OPTIONS]   ispell-compatible pipe mode\n"
      "       velt -l [OPTIONS]   list the misspelled words of standard "
      "input\n"
      "       velt -vv            ispell-style version line\n\n"
      "Options:\n"
      "  -p FILE                 personal dictionary (.tlx; default: the "
      "profile's\n"
      "                          selected user dictionary, else "
      "~/.velt.tlx)\n"
      "%s"
      "  -m, -B, -C, -S, -t, -n  accepted for compatibility; no effect\n\n"
      "Pipe commands: *word (add to personal dictionary), &word (add in lower "
      "case),\n"
      "@word (accept for this session), # (save), ! (terse), %% (verbose),\n"
      "^text (check text), + and - (TeX mode; ignored), ~ (ignored).\n",
      CommonOptionsHelp());
}

// A line as received: its text for the engine and how it was encoded, so
// that answers go back in the client's encoding.
struct DecodedLine {
  std::string text;
  Encoding encoding;
};

// Without an explicit encoding, a line that is valid UTF-8 is read as UTF-8
// and any other line as Windows-1252: ispell clients send either.
DecodedLine Decode(const std::string& line, bool explicit_encoding,
                   Encoding encoding) {
  Encoding use = encoding;
  if (!explicit_encoding) {
    use = IsValidUtf8(line) ? Encoding::kUtf8 : Encoding::kCp1252;
  }
  return {ToEngine(line, use), use};
}

class PipeSession {
 public:
  PipeSession(Speller* speller, const CommonOptions& options,
              std::string personal_path, int personal_id)
      : speller_(speller),
        options_(options),
        personal_path_(std::move(personal_path)),
        personal_id_(personal_id) {}

  void CheckLine(const DecodedLine& line, int offset_base) {
    std::vector<Problem> problems;
    int32_t word_count_before = 0;
    std::vector<int32_t> correct_words_before;  // per problem
    // Words between problems are correct; count them for the '*' answers.
    CountAndCheck(line.text, &problems, &correct_words_before,
                  &word_count_before);
    for (size_t k = 0; k <= problems.size(); ++k) {
      const int32_t correct =
          k < problems.size() ? correct_words_before[k] : word_count_before;
      if (!terse_) {
        for (int32_t w = 0; w < correct; ++w) std::fputs("*\n", stdout);
      }
      if (k == problems.size()) break;
      Answer(problems[k], line.encoding, offset_base);
    }
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }

  void AddPersonal(const std::string& word, bool lower) {
    std::string w = word;
    if (lower) {
      for (char& c : w) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
          c = static_cast<char>(b + 0x20);
        }
      }
    }
    if (personal_id_ < 0 && !personal_path_.empty()) {
      std::error_code ec;
      personal_id_ =
          std::filesystem::exists(personal_path_, ec)
              ? VELT_OpenLex(speller_->session(), personal_path_.c_str(), 0)
              : VELT_CreateLex(speller_->session(), personal_path_.c_str(),
                               0x616D);
    }
    const int lex =
        personal_id_ >= 0 ? personal_id_ : speller_->SessionLexicon();
    VELT_AddToLex(speller_->session(), static_cast<int16_t>(lex), w.c_str(),
                  VELT_ACTION_IGNORE, nullptr);
  }

  void AcceptForSession(const std::string& word) {
    VELT_AddToLex(speller_->session(),
                  static_cast<int16_t>(speller_->SessionLexicon()),
                  word.c_str(), VELT_ACTION_IGNORE, nullptr);
  }

  void set_terse(bool terse) { terse_ = terse; }

 private:
  void CountAndCheck(const std::string& text, std::vector<Problem>* problems,
                     std::vector<int32_t>* correct_before, int32_t* trailing) {
    std::string buffer = text;
    for (char& c : buffer) {
      if (c == '\0') c = ' ';
    }
    buffer.push_back('\0');
    const int16_t session = speller_->session();
    const int16_t block = VELT_OpenBlock(
        session, buffer.data(), static_cast<int32_t>(text.size()),
        static_cast<int32_t>(buffer.size()), 0);
    *trailing = 0;
    if (block < 0) return;
    char word[64];
    char other[64];
    for (;;) {
      int32_t start = 0;
      VELT_GetBlockInfo(session, block, nullptr, nullptr, &start, nullptr);
      const int16_t result = VELT_CheckBlock(session, block, word, sizeof word,
                                             other, sizeof other);
      int32_t at = 0;
      VELT_GetBlockInfo(session, block, nullptr, nullptr, &at, nullptr);
      const bool end = result < 0 || (result & VELT_RESULT_END_OF_BLOCK);
      // Count the words from start up to the problem (or the end).
      int32_t count = 0;
      VELT_SetBlockCursor(session, block, start);
      char probe[64];
      for (;;) {
        int32_t cursor = 0;
        VELT_GetBlockInfo(session, block, nullptr, nullptr, &cursor, nullptr);
        if (!end && cursor >= at) break;
        if (VELT_GetBlockWord(session, block, probe, sizeof probe) < 0) break;
        ++count;
        if (VELT_NextBlockWord(session, block) < 0) break;
      }
      if (end) {
        *trailing = count;
        break;
      }
      problems->push_back(Problem{at, word, result, other});
      correct_before->push_back(count);
      VELT_SetBlockCursor(session, block, at);
      if (VELT_NextBlockWord(session, block) < 0) {
        *trailing = 0;
        break;
      }
    }
    VELT_CloseBlock(session, block);
  }

  void Answer(const Problem& p, Encoding encoding, int offset_base) {
    const std::string word = FromEngine(p.word, encoding);
    const int offset = p.offset + offset_base;
    std::vector<std::string> replacements;
    if ((p.result & (VELT_RESULT_AUTO_CHANGE | VELT_RESULT_CONDITIONAL_CHANGE |
                     VELT_RESULT_CAPITALIZATION)) &&
        !p.other.empty()) {
      replacements.push_back(p.other);
    } else if (p.result & VELT_RESULT_MISSPELLED) {
      replacements =
          speller_->Suggest(p.word, options_.suggestions, options_.depth);
    } else if (!(p.result & VELT_RESULT_MISSPELLED)) {
      // Mixed case or doubled word: ispell has no answer for these but "&".
      if (!p.other.empty() && p.other != p.word)
        replacements.push_back(p.other);
    }
    if (replacements.empty()) {
      std::printf("# %s %d\n", word.c_str(), offset);
      return;
    }
    std::printf("& %s %zu %d:", word.c_str(), replacements.size(), offset);
    for (size_t k = 0; k < replacements.size(); ++k) {
      std::printf("%s %s", k ? "," : "",
                  FromEngine(replacements[k], encoding).c_str());
    }
    std::printf("\n");
  }

  Speller* speller_;
  const CommonOptions& options_;
  std::string personal_path_;
  int personal_id_;
  bool terse_ = false;
};

}  // namespace

int RunPipe(const char* argv0, int argc, char** argv) {
  CommonOptions options;
  options.suggestions = 10;
  bool list_mode = false;
  bool explicit_encoding = false;
  std::string personal;
  bool personal_given = false;
  if (const char* home = std::getenv("HOME"); home && *home) {
    personal = std::string(home) + "/.velt.tlx";
  }
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-a") continue;
    if (arg == "-l") {
      list_mode = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      PrintPipeHelp();
      return 0;
    }
    if (arg == "-v" || arg == "-vv" || arg == "--version") {
      std::printf("%s\n", kBanner);
      return 0;
    }
    if (arg == "-m" || arg == "-B" || arg == "-C" || arg == "-S" ||
        arg == "-t" || arg == "-n" || arg == "-P" || arg == "-x") {
      continue;
    }
    if (arg == "-p" || arg.rfind("-p", 0) == 0) {
      if (arg == "-p") {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "velt: -p needs a file\n");
          return 2;
        }
        personal = argv[++i];
      } else {
        personal = arg.substr(2);
      }
      personal_given = true;
      continue;
    }
    if (arg.rfind("--encoding", 0) == 0 || arg == "-i")
      explicit_encoding = true;
    // ispell clients glue values to the letter ("-damerican").
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == 'd' && arg[2] != '-') {
      options.dictionaries.push_back(arg.substr(2));
      continue;
    }
    const int parsed = ParseCommonOption("-a", argc, argv, &i, &options);
    if (parsed < 0) return 2;
    if (parsed > 0) continue;
    if (arg.rfind("-T", 0) == 0 || arg.rfind("-w", 0) == 0) continue;
    std::fprintf(stderr, "velt: unknown option '%s' (see velt -a --help)\n",
                 arg.c_str());
    return 2;
  }

  const std::unique_ptr<Speller> checker = SetUpSpeller("-a", argv0, &options);
  if (!checker) return 2;
  Speller& speller = *checker;
  int personal_id = -1;
  std::error_code ec;
  // Without -p, words the client adds go to the profile's selected user
  // dictionary, when the profile has one.
  UserDictionary selected;
  if (!personal_given && options.session != SessionKind::kPrivate &&
      FindSelectedUserDictionary(&selected, nullptr)) {
    personal = selected.path;
    personal_id = options.session == SessionKind::kShared
                      ? selected.id
                      : speller.DictionaryId(selected.path);
  } else if (!personal.empty() && std::filesystem::exists(personal, ec)) {
    std::string error;
    personal_id = speller.AddDictionary(personal, &error);
    if (personal_id < 0) {
      std::fprintf(stderr, "velt: personal dictionary %s\n", error.c_str());
      return 2;
    }
  }
  speller.SessionLexicon();

  std::string line;
  if (list_mode) {
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const DecodedLine decoded =
          Decode(line, explicit_encoding, options.encoding);
      speller.CheckText(decoded.text, [&](const Problem& p) {
        if (p.result & VELT_RESULT_MISSPELLED) {
          std::printf("%s\n", FromEngine(p.word, decoded.encoding).c_str());
        }
      });
    }
    return 0;
  }

  std::printf("%s\n", kBanner);
  std::fflush(stdout);
  PipeSession pipe(&speller, options, personal, personal_id);
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const DecodedLine decoded =
        Decode(line, explicit_encoding, options.encoding);
    const std::string& text = decoded.text;
    const char command = text.empty() ? '\0' : text[0];
    switch (command) {
      case '*':
        pipe.AddPersonal(text.substr(1), false);
        continue;
      case '&':
        pipe.AddPersonal(text.substr(1), true);
        continue;
      case '@':
        pipe.AcceptForSession(text.substr(1));
        continue;
      case '#':
        // Personal-dictionary changes are saved as they are made.
        continue;
      case '!':
        pipe.set_terse(true);
        continue;
      case '%':
        pipe.set_terse(false);
        continue;
      case '+':
      case '-':
      case '~':
        continue;
      case '$':
        continue;
      case '^':
        pipe.CheckLine(DecodedLine{text.substr(1), decoded.encoding}, 1);
        continue;
      default:
        pipe.CheckLine(decoded, 0);
    }
  }
  return 0;
}

}  // namespace velt_tool
