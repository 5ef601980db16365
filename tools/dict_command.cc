// velt dict: create, add to, remove from and list text (.tlx) dictionaries,
// and tell the format and language of any lexicon file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "dict_editor.h"
#include "dict_verbs.h"
#include "profile_dict.h"
#include "speller.h"
#include "velt.h"

namespace velt_tool {
namespace {

// Sorts a command line into one of three routes: edit is handed on before any option is parsed,
// the profile forms go to RunProfileDict, and the rest work on a named file in a Speller session
// opened here. Options may stand anywhere before "--", because the loop gathers all other
// arguments into args. On the file route the order matters: create runs before the file is opened,
// info before compressed files are turned away, and the verbs after that work on text dictionaries
// only.
void PrintHelp() {
  std::printf(
      "usage: velt dict create FILE [--language XX] [--header]\n"
      "       velt dict add FILE WORD [ACTION [OTHER]]\n"
      "       velt dict remove FILE WORD\n"
      "       velt dict list FILE\n"
      "       velt dict info FILE\n"
      "Edits a user dictionary (.tlx); info tells the format, language and "
      "entries of\na .tlx or .clx. Without FILE, the profile's user "
      "dictionaries (UserLexFiles):\n"
      "       velt dict list            the user dictionaries; * marks the "
      "selected one\n"
      "       velt dict words           the entries of the selected one\n"
      "       velt dict add WORD...     add words to the selected one\n"
      "       velt dict add --action ACTION WORD [OTHER]\n"
      "       velt dict remove WORD...\n"
      "       velt dict select FILE     add to FILE from now on "
      "(LastSelectedLex)\n"
      "The selected one is LastSelectedLex when it is open, else the first. "
      "An\nargument with a '/', a .tlx or .clx ending, or that names an "
      "existing file is\nthe FILE; after '--' every argument is a word. "
      "ACTION is one of:\n"
      "  i  ignore: the word is correct (default)\n"
      "  e  exclude: treat the word as misspelled\n"
      "  a  auto change to OTHER (use the case of OTHER)\n"
      "  A  auto change to OTHER (use the case of the checked word)\n"
      "  c  conditionally change to OTHER (case of OTHER)\n"
      "  C  conditionally change to OTHER (case of the checked word)\n"
      "--language takes a two-letter code such as am (American English, the "
      "default).\n"
      "create writes the header line with the language when --language or "
      "--header\nis given; otherwise the new file is empty, a plain word list "
      "until an entry\nneeds more.\n"
      "  -i, --encoding ENC      utf-8 (default) or cp1252\n");
}

// "fr (0x6672)"; ids that are not two letters (the medical and legal
// variants' 0xFFFF...) only in hex.
std::string LanguageText(int16_t language) {
  // Made unsigned first, so that a negative id shifts and prints as its 16 bits: -1 gives 0xFFFF.
  // For 0x6672 the two halves are 'f' and 'r'.
  const auto id = static_cast<uint16_t>(language);
  const char high = static_cast<char>(id >> 8);
  const char low = static_cast<char>(id & 0xFF);
  // "0x", four digits and the terminator take 7 bytes; a 16-bit id cannot need more.
  char hex[8];
  std::snprintf(hex, sizeof(hex), "0x%04X", static_cast<unsigned>(id));
  auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (letter(high) && letter(low)) {
    // The braces build a string of the two characters; parentheses would select the constructor
    // taking a count and a character.
    return std::string{high, low} + " (" + hex + ")";
  }
  return hex;
}

// "FILE: text, language fr (0x6672), 3 entries" or
// "FILE: compressed, language fr (0x6672)".
int PrintInfo(int16_t session, int16_t lex, const std::string& file) {
  int16_t format = 0;
  int16_t language = 0;
  int16_t rc = VELT_GetLexInfo(session, lex, nullptr, &format, &language);
  if (rc < 0) return DictFail("info", file, rc);
  // Format 1 is the text format; any other value is reported as compressed, and its entries are
  // not counted.
  if (format != 1) {
    std::printf("%s: compressed, language %s\n", file.c_str(),
                LanguageText(language).c_str());
    return 0;
  }
  int32_t size = 0;
  VELT_GetLexInfo(session, lex, &size, nullptr, nullptr);
  // The size is asked for first, then a buffer is made to fit. It has at least one byte even for
  // an empty dictionary, while the call below still gets the real size.
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1));
  // Only the returned count is used here, with a negative one meaning an error code; the entries
  // copied to the buffer are dropped.
  const int32_t count = VELT_GetLex(session, lex, buffer.data(), size);
  if (count < 0) return DictFail("info", file, count);
  std::printf("%s: text, language %s, %d entr%s\n", file.c_str(),
              LanguageText(language).c_str(), static_cast<int>(count),
              count == 1 ? "y" : "ies");
  return 0;
}

}  // namespace

