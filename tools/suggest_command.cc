// velt suggest: ranked suggestions for each word given.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "dictionary_names.h"
#include "option_help.h"
#include "personal_dictionary.h"
#include "prose_filter.h"
#include "source_text.h"
#include "speller.h"
#include "text_check.h"

namespace velt_tool {

// Options and words may be mixed: all arguments are read before the session is set up, so a usage
// error returns 2 before any word is looked at. The dictionary names are resolved before
// SetUpSpeller receives the options.
int RunSuggest(const char* argv0, int argc, char** argv) {
  CommonOptions options;
  // Set before parsing, so that an option given by the user can replace it.
  options.suggestions = 10;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::printf(
          "usage: velt suggest [OPTIONS] WORD...\n"
          "Prints each WORD with its suggestions, best first: WORD -> a, b, "
          "c.\n"
          "A correct word is printed as WORD: correct.\n"
          "Exit status: 0 when every word is correct, 1 otherwise, 2 on "
          "error.\n\nOptions:\n%s"
          "  -h, --help              show this help\n",
          CommonOptionsHelp());
      PrintSetOptions();
      return 0;
    }
    // Receives i by address so that it can step over an option's value. Negative is an error,
    // positive means the argument was used, and 0 leaves it to the tests below.
    const int parsed = ParseCommonOption("suggest", argc, argv, &i, &options);
    if (parsed < 0) return 2;
    if (parsed > 0) continue;
    // A lone "-" is not an option and is taken as a word.
    if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "velt suggest: unknown option '%s'\n", arg.c_str());
      return 2;
    }
    words.push_back(arg);
  }
  if (words.empty()) {
    std::fprintf(stderr, "velt suggest: no word given (see --help)\n");
    return 2;
  }
  if (!ResolveDictionaryNames("suggest", argv0, &options.dictionaries)) {
    return 2;
  }
  const std::unique_ptr<Speller> checker =
      SetUpSpeller("suggest", argv0, &options);
  if (!checker) return 2;
  Speller& speller = *checker;
  if (!OpenDefaultPersonal("suggest", &speller,
                           options.session == SessionKind::kShared)) {
    return 2;
  }
  int status = 0;
  for (const auto& raw : words) {
    // A typographic apostrophe reads as the engine's own.
    const SourceText source(raw, options.encoding);
    const std::string word = source.engine();
    if (source.has_flaws()) {
      status = 1;
      std::printf("%s: not checkable (character outside Windows-1252)\n",
                  raw.c_str());
      continue;
    }
    // Leaves status alone: a file name or number among the words does not make the exit status 1.
    if (ClassifyToken(word) != TokenKind::kProse) {
      std::printf("%s: not checked (not a word)\n", raw.c_str());
      continue;
    }
    // The size counts engine bytes, one per character, so an accented letter typed as two UTF-8
    // bytes counts once.
    if (word.size() > static_cast<size_t>(kMaxWordBytes)) {
      status = 1;
      std::printf("%s: too long (over 63 bytes)\n", raw.c_str());
      continue;
    }
    // Taken from the source text because word already holds the ASCII apostrophe in its place.
    const std::string apostrophe = source.TypographicApostrophe(0, word.size());
    if (speller.IsCorrect(word)) {
      std::printf("%s: correct\n", raw.c_str());
      continue;
    }
    status = 1;
    const auto suggestions =
        speller.Suggest(word, options.suggestions, options.depth);
    std::printf("%s ->", raw.c_str());
    // The first suggestion gets no comma, which gives "WORD -> a, b". The user's apostrophe goes
    // in after FromEngine, since its bytes are already in the input's encoding.
    for (size_t k = 0; k < suggestions.size(); ++k) {
      std::printf("%s %s", k ? "," : "",
                  WithApostrophe(FromEngine(suggestions[k], options.encoding),
                                 apostrophe)
                      .c_str());
    }
    // Ends the line in both cases, with a remark when the loop above printed nothing.
    std::printf("%s\n", suggestions.empty() ? " (no suggestions)" : "");
  }
  return status;
}

}  // namespace velt_tool
