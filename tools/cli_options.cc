// Parsing and applying the options every command shares.
#include "cli_options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "cp1252.h"
#include "profile_session.h"
#include "velt.h"

namespace velt_tool {
namespace {

bool HasSuffix(const std::string& s, const char* suffix) {
  // The length is compared first because s.size() - n is unsigned and would wrap round for a
  // string shorter than the suffix.
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Decides by name alone, without opening the file. Only the two spellings listed count, so "a.Tlx"
// is treated as a main dictionary.
bool IsTextLexicon(const std::string& path) {
  return HasSuffix(path, ".tlx") || HasSuffix(path, ".TLX");
}

// A -d value: an existing file, or a name ispell clients use for the
// built-in dictionary.
std::string ResolveDictionary(const std::string& name, const char* argv0) {
  // With an error code, exists does not throw; a path that cannot be examined counts as not
  // existing.
  std::error_code ec;
  // A file wins over a built-in name, so one in the current directory that bears such a name is
  // used itself.
  if (std::filesystem::exists(name, ec)) return name;
  if (IsBuiltinDictionaryName(name)) {
    const std::string builtin = FindDefaultDictionary(argv0);
    if (!builtin.empty()) return builtin;
  }
  // An unresolved name is returned unchanged, so that opening it fails later with a message that
  // the caller prints.
  return name;
}

// The built-in dictionary, or empty with the message printed.
std::string BuiltinDictionary(const char* command, const char* argv0) {
  const std::string builtin = FindDefaultDictionary(argv0);
  if (builtin.empty()) {
    std::fprintf(stderr,
                 "velt %s: the built-in dictionary veltam2.clx was not found "
                 "(set VELT_DICTIONARY or pass -d FILE)\n",
                 command);
  }
  return builtin;
}

}  // namespace

// Accepts a whole decimal number from low to high, both included. On failure *out keeps its value,
// so a default stored there survives. Null and empty text are refused before strtol sees them.
bool ParseInt(const char* text, int low, int high, int* out) {
  if (!text || !*text) return false;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise be taken for this one.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // The range is tested while the value is still a long, before the cast to int could cut it. For
  // "abc" nothing is converted, end stays at 'a' and the text is refused; "12x" is refused at 'x'.
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

// Tries the options one by one through two helpers: is matches the argument's name and value
// fetches what belongs to it. A new option needs its own block before the final return 0 and a
// line in CommonOptionsHelp.
int ParseCommonOption(const char* command, int argc, char** argv, int* i,
                      CommonOptions* options) {
  const std::string arg = argv[*i];
  auto value = [&](const char* name) -> const char* {
    const std::string prefix = std::string(name) + "=";
    // The joined form points into argv rather than into the local arg, so the pointer stays valid
    // after this function returns. "--depth=" gives an empty string, not null.
    if (arg.rfind(prefix, 0) == 0) return argv[*i] + prefix.size();
    if (*i + 1 >= argc) {
      std::fprintf(stderr, "velt %s: %s needs a value\n", command, name);
      return nullptr;
    }
    // Advancing the caller's index keeps its loop from taking the value for a file name.
    return argv[++*i];
  };
  auto is = [&](const char* short_name, const char* long_name) {
    // Long names match whole or followed by '=', so "--language" is not taken for "--lang". Short
    // names match only whole: "-n 5" is recognised here, "-n5" is not.
    return (short_name && arg == short_name) || arg == long_name ||
           arg.rfind(std::string(long_name) + "=", 0) == 0;
  };
  if (is("-d", "--dictionary")) {
    const char* v = value("--dictionary");
    if (!v) return -1;
    options->dictionaries.emplace_back(v);
    return 1;
  }
  if (is(nullptr, "--lang")) {
    const char* v = value("--lang");
    if (!v) return -1;
    options->language = v;
    return 1;
  }
  if (is(nullptr, "--no-builtin")) {
    options->no_builtin = true;
    return 1;
  }
  if (is(nullptr, "--set")) {
    const char* v = value("--set");
    if (!v) return -1;
    const std::string setting = v;
    const size_t eq = setting.find('=');
    // Without '=' eq is npos, and substr then returns the whole setting as the name.
    const std::string name = setting.substr(0, eq);
    const uint32_t bit = OptionBitByName(name);
    // A name alone switches the option on. For "IgnoreCappedWords=0" the text after '=' is parsed
    // and turns this to 0, while a value other than 0 or 1 is refused.
    int on = 1;
    if (bit == 0 || (eq != std::string::npos &&
                     !ParseInt(setting.c_str() + eq + 1, 0, 1, &on))) {
      std::fprintf(stderr,
                   "velt %s: bad --set '%s' (expected Name=0 or Name=1; "
                   "see 'velt %s --help' for the names)\n",
                   command, v, command);
      return -1;
    }
    // Only recorded here. SetUpSpeller applies the list in order, so the later of two settings for
    // one option wins.
    options->options.emplace_back(bit, on != 0);
    return 1;
  }
  if (is("-i", "--encoding")) {
    const char* v = value("--encoding");
    if (!v) return -1;
    const std::string e = v;
    if (e == "utf-8" || e == "UTF-8" || e == "utf8") {
      options->encoding = Encoding::kUtf8;
    } else if (e == "cp1252" || e == "windows-1252" || e == "latin1" ||
               e == "iso-8859-1" || e == "ISO-8859-1") {
      // The ISO-8859-1 names are read as Windows-1252 too, which differs from it only in the bytes
      // 0x80 to 0x9F.
      options->encoding = Encoding::kCp1252;
    } else {
      std::fprintf(stderr, "velt %s: unknown encoding '%s' (utf-8 or cp1252)\n",
                   command, v);
      return -1;
    }
    return 1;
  }
  if (is("-n", "--suggestions")) {
    const char* v = value("--suggestions");
    // When the value is missing, the helper has already printed a message, so the range message
    // below is printed only for a value that was there.
    if (!v || !ParseInt(v, 0, 100, &options->suggestions)) {
      if (v)
        std::fprintf(stderr, "velt %s: --suggestions takes 0..100\n", command);
      return -1;
    }
    return 1;
  }
  if (is(nullptr, "--depth")) {
    const char* v = value("--depth");
    if (!v || !ParseInt(v, 1, 100, &options->depth)) {
      if (v) std::fprintf(stderr, "velt %s: --depth takes 1..100\n", command);
      return -1;
    }
    // Tells a depth of 50 that was asked for from the default 50, which SetUpSpeller may replace
    // with the profile's.
    options->depth_given = true;
    return 1;
  }
  if (is(nullptr, "--exact-order")) {
    options->exact_order = true;
    return 1;
  }
  // The index has not moved and nothing was printed, so the caller can test the argument further.
  return 0;
}

// The limits and defaults in this text are typed by hand and have to follow ParseCommonOption and
// CommonOptions when those change.
const char* CommonOptionsHelp() {
  return "  -d, --dictionary FILE   use a .clx main or .tlx user dictionary "
         "(repeatable)\n"
         "                          instead of the profile's; the built-in "
         "American\n"
         "                          English one is used unless a main "
         "dictionary is given\n"
         "      --lang CODE         check in a language of 'velt lang list' "
         "(this run only)\n"
         "      --no-builtin        do not load the built-in dictionary\n"
         "      --set NAME=0|1      set a checking option by its name, e.g.\n"
         "                          --set IgnoreCappedWords=1 (see the list "
         "below)\n"
         "  -i, --encoding ENC      input and output encoding: utf-8 (default) "
         "or cp1252\n"
         "  -n, --suggestions N     suggestions per problem (0..100)\n"
         "      --depth N           suggestion search depth (1..100; default: "
         "the\n"
         "                          profile's MinSuggestDepth, 50; with -d: "
         "50)\n"
         "      --exact-order       suggestions in the engine's own order "
         "(default:\n"
         "                          ranked by likely typos and word "
         "frequency)\n";
}

namespace {

// A negative session number is the failure; it is returned after the message, so callers only test
// the sign and give up.
int16_t CheckedSharedSession(const char* command) {
  const int16_t session = SharedSession();
  if (session < 0) {
    std::fprintf(stderr, "velt %s: cannot open the shared engine session\n",
                 command);
  }
  return session;
}

// AddDictionary returns a negative number on failure and describes it in error, which is printed
// here for the command.
bool Open(const char* command, const std::string& path, Speller* speller) {
  std::string error;
  if (speller->AddDictionary(path, &error) >= 0) return true;
  std::fprintf(stderr, "velt %s: %s\n", command, error.c_str());
  return false;
}

// A lock wait that ran out (the named engine mutex of Windows held by
// another process) is no failure of the session itself.
void ReportNoSession(const char* command, int16_t code) {
  if (code == VELT_ERR_LOCK_TIMEOUT) {
    std::fprintf(stderr, "velt %s: %s\n", command, ErrorText(code).c_str());
  } else {
    std::fprintf(stderr, "velt %s: cannot open an engine session (%s)\n",
                 command, ErrorText(code).c_str());
  }
}

// -d: today's private session; the profile is not read.
std::unique_ptr<Speller> SetUpPrivate(const char* command, const char* argv0,
                                      const CommonOptions& options) {
  auto speller = std::make_unique<Speller>();
  if (!speller->ok()) {
    // When the session did not open, session() holds the error code, which ReportNoSession turns
    // into text.
    ReportNoSession(command, speller->session());
    return nullptr;
  }
  // Two lists separate the kinds while keeping the order given within each. For "-d a.clx -d b.tlx
  // -d c.clx" the opening order is b.tlx, a.clx, c.clx.
  std::vector<std::string> user;
  std::vector<std::string> main;
  for (const auto& name : options.dictionaries) {
    const std::string path = ResolveDictionary(name, argv0);
    (IsTextLexicon(path) ? user : main).push_back(path);
  }
  // Text lexicons alone do not replace the built-in dictionary: "-d my.tlx" still adds it, unless
  // --no-builtin is given.
  if (main.empty() && !options.no_builtin) {
    const std::string builtin = BuiltinDictionary(command, argv0);
    if (builtin.empty()) return nullptr;
    main.push_back(builtin);
  }
  // The user list has to come first, so that its decisions win over the main dictionaries. One
  // file that does not open ends the setup, and the session goes with the speller.
  for (const auto* list : {&user, &main}) {
    for (const auto& path : *list) {
      if (!Open(command, path, speller.get())) return nullptr;
    }
  }
  return speller;
}

// The shared session as the library configured it from the profile. The
// built-in dictionary is opened into it (not saved anywhere) when the
// profile names no main dictionary.
std::unique_ptr<Speller> SetUpShared(const char* command, const char* argv0,
                                     const CommonOptions& options) {
  const int16_t session = CheckedSharedSession(command);
  if (session < 0) return nullptr;
  // Wraps the session that is already open instead of opening one, so what is added or set through
  // this speller acts on the shared session.
  auto speller = std::make_unique<Speller>(session);
  if (LoadedLexFiles(true).empty() && !options.no_builtin) {
    const std::string builtin = BuiltinDictionary(command, argv0);
    if (builtin.empty()) return nullptr;
    if (!Open(command, builtin, speller.get())) return nullptr;
  }
  return speller;
}

// --lang: the profile's options and user dictionaries, then the language's
// files (completed with MainLexPath, or the built-in dictionary's directory
// when that is empty) and its three options, in a session of our own so
// that nothing of it reaches the shared session or the profile.
std::unique_ptr<Speller> SetUpLanguage(const char* command, const char* argv0,
                                       const CommonOptions& options) {
  // Needed even though checking runs in another session: the profile's option values are read from
  // this one below.
  const int16_t shared = CheckedSharedSession(command);
  if (shared < 0) return nullptr;
  const std::vector<VELTX_Language> table = LanguageTable();
  const int index = FindLanguage(table, options.language);
  if (index < 0) {
    std::string codes;
    for (const auto& entry : table) codes += std::string(" ") + entry.code;
    std::fprintf(stderr, "velt %s: unknown language '%s' (one of:%s)\n",
                 command, options.language.c_str(), codes.c_str());
    return nullptr;
  }
  const VELTX_Language& entry = table[static_cast<size_t>(index)];
  // The installation is tested before a session is opened, so that a missing language gives one
  // message naming the file looked for.
  const std::string dir = LanguageDirectory(argv0);
  if (!LanguageInstalled(entry, dir)) {
    std::fprintf(stderr,
                 "velt %s: %s (%s) is not installed: %s not found (see 'velt "
                 "lang list')\n",
                 command, entry.name, entry.code,
                 LanguageTestFile(entry, dir).c_str());
    return nullptr;
  }
  auto speller = std::make_unique<Speller>();
  if (!speller->ok()) {
    ReportNoSession(command, speller->session());
    return nullptr;
  }
  // Copies every named option from the shared session. The three language options must be set
  // after this loop, or the profile's values would overwrite them.
  for (const auto& name : OptionNames()) {
    const uint32_t bit = OptionBitByName(name);
    // Only an answer of exactly 1 switches the option on; any other value counts as off.
    speller->SetOption(bit, VELT_GetOption(shared, bit) == 1);
  }
  speller->SetOption(VELT_OPT_SPLIT_CONTRACTED_WORDS,
                     entry.splitContractedWords != 0);
  speller->SetOption(VELT_OPT_SPLIT_WORDS, entry.splitWords != 0);
  speller->SetOption(VELT_OPT_ALLOW_ACCENTED_CAPS,
                     entry.allowAccentedCaps != 0);
  // The library reported the user dictionaries that did not open.
  for (const auto& path : LoadedLexFiles(false)) {
    // A file without an identifier in the shared session is not open there and is skipped without
    // a second message. The null error pointer means a failure here is not reported either.
    if (VELT_GetLexId(path.c_str()) >= 0) speller->AddDictionary(path, nullptr);
  }
  // Unlike a file named with -d, a language file that does not open is only reported, and the
  // session is returned with the others.
  for (const auto& name : SplitList(entry.lexFiles)) {
    const std::string path = QualifyName(name, dir);
    if (speller->AddDictionary(path, nullptr) < 0) {
      std::fprintf(stderr, "velt: Error opening dictionary file %s\n",
                   path.c_str());
    }
  }
  return speller;
}

}  // namespace

// Picks the session by the options, then applies what is common to all kinds: depth, --set,
// suggestion order and word frequencies. Each setup function has printed its own message before it
// returns null.
std::unique_ptr<Speller> SetUpSpeller(const char* command, const char* argv0,
                                      CommonOptions* options) {
  std::unique_ptr<Speller> speller;
  // Refused before any session is opened, since each option names the dictionaries by itself and
  // the choice below would silently ignore one of them.
  if (!options->language.empty() && !options->dictionaries.empty()) {
    std::fprintf(stderr,
                 "velt %s: --lang and -d cannot be combined (--lang names "
                 "the dictionaries)\n",
                 command);
    return nullptr;
  }
  if (!options->dictionaries.empty()) {
    options->session = SessionKind::kPrivate;
    speller = SetUpPrivate(command, argv0, *options);
  } else if (!options->language.empty()) {
    options->session = SessionKind::kLanguage;
    speller = SetUpLanguage(command, argv0, *options);
  } else {
    options->session = SessionKind::kShared;
    speller = SetUpShared(command, argv0, *options);
  }
  if (!speller) return nullptr;
  // With -d the profile is not consulted, so the depth stays at the default 50 or the value given.
  if (options->session != SessionKind::kPrivate && !options->depth_given) {
    options->depth = VELT_GetMinSuggestDepth();
  }
  // Runs after the setup functions so that --set wins over both the profile's and the language's
  // values.
  for (const auto& [bit, on] : options->options) speller->SetOption(bit, on);
  // The ranking searches at its own depth unless one is asked for.
  speller->SetSuggestOrder(options->exact_order,
                           options->depth_given ? options->depth : 0);
  // Skipped with -d, because the list comes from the profile's dictionaries, which that session
  // does not use.
  if (options->session != SessionKind::kPrivate) {
    for (const auto& path : LoadedLexFiles(true)) {
      speller->LoadFrequenciesFor(path);
    }
  }
  return speller;
}

// Windows-1252 input already has the engine's form and passes through unchanged; UTF-8 is
// converted. FromEngine is the same step in the other direction.
std::string ToEngine(const std::string& bytes, Encoding encoding) {
  if (encoding == Encoding::kCp1252) return bytes;
  return Utf8ToCp1252(bytes);
}

std::string FromEngine(const std::string& cp1252, Encoding encoding) {
  if (encoding == Encoding::kCp1252) return cp1252;
  return Cp1252ToUtf8(cp1252);
}

std::istream* OpenInput(const std::string& path, std::ifstream* file,
                        std::string* error) {
  // The caller's file object stays closed in this case, so reading must go through the returned
  // pointer and not through file.
  if (path == "-") return &std::cin;
  // The error code keeps status from throwing. A path whose status cannot be read skips the
  // regular-file test and goes on to open, so that the message can give the system's reason.
  // Symbolic links are followed, so a link to a regular file is accepted.
  std::error_code ec;
  const auto type = std::filesystem::status(path, ec).type();
  if (type == std::filesystem::file_type::directory) {
    *error = path + ": is a directory";
    return nullptr;
  }
  // A FIFO would wait for a writer and a device such as /dev/zero never
  // ends: only regular files are read (and '-' for standard input).
  if (!ec && type != std::filesystem::file_type::regular) {
    *error = path + ": not a regular file (only files and '-' are read)";
    return nullptr;
  }
  // Binary mode keeps the bytes as they are; on Windows text mode would turn CR LF into LF and
  // offsets would no longer match the file.
  file->open(path, std::ios::binary);
  if (!*file) {
    *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  // Points to the caller's own object and is valid only as long as that lives.
  return file;
}

std::string Escaped(const std::string& bytes, size_t max_bytes) {
  // Judged on the whole input, not on the part shown: a single invalid sequence anywhere makes
  // every byte from 0x80 up appear as an escape.
  const bool utf8 = IsValidUtf8(bytes);
  std::string out;
  for (size_t k = 0; k < bytes.size(); ++k) {
    // The limit counts input bytes, and an escape makes four characters of one. This point is
    // reached only when more bytes follow, so 80 bytes are shown in full and 81 are cut after the
    // eightieth.
    if (k == max_bytes) {
      out += "...";
      break;
    }
    const unsigned char b = static_cast<unsigned char>(bytes[k]);
    if (b < 0x20 || b == 0x7F || (b >= 0x80 && !utf8) || b == '\\') {
      // An escape such as \x1B needs four characters and the NUL.
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", b);
      out += code;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

bool ReadFile(const std::string& path, std::string* contents,
              std::string* error) {
  std::ifstream file;
  std::istream* in = OpenInput(path, &file, error);
  if (in == nullptr) return false;
  // Stream buffer iterators copy each byte, whitespace included, which formatted reading would
  // skip.
  contents->assign(std::istreambuf_iterator<char>(*in),
                   std::istreambuf_iterator<char>());
  // Tested after the copy, because the iterators end in the same way on a failure as at the end of
  // the file. The contents may then hold the part read before it, so callers must go by the return
  // value.
  if (in->bad()) {
    *error = path + ": read error";
    return false;
  }
  return true;
}

}  // namespace velt_tool
