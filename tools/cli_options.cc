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
#include <sstream>

#include "cp1252.h"

namespace velt_tool {
namespace {

bool HasSuffix(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

bool IsTextLexicon(const std::string& path) {
  return HasSuffix(path, ".tlx") || HasSuffix(path, ".TLX");
}

// A -d value: an existing file, or a name ispell clients use for the
// built-in dictionary.
std::string ResolveDictionary(const std::string& name, const char* argv0) {
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) return name;
  if (IsBuiltinDictionaryName(name)) {
    const std::string builtin = FindDefaultDictionary(argv0);
    if (!builtin.empty()) return builtin;
  }
  return name;
}

}  // namespace

bool ParseInt(const char* text, int low, int high, int* out) {
  if (!text || !*text) return false;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  *out = static_cast<int>(value);
  return true;
}

int ParseCommonOption(const char* command, int argc, char** argv, int* i,
                      CommonOptions* options) {
  const std::string arg = argv[*i];
  auto value = [&](const char* name) -> const char* {
    const std::string prefix = std::string(name) + "=";
    if (arg.rfind(prefix, 0) == 0) return argv[*i] + prefix.size();
    if (*i + 1 >= argc) {
      std::fprintf(stderr, "velt %s: %s needs a value\n", command, name);
      return nullptr;
    }
    return argv[++*i];
  };
  auto is = [&](const char* short_name, const char* long_name) {
    return (short_name && arg == short_name) || arg == long_name ||
           arg.rfind(std::string(long_name) + "=", 0) == 0;
  };
  if (is("-d", "--dictionary")) {
    const char* v = value("--dictionary");
    if (!v) return -1;
    options->dictionaries.emplace_back(v);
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
    const std::string name = setting.substr(0, eq);
    const uint32_t bit = OptionBitByName(name);
    int on = 1;
    if (bit == 0 || (eq != std::string::npos &&
                     !ParseInt(setting.c_str() + eq + 1, 0, 1, &on))) {
      std::fprintf(stderr,
                   "velt %s: bad --set '%s' (expected Name=0 or Name=1; "
                   "see 'velt %s --help' for the names)\n",
                   command, v, command);
      return -1;
    }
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
    return 1;
  }
  return 0;
}

const char* CommonOptionsHelp() {
  return "  -d, --dictionary FILE   use a .clx main or .tlx user dictionary "
         "(repeatable);\n"
         "                          the built-in American English one is used "
         "unless\n"
         "                          a main dictionary is given\n"
         "      --no-builtin        do not load the built-in dictionary\n"
         "      --set NAME=0|1      set a checking option by its name, e.g.\n"
         "                          --set IgnoreCappedWords=1 (see the list "
         "below)\n"
         "  -i, --encoding ENC      input and output encoding: utf-8 (default) "
         "or cp1252\n"
         "  -n, --suggestions N     suggestions per problem (0..100)\n"
         "      --depth N           suggestion search depth (1..100, default "
         "50)\n";
}

bool SetUpSpeller(const char* command, const char* argv0,
                  const CommonOptions& options, Speller* speller) {
  if (!speller->ok()) {
    std::fprintf(stderr, "velt %s: cannot open an engine session\n", command);
    return false;
  }
  std::vector<std::string> user;
  std::vector<std::string> main;
  for (const auto& name : options.dictionaries) {
    const std::string path = ResolveDictionary(name, argv0);
    (IsTextLexicon(path) ? user : main).push_back(path);
  }
  if (main.empty() && !options.no_builtin) {
    const std::string builtin = FindDefaultDictionary(argv0);
    if (builtin.empty()) {
      std::fprintf(stderr,
                   "velt %s: the built-in dictionary veltam2.clx was not found "
                   "(set VELT_DICTIONARY or pass -d FILE)\n",
                   command);
      return false;
    }
    main.push_back(builtin);
  }
  for (const auto* list : {&user, &main}) {
    for (const auto& path : *list) {
      std::string error;
      if (speller->AddDictionary(path, &error) < 0) {
        std::fprintf(stderr, "velt %s: %s\n", command, error.c_str());
        return false;
      }
    }
  }
  for (const auto& [bit, on] : options.options) speller->SetOption(bit, on);
  return true;
}

std::string ToEngine(const std::string& bytes, Encoding encoding) {
  if (encoding == Encoding::kCp1252) return bytes;
  return Utf8ToCp1252(bytes);
}

std::string FromEngine(const std::string& cp1252, Encoding encoding) {
  if (encoding == Encoding::kCp1252) return cp1252;
  return Cp1252ToUtf8(cp1252);
}

bool ReadFile(const std::string& path, std::string* contents,
              std::string* error) {
  if (path == "-") {
    std::ostringstream all;
    all << std::cin.rdbuf();
    *contents = all.str();
    return true;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    *error = path + ": is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  contents->assign(std::istreambuf_iterator<char>(in),
                   std::istreambuf_iterator<char>());
  if (in.bad()) {
    *error = path + ": read error";
    return false;
  }
  return true;
}

}  // namespace velt_tool
