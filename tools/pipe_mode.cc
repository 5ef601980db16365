// The ispell pipe protocol (velt -a), spoken the way ispell clients such as
// Emacs's ispell.el and flyspell expect, and the list mode (velt -l).
// Offsets count characters of the decoded line, as those clients do.
#include <cctype>
#include <climits>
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
#include "dictionary_names.h"
#include "option_help.h"
#include "profile_session.h"
#include "speller.h"
#include "text_check.h"
#include "velt.h"

namespace velt_tool {
namespace {

// Answers an ispell client line by line on standard output, or lists misspelled words when -l is
// given. RunPipe parses the options, resolves dictionary names, sets up the speller and settles
// which personal dictionary takes new words, in that order. It then reads lines, decodes each one
// and lets the first byte choose between a PipeSession command and a check. Added words count at
// once through the session lexicon, but wait in a pending list until Save writes them on '#' or at
// the end of input. The dictionary file itself may be opened or created as late as that save.
constexpr const char* kBanner =
    "@(#) International Ispell Version 3.2.06 (but really VELT 5.12)";

// The text is a printf format: its one %s takes the options shared with other commands, and the
// terse-off command has to be written %% to print as a single percent sign.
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
      "  -D                      list the dictionary names -d also takes "
      "(american,\n"
      "                          british, en_US, deutsch, de_DE, ...) and "
      "where they\n"
      "                          are found: $VELT_DICTIONARY_PATH, "
      "$XDG_DATA_HOME/velt,\n"
      "                          the language directory\n"
      "      --mode MODE         text (default), markdown, html, tex or "
      "code\n"
      "  -H                      HTML mode (--mode html)\n"
      "  -t                      TeX mode (--mode tex)\n"
      "      --skip-long         answer nothing for words over 63 bytes\n"
      "  -T ENC                  ispell's encoding name: utf8/utf-8 as "
      "--encoding utf-8,\n"
      "                          latin1 and others as cp1252\n"
      "%s"
      "  -a, -l, -v, -vv         pipe, list, version\n"
      "  -m, -B, -C, -S, -P, -x, -w CHARS, -W N, -L N\n"
      "                          accepted from ispell clients; no effect "
      "(so is -n\n"
      "                          alone, ispell's nroff mode)\n\n"
      "Pipe commands: *word (add to personal dictionary), &word (add in lower "
      "case),\n"
      "@word (accept for this session), # (save the personal dictionary; also "
      "done at\n"
      "the end of input), ! (terse), %% (verbose), ^text (check text), + "
      "(TeX mode),\n"
      "- (back to the starting mode), ~ (ignored).\n",
      CommonOptionsHelp());
  PrintSetOptions();
}

// A line as received and how it was encoded, so that answers go back in
// the client's encoding.
struct DecodedLine {
  std::string bytes;
  Encoding encoding;
};

// Without an explicit encoding, a line that is valid UTF-8 is read as UTF-8
// and any other line as Windows-1252: ispell clients send either.
DecodedLine Decode(const std::string& line, bool explicit_encoding,
                   Encoding encoding) {
  Encoding use = encoding;
  // The encoding argument counts only when it was asked for. Plain ASCII is valid UTF-8, so such a
  // line is taken as UTF-8, while a lone byte 0xE9 at the end of a word makes the line
  // Windows-1252.
  if (!explicit_encoding) {
    use = IsValidUtf8(line) ? Encoding::kUtf8 : Encoding::kCp1252;
  }
  return {line, use};
}

class PipeSession {
 public:
  // Keeps the speller pointer and a reference to the options, so both must outlive the session. A
  // negative personal_id means that the personal dictionary is not open yet, and Save then opens
  // or creates it from personal_path.
  PipeSession(Speller* speller, const CommonOptions& options,
              const TextCheckOptions& text_options, std::string personal_path,
              int personal_id)
      : speller_(speller),
        options_(options),
        checker_(speller, text_options),
        start_mode_(text_options.mode),
        personal_path_(std::move(personal_path)),
        personal_id_(personal_id) {}

