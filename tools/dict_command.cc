// velt dict: create, add to, remove from and list text (.tlx) dictionaries,
// and tell the format and language of any lexicon file.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "speller.h"
#include "velt.h"

namespace velt_tool {
namespace {

void PrintHelp() {
  std::printf(
      "usage: velt dict create FILE [--language XX] [--header]\n"
      "       velt dict add FILE WORD [ACTION [OTHER]]\n"
      "       velt dict remove FILE WORD\n"
      "       velt dict list FILE\n"
      "       velt dict info FILE\n"
      "Edits a user dictionary (.tlx); info tells the format, language and "
      "entries of\na .tlx or .clx. ACTION is one of:\n"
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

int Fail(const char* what, const std::string& file, int code) {
  std::fprintf(stderr, "velt dict %s: %s: %s\n", what, file.c_str(),
               ErrorText(code).c_str());
  return 2;
}

// "fr (0x6672)"; ids that are not two letters (the medical and legal
// variants' 0xFFFF...) only in hex.
std::string LanguageText(int16_t language) {
  const auto id = static_cast<uint16_t>(language);
  const char high = static_cast<char>(id >> 8);
  const char low = static_cast<char>(id & 0xFF);
  char hex[8];
  std::snprintf(hex, sizeof(hex), "0x%04X", static_cast<unsigned>(id));
  auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  };
  if (letter(high) && letter(low)) {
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
  if (rc < 0) return Fail("info", file, rc);
  if (format != 1) {
    std::printf("%s: compressed, language %s\n", file.c_str(),
                LanguageText(language).c_str());
    return 0;
  }
  int32_t size = 0;
  VELT_GetLexInfo(session, lex, &size, nullptr, nullptr);
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1));
  const int32_t count = VELT_GetLex(session, lex, buffer.data(), size);
  if (count < 0) return Fail("info", file, count);
  std::printf("%s: text, language %s, %d entr%s\n", file.c_str(),
              LanguageText(language).c_str(), static_cast<int>(count),
              count == 1 ? "y" : "ies");
  return 0;
}

}  // namespace

int RunDict(const char* argv0, int argc, char** argv) {
  (void)argv0;
  Encoding encoding = Encoding::kUtf8;
  std::string language = "am";
  bool header = false;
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
    args.push_back(arg);
  }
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
    const auto id =
        static_cast<int16_t>((static_cast<unsigned char>(language[0]) << 8) |
                             static_cast<unsigned char>(language[1]));
    const int16_t lex = VELT_CreateLex(session, file.c_str(), id);
    if (lex < 0) return Fail("create", file, lex);
    // An engine-made file stays empty until its first save, and read back
    // empty it has no language; clearing saves it, header included.
    if (header) {
      const int16_t rc = VELT_ClearLex(session, lex);
      if (rc < 0) return Fail("create", file, rc);
    }
    return 0;
  }
  const int16_t lex = VELT_OpenLex(session, file.c_str(), 0);
  if (lex < 0) return Fail(verb.c_str(), file, lex);
  if (verb == "info") return PrintInfo(session, lex, file);
  int16_t format = 0;
  VELT_GetLexInfo(session, lex, nullptr, &format, nullptr);
  if (format != 1) {
    std::fprintf(stderr,
                 "velt dict: %s is a compressed dictionary (read-only)\n",
                 file.c_str());
    return 2;
  }
  if (verb == "list") {
    int32_t size = 0;
    VELT_GetLexInfo(session, lex, &size, nullptr, nullptr);
    std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 1));
    const int32_t count = VELT_GetLex(session, lex, buffer.data(), size);
    if (count < 0) return Fail("list", file, count);
    const char* p = buffer.data();
    for (int32_t k = 0; k < count; ++k) {
      const std::string entry(p);
      p += entry.size() + 1;
      const size_t tab = entry.find('\t');
      const std::string word = entry.substr(0, tab);
      const char action = tab + 1 < entry.size() ? entry[tab + 1] : 'i';
      const std::string other =
          tab + 2 < entry.size() ? entry.substr(tab + 2) : "";
      std::printf("%s\t%c%s%s\n", FromEngine(word, encoding).c_str(), action,
                  other.empty() ? "" : "\t",
                  FromEngine(other, encoding).c_str());
    }
    return 0;
  }
  if (args.size() < 3) {
    PrintHelp();
    return 2;
  }
  const std::string word = ToEngine(args[2], encoding);
  if (verb == "add") {
    char action = 'i';
    if (args.size() >= 4) {
      if (args[3].size() != 1 || !std::strchr("ieaAcC", args[3][0])) {
        std::fprintf(stderr,
                     "velt dict add: unknown action '%s' (see --help)\n",
                     args[3].c_str());
        return 2;
      }
      action = args[3][0];
    }
    const std::string other =
        args.size() >= 5 ? ToEngine(args[4], encoding) : "";
    if (std::strchr("aAcC", action) && other.empty()) {
      std::fprintf(stderr, "velt dict add: action %c needs an OTHER word\n",
                   action);
      return 2;
    }
    const int16_t rc = VELT_AddToLex(session, lex, word.c_str(), action,
                                     other.empty() ? nullptr : other.c_str());
    if (rc < 0) return Fail("add", file, rc);
    return 0;
  }
  if (verb == "remove") {
    const int16_t rc = VELT_DelFromLex(session, lex, word.c_str());
    if (rc == VELT_ERR_WORD_NOT_FOUND) {
      std::fprintf(stderr, "velt dict remove: %s: not in %s\n", args[2].c_str(),
                   file.c_str());
      return 1;
    }
    if (rc < 0) return Fail("remove", file, rc);
    return 0;
  }
  std::fprintf(stderr, "velt dict: unknown command '%s' (see --help)\n",
               verb.c_str());
  return 2;
}

}  // namespace velt_tool