int RunDict(const char* argv0, int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "edit") {
    // Shifted by one so that "edit" becomes argv[0], the same convention the commands follow for
    // their own name.
    return RunDictEdit(argv0, argc - 1, argv + 1);
  }
  (void)argv0;
  Encoding encoding = Encoding::kUtf8;
  std::string language = "am";
  bool header = false;
  bool profile_form = false;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      PrintHelp();
      return 0;
    }
    if ((arg == "--language" || arg == "-l") && i + 1 < argc) {
      language = argv[++i];
      if (language.size() != 2) {
        std::fprintf(stderr, "velt dict: --language takes two letters\n");
        return 2;
      }
      // Naming a language implies the header, even when it is the default: "-l am" writes one,
      // while leaving the option out does not.
      header = true;
      continue;
    }
    if (arg == "--header") {
      header = true;
      continue;
    }
    if ((arg == "--encoding" || arg == "-i") && i + 1 < argc) {
      const std::string e = argv[++i];
      if (e == "cp1252" || e == "windows-1252") {
        encoding = Encoding::kCp1252;
      } else if (e != "utf-8" && e != "UTF-8" && e != "utf8") {
        std::fprintf(stderr, "velt dict: unknown encoding '%s'\n", e.c_str());
        return 2;
      }
      continue;
    }
    // After "--" every argument is a word of the profile forms.
    if (arg == "--") {
      // Set even when no words follow. It also skips the test for a FILE argument, so in "add --
      // and/or" the slash does not turn the word into a path.
      profile_form = true;
      for (++i; i < argc; ++i) args.emplace_back(argv[i]);
      break;
    }
    args.push_back(arg);
  }
  if (profile_form || IsProfileDictForm(args)) {
    return RunProfileDict(args, encoding);
  }
  // The file route needs a verb and a FILE; the verbs that take a word check for it further down.
  if (args.size() < 2) {
    PrintHelp();
    return 2;
  }
  const std::string& verb = args[0];
  const std::string& file = args[1];
  Speller speller;
  if (!speller.ok()) return 2;
  const int16_t session = speller.session();

  if (verb == "create") {
    // Packs the two letters high byte first, the layout LanguageText takes apart: "fr" is 0x66 and
    // 0x72, so 0x6672. The unsigned casts keep a byte above 0x7F from spreading its sign bit over
    // the other half. Both indexes are valid because the option accepts exactly two bytes.
    const auto id =
        static_cast<int16_t>((static_cast<unsigned char>(language[0]) << 8) |
                             static_cast<unsigned char>(language[1]));
    const int16_t lex = VELT_CreateLex(session, file.c_str(), id);
    if (lex < 0) return DictFail("create", file, lex);
    // An engine-made file stays empty until its first save, and read back
    // empty it has no language; clearing saves it, header included.
    if (header) {
      const int16_t rc = VELT_ClearLex(session, lex);
      if (rc < 0) return DictFail("create", file, rc);
    }
    return 0;
  }
  const int16_t lex = VELT_OpenLex(session, file.c_str(), 0);
  if (lex < 0) return DictFail(verb.c_str(), file, lex);
  // Placed before the format test because PrintInfo handles both formats.
  if (verb == "info") return PrintInfo(session, lex, file);
  int16_t format = 0;
  VELT_GetLexInfo(session, lex, nullptr, &format, nullptr);
  if (format != 1) {
    std::fprintf(stderr,
                 "velt dict: %s is a compressed dictionary (read-only)\n",
                 file.c_str());
    return 2;
  }
  // With a FILE given, list and words do the same.
  if (verb == "list" || verb == "words") {
    return ListEntries(session, lex, file, encoding);
  }
  // Tested after list and words, which need no third argument. An unknown verb with just a FILE
  // also ends here, with the help text rather than the message at the bottom.
  if (args.size() < 3) {
    PrintHelp();
    return 2;
  }
  if (verb == "add") {
    // A missing ACTION or OTHER is passed as an empty string. For "add f.tlx teh A the", args[2]
    // is the word, args[3] the action and args[4] the replacement.
    return AddEntry(session, lex, file, args[2],
                    args.size() >= 4 ? args[3] : "",
                    args.size() >= 5 ? args[4] : "", encoding);
  }
  if (verb == "remove")
    return RemoveEntry(session, lex, file, args[2], encoding);
  std::fprintf(stderr, "velt dict: unknown command '%s' (see --help)\n",
               verb.c_str());
  return 2;
}

}  // namespace velt_tool
