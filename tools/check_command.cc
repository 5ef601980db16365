// velt check: reports every problem of the given files as
// "file:line:column: word: kind -> suggestions", or as JSON.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "console.h"
#include "dictionary_names.h"
#include "file_jobs.h"
#include "interactive_check.h"
#include "option_help.h"
#include "personal_dictionary.h"
#include "speller.h"
#include "text_check.h"
#include "velt.h"

namespace velt_tool {
namespace {

// Bytes of whole lines checked at a time.
constexpr size_t kChunkBytes = size_t{1} << 20;
// The engine hands out words of at most this buffer's size less its NUL.
constexpr size_t kWordBufferSize = 64;
// The most files -j checks at a time (one session and thread each).
constexpr int kMaxJobs = 256;

// The end of the run of word bytes (letters, digits and every byte of the
// upper half, as the engine's letters are) that starts at offset.
int32_t RunEnd(const std::string& text, int32_t offset) {
  // The offset must be a valid, non-negative index into text. If the byte there is no word byte,
  // the loop stops at once and offset itself comes back. A run that reaches the end of the text
  // gives text.size().
  size_t end = static_cast<size_t>(offset);
  while (end < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[end]);
    // Setting bit 0x20 folds ASCII capitals onto small letters, so 'A' (0x41) is tested as 'a'
    // (0x61). The neighbours stay outside the range: '@' becomes 0x60 and '[' becomes 0x7B.
    // Apostrophes and hyphens end a run.
    if (!(c >= 0x80 || (c >= '0' && c <= '9') ||
          ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))) {
      break;
    }
    ++end;
  }
  return static_cast<int32_t>(end);
}

void PrintHelp() {
  std::printf(
      "usage: velt check [OPTIONS] [FILE...]\n"
      "Checks the spelling of each FILE (standard input when none or '-')\n"
      "and prints every problem as FILE:LINE:COLUMN: WORD: KIND -> "
      "SUGGESTIONS.\n"
      "Exit status: 0 no problems, 1 problems found, 2 error.\n\n"
      "Options:\n"
      "      --format FMT        text (default) or json\n"
      "      --mode MODE         text, markdown, html, tex or code (default: "
      "by the\n"
      "                          file's extension, else text); URLs, e-mail "
      "addresses,\n"
      "                          paths, file names, versions, hashes and "
      "numbers are\n"
      "                          skipped in every mode\n"
      "      --skip-long         do not report words over 63 bytes\n"
      "      --no-filter         check URLs, paths, numbers and the like too\n"
      "%s"
      "      --color[=WHEN]      colour the words: auto (default: on a "
      "terminal,\n"
      "                          unless NO_COLOR is set), always or never\n"
      "  -j, --jobs N            check N files at a time, each with a session "
      "of its\n"
      "                          own (with -d or --lang; default: the number "
      "of cores)\n"
      "  -q, --quiet             print nothing; only the exit status tells\n"
      "  -h, --help              show this help\n",
      CommonOptionsHelp());
  PrintSetOptions();
}

// Returns s as a JSON string with its quotes included. Bytes from 0x80 up are copied as they are,
// so the result is in the encoding of s.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative, pass the c
  // < 0x20 test below and be written as an escape.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  return out + "\"";
}

// Replacements a problem offers: the lexicon's or checker's other word for
// changes and capitalisation, suggestions for misspellings.
std::vector<std::string> Replacements(Speller* speller, const Problem& p,
                                      const CommonOptions& options) {
  // The result is a set of bits, so this test comes first: a doubled word offers nothing even when
  // other bits are set with it.
  if (p.result & VELT_RESULT_DOUBLED_WORD) return {};
  if ((p.result & (VELT_RESULT_AUTO_CHANGE | VELT_RESULT_CONDITIONAL_CHANGE |
                   VELT_RESULT_CAPITALIZATION | VELT_RESULT_MIXED_CASE)) &&
      !p.other.empty() && p.other != p.word) {
    // The single other word replaces a suggestion search. When it is empty or equals the word
    // itself, control falls through to the misspelling test instead of offering the word as its
    // own correction.
    return {p.other};
  }
  if (p.result & VELT_RESULT_MISSPELLED) {
    return speller->Suggest(p.word, options.suggestions, options.depth);
  }
  return {};
}