  // One answer line per word checked ('*' for a correct one unless terse),
  // then a blank line.
  void CheckLine(const DecodedLine& line, int offset_base) {
    const SourceText source(line.bytes, line.encoding);
    std::vector<int32_t> words;
    // Findings and word starts are merged below like two sorted lists, which relies on both coming
    // in rising offset order. With words at 0, 5 and 10 and a finding at 5, the output is a star,
    // the answer for 5, another star and the blank line.
    const std::vector<Finding> findings = checker_.Check(source, &words);
    size_t next_word = 0;
    auto correct_up_to = [&](int32_t offset) {
      for (; next_word < words.size() && words[next_word] < offset;
           ++next_word) {
        if (!terse_) std::fputs("*\n", stdout);
      }
    };
    for (const Finding& finding : findings) {
      correct_up_to(finding.problem.offset);
      // A word with a finding has its own answer line and must not get a star too. A finding that
      // starts at no listed word is answered without using one up.
      if (next_word < words.size() &&
          words[next_word] == finding.problem.offset) {
        ++next_word;
      }
      Answer(finding, source, line.encoding, offset_base);
    }
    // The limit lies beyond any real offset, so the words after the last finding get their stars
    // too.
    correct_up_to(INT32_MAX);
    std::fputs("\n", stdout);
    // Output to a pipe is block buffered; without the flush the client would wait for an answer
    // still sitting in this process.
    std::fflush(stdout);
  }

  // *word and &word: accepted at once, written to the personal dictionary
  // on '#' and at the end of input. @word: this session only.
  void Accept(const DecodedLine& line, bool personal, bool lower) {
    const SourceText source(line.bytes, line.encoding);
    std::string w = source.engine();
    // The word must convert to the engine's character set and be a single word within its length
    // limit. Anything else is reported on stderr, because an extra line on stdout would be read as
    // part of an answer.
    if (source.has_flaws() || w.empty() ||
        w.size() > static_cast<size_t>(kMaxWordBytes) ||
        w.find_first_of(" \t") != std::string::npos) {
      std::fprintf(stderr, "velt: '%s' not added: %s\n", line.bytes.c_str(),
                   source.has_flaws()
                       ? "it holds a character outside Windows-1252"
                       : "not one word of 1 to 63 bytes");
      return;
    }
    if (lower) {
      for (char& c : w) {
        const auto b = static_cast<unsigned char>(c);
        // Capitals in Windows-1252 lie 0x20 below their small letters in these two ranges: 0x41
        // becomes 0x61 and 0xC0 becomes 0xE0. 0xD7 is the multiplication sign inside the second
        // range and must stay as it is.
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7)) {
          c = static_cast<char>(b + 0x20);
        }
      }
    }
    // The session lexicon makes the word count from the next checked line on, whether or not it is
    // also to be saved.
    VELT_AddToLex(speller_->session(),
                  static_cast<int16_t>(speller_->SessionLexicon()), w.c_str(),
                  VELT_ACTION_IGNORE, nullptr);
    // Kept in the engine's encoding, the form Save passes to the library, not in the client's
    // bytes.
    if (personal) pending_.push_back(w);
  }

  // Writes the words added with * and & to the personal dictionary.
  void Save() {
    // Without new words nothing is opened or created, so a run that adds none leaves no empty
    // dictionary behind. It also makes the final Save after a '#' do nothing.
    if (pending_.empty()) return;
    // The id is kept after the first success, so later saves reuse the open dictionary. An
    // existing file is opened and only a missing one is created.
    if (personal_id_ < 0 && !personal_path_.empty()) {
      std::error_code ec;
      personal_id_ =
          std::filesystem::exists(personal_path_, ec)
              ? VELT_OpenLex(speller_->session(), personal_path_.c_str(), 0)
              : VELT_CreateLex(speller_->session(), personal_path_.c_str(),
                               0x616D);
    }
    // Reached when opening or creating failed, or when there is no path at all, as without HOME.
    // The pending words are kept, so the next '#' or the end of input tries again.
    if (personal_id_ < 0) {
      std::fprintf(stderr, "velt: cannot save the personal dictionary %s\n",
                   personal_path_.c_str());
      return;
    }
    for (const auto& w : pending_) {
      char other[64];
      if (VELT_FindLexWord(speller_->session(),
                           static_cast<int16_t>(personal_id_), w.c_str(), other,
                           sizeof other) >= 0) {
        continue;  // already there: no duplicate
      }
      const int16_t rc =
          VELT_AddToLex(speller_->session(), static_cast<int16_t>(personal_id_),
                        w.c_str(), VELT_ACTION_IGNORE, nullptr);
      // A refused word is reported and the loop goes on, so one failure does not hold back the
      // words after it.
      if (rc < 0) {
        std::fprintf(stderr, "velt: %s: %s not saved: %s\n",
                     personal_path_.c_str(), w.c_str(), ErrorText(rc).c_str());
      }
    }
    // Every pending word has been tried by now, so the list is emptied and a later save neither
    // repeats the writes nor the messages.
    pending_.clear();
  }

  void set_terse(bool terse) { terse_ = terse; }
  // '+' turns TeX mode on, '-' goes back to the mode the pipe started in.
  void set_tex(bool on) {
    // Going back means the mode given at the start, not plain text: a pipe started with -H returns
    // to HTML.
    checker_.set_mode(on ? TextMode::kTex : start_mode_);
  }

 private:
  // Writes the one answer line of a finding. It gathers replacements according to the kind of
  // problem, then prints the '#' form when there are none and the '&' form otherwise.
  void Answer(const Finding& finding, const SourceText& source,
              Encoding encoding, int offset_base) {
    const Problem& p = finding.problem;
    const int32_t end = p.offset + finding.length;
    // The word is echoed from the client's own line rather than from the engine's copy, so that
    // the client can match it with its text.
    const std::string word = source.Original(p.offset, end);
    const int offset = p.offset + offset_base;
    std::vector<std::string> replacements;
    if (finding.kind != FindingKind::kEngine) {
      // Not checkable or too long: no suggestions.
    } else if ((p.result &
                (VELT_RESULT_AUTO_CHANGE | VELT_RESULT_CONDITIONAL_CHANGE |
                 VELT_RESULT_CAPITALIZATION)) &&
               !p.other.empty()) {
      replacements.push_back(p.other);
    } else if (p.result & VELT_RESULT_MISSPELLED) {
      replacements =
          speller_->Suggest(p.word, options_.suggestions, options_.depth);
    } else {
      // Mixed case or doubled word: ispell has no answer for these but "&".
      if (!p.other.empty() && p.other != p.word)
        replacements.push_back(p.other);
    }
    if (replacements.empty()) {
      std::printf("# %s %d\n", word.c_str(), offset);
      return;
    }
    // Suggestions come in the engine's spelling, so the apostrophe style found in the client's
    // word is carried over to each of them.
    const std::string apostrophe = source.TypographicApostrophe(p.offset, end);
    // The count and offset come before the colon and the list is separated by a comma and a space.
    // For "^teh" with two replacements, the line could read "& teh 2 1: the, tea".
    std::printf("& %s %zu %d:", word.c_str(), replacements.size(), offset);
    for (size_t k = 0; k < replacements.size(); ++k) {
      std::printf(
          "%s %s", k ? "," : "",
          WithApostrophe(FromEngine(replacements[k], encoding), apostrophe)
              .c_str());
    }
    std::printf("\n");
  }

  Speller* speller_;
  // A reference to RunPipe's options, not a copy; Answer takes the suggestion count and depth from
  // it.
  const CommonOptions& options_;
  TextChecker checker_;
  TextMode start_mode_;
  std::string personal_path_;
  int personal_id_;
  // Words accepted with '*' or '&' and not yet written. Those from '@' never enter it.
  std::vector<std::string> pending_;
  bool terse_ = false;
};

}  // namespace