// Lines that are not UTF-8 are named on standard error; their words with
// bad bytes are not checked. True when there was one.
bool ReportInvalidUtf8(const std::string& name, const SourceText& source,
                       const std::vector<int32_t>& line_starts,
                       size_t first_line, FileOutput* out) {
  bool any = false;
  // Line numbers start at 1, so 0 stands for no line reported yet.
  size_t reported = 0;
  for (size_t k = 0; k < source.size(); ++k) {
    if (source.flaw(k) != CharFlaw::kInvalid) continue;
    const auto it = std::upper_bound(line_starts.begin(), line_starts.end(),
                                     static_cast<int32_t>(k));
    const size_t line =
        first_line - 1 + static_cast<size_t>(it - line_starts.begin());
    // k only grows, so bad bytes of one line come one after another, and remembering the last line
    // is enough for one message a line.
    if (line == reported) continue;
    reported = line;
    any = true;
    out->Err(
        Format("velt check: %s:%zu: not valid UTF-8 (words with bad "
               "bytes not checked; --encoding cp1252 reads "
               "Windows-1252)\n",
               name.c_str(), line));
  }
  return any;
}

}  // namespace

// Parses the arguments, sets up one session, then runs check_file for each file, either in turn or
// on several threads. Argument and setup failures return 2 at once; a file that fails only marks
// the error, and the remaining files are still checked.
int RunCheck(const char* argv0, int argc, char** argv) {
  // Decided on the untouched arguments, before the loop below could reject one that only the
  // interactive check knows.
  if (WantsInteractiveCheck(argc, argv)) {
    return RunInteractiveCheck(argv0, argc, argv);
  }
  CommonOptions options;
  bool json = false;
  TextMode forced_mode = TextMode::kText;
  bool mode_given = false;
  bool skip_long = false;
  bool no_filter = false;
  bool quiet = false;
  std::string color = "auto";
  std::vector<std::string> files;
  int jobs = DefaultJobs();
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      PrintHelp();
      return 0;
    }
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the whole argument.
    if (arg == "--format" || arg.rfind("--format=", 0) == 0) {
      std::string format;
      if (arg == "--format") {
        if (i + 1 >= argc) {
          std::fprintf(stderr, "velt check: --format needs a value\n");
          return 2;
        }
        format = argv[++i];
      } else {
        format = arg.substr(9);
      }
      if (format != "text" && format != "json") {
        std::fprintf(stderr, "velt check: unknown format '%s' (text or json)\n",
                     format.c_str());
        return 2;
      }
      json = format == "json";
      continue;
    }
    if (arg == "--mode" || arg.rfind("--mode=", 0) == 0) {
      // When --mode is the last argument the name is empty, and ParseTextMode decides on it like
      // on any other name.
      const std::string name =
          arg == "--mode" ? (i + 1 < argc ? argv[++i] : "") : arg.substr(7);
      if (!ParseTextMode(name, &forced_mode)) {
        std::fprintf(stderr,
                     "velt check: unknown mode '%s' (text, markdown, html, "
                     "tex or code)\n",
                     name.c_str());
        return 2;
      }
      // Needed beside forced_mode because text is both its initial value and a valid choice:
      // --mode text must still override the mode a file's extension would give.
      mode_given = true;
      continue;
    }
    if (arg == "--skip-long") {
      skip_long = true;
      continue;
    }
    if (arg == "-q" || arg == "--quiet") {
      quiet = true;
      continue;
    }
    if (arg == "--color" || arg == "--colour" ||
        arg.rfind("--color=", 0) == 0 || arg.rfind("--colour=", 0) == 0) {
      // The value is optional, so it is read only after '='. A bare --color means always and
      // leaves the next argument alone, to be parsed by itself.
      const size_t eq = arg.find('=');
      const std::string when =
          eq == std::string::npos ? "always" : arg.substr(eq + 1);
      if (when != "auto" && when != "always" && when != "never") {
        std::fprintf(stderr,
                     "velt check: --color takes auto, always or never\n");
        return 2;
      }
      color = when;
      continue;
    }
    if (arg == "--no-filter") {
      no_filter = true;
      continue;
    }
    if (arg == "-j" || arg == "--jobs" || arg.rfind("--jobs=", 0) == 0 ||
        (arg.size() > 2 && arg.rfind("-j", 0) == 0 && arg[1] == 'j')) {
      std::string value;
      if (arg == "-j" || arg == "--jobs") {
        value = i + 1 < argc ? argv[++i] : "";
      } else {
        // Both joined forms end here: "--jobs=8" loses seven characters and "-j8" two, leaving
        // "8".
        value = arg[1] == '-' ? arg.substr(7) : arg.substr(2);
      }
      char* end = nullptr;
      // The empty value needs its own test, since strtol would leave end at the final NUL as after
      // a good number. Trailing characters as in "8x" stop end early, and an overflowing number is
      // clamped to the limits of long, which the range test refuses.
      const long n = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || n < 1 || n > kMaxJobs) {
        std::fprintf(stderr,
                     "velt check: -j takes a number of files at a time from "
                     "1 to %d\n",
                     kMaxJobs);
        return 2;
      }
      jobs = static_cast<int>(n);
      continue;
    }
    // Tried after the command's own options. It moves i past a value it takes, and it has printed
    // its message when it returns -1.
    const int parsed = ParseCommonOption("check", argc, argv, &i, &options);
    if (parsed < 0) return 2;
    if (parsed > 0) continue;
    // A lone "-" is one character long, so it passes this test and is kept as the name of standard
    // input.
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "velt check: unknown option '%s' (see --help)\n",
                   arg.c_str());
      return 2;
    }
    files.push_back(arg);
  }
  if (files.empty()) files.emplace_back("-");

  // Must run before the copy below is taken, so that the sessions of further threads start from
  // the same dictionary list as the first.
  if (!ResolveDictionaryNames("check", argv0, &options.dictionaries)) {
    return 2;
  }
  // Each further thread sets up its session from the options as given.
  const CommonOptions requested = options;
  // Also writes the session kind, and without -d or --depth the profile's depth, into options. The
  // choice of threads and the suggestions below read them from there.
  std::unique_ptr<Speller> checker = SetUpSpeller("check", argv0, &options);
  if (!checker) return 2;
  Speller& speller = *checker;
  if (!OpenDefaultPersonal("check", &speller,
                           options.session == SessionKind::kShared)) {
    return 2;
  }

  // An empty NO_COLOR counts as not set, and --color=always wins over the variable. JSON output is
  // not coloured in any case.
  const char* no_color = std::getenv("NO_COLOR");
  const bool colored =
      color == "always" || (color == "auto" && IsTerminal(stdout) &&
                            (no_color == nullptr || *no_color == '\0'));
  bool any_problem = false;
  bool any_error = false;
  bool first_json = true;
  // One file's check; the speller is the thread's own.
  auto check_file = [&](size_t index, Speller& own, FileOutput* out) {
    // Everything captured by reference is only read here; findings, messages and flags go to out,
    // and checking goes through own. Keep it so, since several threads may run this at once.
    const std::string& file = files[index];
    std::string error;
    // Declared here because in points to it for a named file, so it has to live until the last
    // piece is read.
    std::ifstream file_stream;
    std::istream* in = OpenInput(file, &file_stream, &error);
    if (in == nullptr) {
      out->Err(Format("velt check: %s\n", error.c_str()));
      out->error = true;
      return;
    }
    const std::string name = file == "-" ? "<stdin>" : file;
    TextCheckOptions text_options;
    // The style is taken from the path even when --mode is given; the next line replaces the mode
    // alone.
    text_options.mode = ModeForPath(file, &text_options.style);
    if (mode_given) text_options.mode = forced_mode;
    text_options.skip_long = skip_long;
    text_options.prose_filter = !no_filter;
    text_options.continued_pieces = true;
    // Created once for the file, outside the loop, so that one checker gets all its pieces in
    // order.
    TextChecker text_checker(&own, text_options);
    // Read and checked in pieces of whole lines, so that memory stays
    // bounded by the piece and the longest line, whatever the file's size.
    size_t first_line = 1;
    std::string raw;
    std::string line_bytes;
    bool more = true;
    while (more) {
      raw.clear();
      // The size is tested before each line, so a piece ends on a line boundary and exceeds the
      // limit by one line at most. At 1048570 bytes, a line of 200 is still added whole.
      while (raw.size() < kChunkBytes) {
        if (!std::getline(*in, line_bytes)) {
          more = false;
          break;
        }
        raw += line_bytes;
        // getline drops the newline and sets eof when the last line had none. Adding it only
        // otherwise keeps the text byte for byte as read.
        if (!in->eof()) raw += '\n';
      }
      // An ordinary end of file does not set bad, so this is a real read failure. The piece in
      // hand is dropped; findings of earlier pieces stand.
      if (in->bad()) {
        out->Err(Format("velt check: %s: read error\n", file.c_str()));
        out->error = true;
        break;
      }
      // One engine byte per character, so that offsets are columns.
      const SourceText source(raw, options.encoding);
      const std::string& text = source.engine();
      // The leading 0 guarantees that a line start at or before any offset exists, so the lookups
      // below never give the position before the first line.
      std::vector<int32_t> line_starts{0};
      for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n') line_starts.push_back(static_cast<int32_t>(k + 1));
      }
      if (source.has_flaws() &&
          ReportInvalidUtf8(name, source, line_starts, first_line, out)) {
        // Invalid bytes make the exit status 2, yet the piece is still checked.
        out->error = true;
      }
      // Starting afresh for each piece is right because pieces are cut after a newline, which is
      // no word byte, so no run crosses into the next one.
      int32_t run_end = -1;
      for (const Finding& finding : text_checker.Check(source)) {
        const Problem& p = finding.problem;
        // A run of letters longer than a word comes in 63-byte pieces: it
        // is one problem, reported once at its start.
        if (p.offset < run_end) continue;
        // A word of 63 bytes fills the buffer, so the rest of its run is skipped. A run of 150
        // letters at offset 10 sets run_end to 160, and pieces at 73 and 136 are passed over. A
        // shorter word sets -1, which skips nothing. This relies on findings coming in order of
        // offset.
        run_end =
            p.word.size() + 1 >= kWordBufferSize ? RunEnd(text, p.offset) : -1;
        // Set before the quiet test, so that -q still gives exit status 1.
        out->problem = true;
        if (quiet) continue;
        const auto it =
            std::upper_bound(line_starts.begin(), line_starts.end(), p.offset);
        const size_t line =
            first_line - 1 + static_cast<size_t>(it - line_starts.begin());
        // line - first_line is the line's index within this piece. With starts 0 and 12,
        // first_line 101 and offset 15, the line is 102 and the column 15 - 12 + 1 = 4.
        const int32_t column = p.offset - line_starts[line - first_line] + 1;
        const int32_t end = p.offset + finding.length;
        // Suggestions for a word typed with a typographic apostrophe show
        // the same apostrophe.
        std::vector<std::string> replacements;
        // Findings of other kinds are reported without replacements.
        if (finding.kind == FindingKind::kEngine) {
          const std::string apostrophe =
              source.TypographicApostrophe(p.offset, end);
          for (const auto& r : Replacements(&own, p, options)) {
            replacements.push_back(
                WithApostrophe(FromEngine(r, options.encoding), apostrophe));
          }
        }
        const std::string word = source.Original(p.offset, end);
        if (json) {
          std::string entry = Format(
              "{\"file\": %s, \"line\": %zu, \"column\": %d, "
              "\"word\": %s, \"kind\": %s, \"result\": %d, "
              "\"suggestions\": [",
              JsonString(name).c_str(), line, column, JsonString(word).c_str(),
              JsonString(FindingKindText(finding)).c_str(), p.result);
          for (size_t k = 0; k < replacements.size(); ++k) {
            entry += (k ? ", " : "") + JsonString(replacements[k]);
          }
          out->JsonEntry(entry + "]}");
        } else {
          std::string report = Format("%s:%zu:%d: %s%s%s: %s", name.c_str(),
                                      line, column, colored ? "\033[1;31m" : "",
                                      word.c_str(), colored ? "\033[0m" : "",
                                      FindingKindText(finding).c_str());
          for (size_t k = 0; k < replacements.size(); ++k) {
            report += (k ? ", " : " -> ") + replacements[k];
          }
          out->Out(report + "\n");
        }
      }
      first_line += line_starts.size() - 1;
    }
  };

  if (json) std::printf("[");
  // Sessions the tool owns can be multiplied, one a thread; the shared
  // session is one for the whole process, and standard input one stream.
  const bool reads_stdin =
      std::find(files.begin(), files.end(), "-") != files.end();
  // No more threads than files: three files with -j 8 use three.
  const size_t threads = std::min(files.size(), static_cast<size_t>(jobs));
  if (threads > 1 && !reads_stdin && options.session != SessionKind::kShared) {
    std::vector<std::unique_ptr<Speller>> spellers;
    // The session already set up serves as the first thread's. After this move checker is null,
    // while the object itself stays where it was.
    spellers.push_back(std::move(checker));
    while (spellers.size() < threads) {
      // A fresh copy each time, because SetUpSpeller writes into the options it is given.
      CommonOptions again = requested;
      std::unique_ptr<Speller> more = SetUpSpeller("check", argv0, &again);
      if (!more || !OpenDefaultPersonal("check", more.get(), false)) return 2;
      spellers.push_back(std::move(more));
    }
    CheckFilesInOrder(files.size(), spellers, check_file, &first_json,
                      &any_problem, &any_error);
  } else {
    for (size_t index = 0; index < files.size(); ++index) {
      FileOutput out(true, &first_json);
      check_file(index, speller, &out);
      if (out.problem) any_problem = true;
      if (out.error) any_error = true;
    }
  }
  // Without entries the output is "[]"; otherwise the closing bracket gets a line of its own.
  if (json) std::printf("%s]\n", first_json ? "" : "\n");
  std::fflush(stdout);
  // An error outranks problems: one unreadable file among misspelled ones gives 2.
  if (any_error) return 2;
  return any_problem ? 1 : 0;
}

}  // namespace velt_tool