int RunPipe(const char* argv0, int argc, char** argv) {
  CommonOptions options;
  // Set before parsing, so that an option can still replace it.
  options.suggestions = 10;
  bool list_mode = false;
  bool list_dictionaries = false;
  bool explicit_encoding = false;
  TextCheckOptions text_options;
  std::string personal;
  bool personal_given = false;
  // Without HOME the path stays empty, and saving then needs -p or a dictionary selected in the
  // profile.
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
    if (arg == "-t" || arg == "-H") {
      text_options.mode = arg == "-t" ? TextMode::kTex : TextMode::kHtml;
      continue;
    }
    if (arg == "-D") {
      list_dictionaries = true;
      continue;
    }
    if (arg == "--skip-long") {
      text_options.skip_long = true;
      continue;
    }
    if (arg == "--mode" || arg.rfind("--mode=", 0) == 0) {
      // The name is the next argument or whatever follows the seven characters of "--mode=". A
      // missing value becomes an empty name and goes through the same check.
      const std::string name =
          arg == "--mode" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(7);
      if (!ParseTextMode(name, &text_options.mode)) {
        std::fprintf(stderr,
                     "velt: unknown mode '%s' (text, markdown, html, tex or "
                     "code)\n",
                     name.c_str());
        return 2;
      }
      continue;
    }
    // Options of ispell, aspell and hunspell that do not apply here.
    if (arg == "-m" || arg == "-B" || arg == "-C" || arg == "-S" ||
        arg == "-n" || arg == "-P" || arg == "-x") {
      continue;
    }
    // The following argument is the value of the ignored option. It has to be skipped here, or the
    // loop would take it for an option of its own.
    if (arg == "-w" || arg == "-W" || arg == "-L") {
      if (i + 1 < argc) ++i;
      continue;
    }
    if (arg.size() > 2 && (arg.rfind("-w", 0) == 0 || arg.rfind("-W", 0) == 0 ||
                           arg.rfind("-L", 0) == 0)) {
      continue;
    }
    if (arg == "-T" || (arg.size() > 2 && arg.rfind("-T", 0) == 0)) {
      // ispell's formatter/encoding name: UTF-8 or an 8-bit one.
      std::string value = arg.substr(2);
      if (value.empty()) {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "velt: -T needs an encoding name\n");
          return 2;
        }
        value = argv[++i];
      }
      std::string lower;
      for (char c : value) lower.push_back(static_cast<char>(std::tolower(c)));
      // Any name that contains "utf" in either case selects UTF-8, so "-Tutf8" and "-T UTF-8"
      // agree; every other name means Windows-1252.
      options.encoding = lower.find("utf") != std::string::npos
                             ? Encoding::kUtf8
                             : Encoding::kCp1252;
      explicit_encoding = true;
      continue;
    }
    // Takes any argument that begins with -p, with the file glued on or as the next argument.
    // personal_given then keeps the profile's selected dictionary from replacing it.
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
    // Only notes that the client fixed the encoding, which turns off the guess made for each line.
    // There is no continue, because ParseCommonOption below still has to read the value.
    if (arg.rfind("--encoding", 0) == 0 || arg == "-i")
      explicit_encoding = true;
    // ispell clients glue values to the letter ("-damerican").
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == 'd' && arg[2] != '-') {
      options.dictionaries.push_back(arg.substr(2));
      continue;
    }
    // A negative result ends the run, a positive one means the option was taken, with i moved past
    // any value, and zero means the option is unknown there too.
    const int parsed = ParseCommonOption("-a", argc, argv, &i, &options);
    if (parsed < 0) return 2;
    if (parsed > 0) continue;
    std::fprintf(stderr, "velt: unknown option '%s' (see velt -a --help)\n",
                 arg.c_str());
    return 2;
  }

  // Waits until all arguments are parsed, so a bad option after -D still ends with 2.
  if (list_dictionaries) {
    ListDictionaryNames(argv0);
    return 0;
  }
  // Names clients send for dictionaries resolve to the language's files.
  if (!ResolveDictionaryNames("-a", argv0, &options.dictionaries)) return 2;
  // Comes after the names are resolved, because the speller is set up from the dictionary list in
  // options.
  const std::unique_ptr<Speller> checker = SetUpSpeller("-a", argv0, &options);
  if (!checker) return 2;
  Speller& speller = *checker;
  int personal_id = -1;
  std::error_code ec;
  // Without -p, words the client adds go to the profile's selected user
  // dictionary, when the profile has one.
  UserDictionary selected;
  // Applies only when no -p was given and the session is not private. The shared session can use
  // the id found with the dictionary; another kind has to look the path up in its own speller, and
  // a negative id there leaves the opening to Save.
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
    TextChecker list_checker(&speller, text_options);
    while (std::getline(std::cin, line)) {
      // getline removes only the line feed, so the carriage return of a CRLF line would otherwise
      // count as text.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const DecodedLine decoded =
          Decode(line, explicit_encoding, options.encoding);
      const SourceText source(decoded.bytes, decoded.encoding);
      for (const Finding& f : list_checker.Check(source)) {
        // Lists misspelled words and those the engine could not be asked about. Its other
        // findings, such as a doubled word, are passed over because the list is for spelling
        // alone.
        if (f.kind != FindingKind::kEngine ||
            (f.problem.result & VELT_RESULT_MISSPELLED)) {
          std::printf(
              "%s\n",
              source.Original(f.problem.offset, f.problem.offset + f.length)
                  .c_str());
        }
      }
    }
    return 0;
  }

  // Clients read this version line before they send anything, so it goes out first and is flushed
  // at once.
  std::printf("%s\n", kBanner);
  std::fflush(stdout);
  PipeSession pipe(&speller, options, text_options, personal, personal_id);
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const DecodedLine decoded =
        Decode(line, explicit_encoding, options.encoding);
    const std::string& bytes = decoded.bytes;
    const char command = bytes.empty() ? '\0' : bytes[0];
    // The rest keeps the encoding found for the whole line. The command byte is ASCII, so removing
    // it cannot change that choice or split a character.
    const DecodedLine rest{bytes.empty() ? "" : bytes.substr(1),
                           decoded.encoding};
    // Each continue goes on to the next input line. Commands other than '^' write no answer on
    // stdout, so the client must not wait for one after them.
    switch (command) {
      case '*':
        pipe.Accept(rest, true, false);
        continue;
      case '&':
        pipe.Accept(rest, true, true);
        continue;
      case '@':
        pipe.Accept(rest, false, false);
        continue;
      case '#':
        pipe.Save();
        continue;
      case '!':
        pipe.set_terse(true);
        continue;
      case '%':
        pipe.set_terse(false);
        continue;
      case '+':
        pipe.set_tex(true);
        continue;
      case '-':
        pipe.set_tex(false);
        continue;
      case '~':
        continue;
      case '$':
        continue;
      case '^':
        // The caret is cut off before the check but the client counts it, so offsets are raised by
        // 1: the first word of "^teh" is reported at 1.
        pipe.CheckLine(rest, 1);
        continue;
      default:
        // No command byte, so the whole line is text and offsets start at 0. An empty line comes
        // here as well and is still answered with the closing blank line.
        pipe.CheckLine(decoded, 0);
    }
  }
  // A client may close the pipe without sending '#', and its added words are written here in that
  // case.
  pipe.Save();
  return 0;
}

}  // namespace velt_tool
