// Client dictionary names through the language table and the search path.
#include "dictionary_names.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "profile_session.h"
#include "speller.h"
#include "velt_config.h"

namespace velt_tool {
namespace {

// Turns the name of a dictionary into the lexicon files to open. A name is normalized, looked up
// in the table of client names for a language code, and the code is looked up in the language
// table; the first directory of the search path that has the language installed then supplies the
// files. ListDictionaryNames goes the other way, from each installed language back to its client
// names. The search path is built anew on each call from the environment and argv0, so a change of
// the variables takes effect at the next call.
struct ClientName {
  const char* name;
  // The link to a row of the language table. Several names may share one code: nederlands, dutch,
  // nl and nl_nl all give du.
  const char* code;
};

// Names as Emacs, Lingua::Ispell and the ispell family send them; locale
// names are matched with '-' read as '_' and in lower case.
constexpr ClientName kClientNames[] = {
    {"american", "am"},   {"american-english", "am"},
    {"english", "am"},    {"en", "am"},
    {"en_us", "am"},      {"default", "am"},
    {"british", "br"},    {"british-english", "br"},
    {"en_gb", "br"},      {"en_au", "br"},
    {"en_nz", "br"},      {"en_ie", "br"},
    {"deutsch", "ge"},    {"german", "ge"},
    {"ngerman", "ge"},    {"de", "ge"},
    {"de_de", "ge"},      {"de_at", "ge"},
    {"de_ch", "ge"},      {"francais", "fr"},
    {"french", "fr"},     {"fr", "fr"},
    {"fr_fr", "fr"},      {"fr_be", "fr"},
    {"fr_ch", "fr"},      {"fr_ca", "fc"},
    {"castellano", "sp"}, {"espanol", "sp"},
    {"spanish", "sp"},    {"es", "sp"},
    {"es_es", "sp"},      {"italiano", "it"},
    {"italian", "it"},    {"it", "it"},
    {"it_it", "it"},      {"dansk", "da"},
    {"danish", "da"},     {"da", "da"},
    {"da_dk", "da"},      {"nederlands", "du"},
    {"dutch", "du"},      {"nl", "du"},
    {"nl_nl", "du"},      {"svenska", "sw"},
    {"swedish", "sw"},    {"sv", "sw"},
    {"sv_se", "sw"},      {"norsk", "nb"},
    {"bokmal", "nb"},     {"nb", "nb"},
    {"nb_no", "nb"},      {"nynorsk", "no"},
    {"nn", "no"},         {"nn_no", "no"},
    {"portugues", "po"},  {"portuguese", "po"},
    {"pt", "po"},         {"pt_pt", "po"},
    {"brasileiro", "pb"}, {"pt_br", "pb"},
    {"catala", "sc"},     {"catalan", "sc"},
    {"ca", "sc"},         {"ca_es", "sc"},
    {"finnish", "fi"},    {"suomi", "fi"},
    {"fi", "fi"},         {"fi_fi", "fi"},
};

// Brings a client's name to the form used for the lookup: "en_US.UTF-8" is cut to "en_US" and
// becomes "en_us", and "de-AT" becomes "de_at". Only ASCII letters change case, whatever the
// process locale.
std::string Normalized(const std::string& name) {
  std::string out = name;
  // A locale's encoding or variant part: en_US.UTF-8, de_DE@euro.
  const size_t cut = out.find_first_of(".@");
  // A name that starts with '.' or '@' is kept whole, as the cut would leave nothing of it.
  if (cut != std::string::npos && cut > 0) out.resize(cut);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    if (c == '-') c = '_';
  }
  return out;
}

bool IsDictionaryFileName(const std::string& name) {
  // Without this the subtraction below would wrap around for a short name and substr would throw.
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return ext == ".tlx" || ext == ".clx";
}

// For messages only: an empty path is spelled out, so that the user sees there was nowhere to
// look.
std::string SearchPathText(const std::vector<std::string>& path) {
  std::string text;
  for (const auto& dir : path) text += (text.empty() ? "" : ":") + dir;
  return text.empty() ? "(empty)" : text;
}

}  // namespace

// The order is the precedence, since callers stop at the first directory that has the language.
// Directories are not tested for existence here.
std::vector<std::string> DictionarySearchPath(const char* argv0) {
  std::vector<std::string> path;
  // A variable that is set but empty counts as unset, here and for the two below.
  if (const char* env = std::getenv("VELT_DICTIONARY_PATH"); env && *env) {
    std::string list = env;
    size_t start = 0;
    // The bound includes size() so that a trailing colon ends cleanly: for "a:" the second round
    // starts at 2, finds an empty part and leaves. Empty parts are dropped, so "a::b" gives a and
    // b.
    while (start <= list.size()) {
      const size_t colon = list.find(':', start);
      const std::string dir =
          list.substr(start, colon == std::string::npos ? std::string::npos
                                                        : colon - start);
      if (!dir.empty()) path.push_back(dir);
      if (colon == std::string::npos) break;
      start = colon + 1;
    }
  }
  // HOME is only the fallback: once XDG_DATA_HOME is set, ~/.local/share/velt is not searched as
  // well.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    path.push_back(std::string(xdg) + "/velt");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    path.push_back(std::string(home) + "/.local/share/velt");
  }
  const std::string language_dir = LanguageDirectory(argv0);
  if (!language_dir.empty()) path.push_back(language_dir);
  return path;
}

std::string LanguageCodeForName(const std::string& name) {
  const std::string n = Normalized(name);
  for (const auto& entry : kClientNames) {
    if (n == entry.name) return entry.code;
  }
  return {};
}

// Appends to *files and does not clear it, which ResolveDictionaryNames relies on to gather the
// files of several names in one list.
bool ResolveDictionaryName(const std::string& name, const char* argv0,
                           std::vector<std::string>* files,
                           std::string* error) {
  const std::vector<std::string> path = DictionarySearchPath(argv0);
  std::string code = LanguageCodeForName(name);
  const std::vector<VELTX_Language> table = LanguageTable();
  // A name that is no client name may still be one the language table knows; it is tried there as
  // typed, without normalizing.
  if (code.empty() && FindLanguage(table, name) >= 0) code = name;
  const int index = code.empty() ? -1 : FindLanguage(table, code);
  if (index < 0) {
    *error = "no dictionary named '" + name +
             "' (velt -D lists the names; search path " + SearchPathText(path) +
             ")";
    return false;
  }
  const VELTX_Language& entry = table[static_cast<size_t>(index)];
  std::error_code ec;
  // The first directory with the language installed supplies all its files; those of a later
  // directory are never mixed in.
  for (const auto& dir : path) {
    if (!LanguageInstalled(entry, dir)) continue;
    for (const auto& file : SplitList(entry.lexFiles)) {
      const std::string full = QualifyName(file, dir);
      // A listed file that is not there is left out without a message. The error_code form is used
      // so that a directory that cannot be read does not throw.
      if (std::filesystem::is_regular_file(full, ec)) files->push_back(full);
    }
    return true;
  }
  *error = "no dictionary for '" + name + "' (" + entry.name + ", " +
           entry.testFile + ") in the search path " + SearchPathText(path);
  return false;
}

// Keeps the order of the values, with a name's files standing where the name stood. The result is
// built aside and stored only at the end, so *dictionaries is unchanged when a name fails.
bool ResolveDictionaryNames(const char* command, const char* argv0,
                            std::vector<std::string>* dictionaries) {
  std::vector<std::string> resolved;
  for (const auto& name : *dictionaries) {
    std::error_code ec;
    // An existing file wins over a dictionary of the same name. A value with a slash or a lexicon
    // extension is plainly meant as a file, so it passes through even when it does not exist and
    // is not reported as an unknown name.
    if (std::filesystem::exists(name, ec) || IsBuiltinDictionaryName(name) ||
        name.find('/') != std::string::npos || IsDictionaryFileName(name)) {
      resolved.push_back(name);
      continue;
    }
    std::string error;
    if (!ResolveDictionaryName(name, argv0, &resolved, &error)) {
      std::fprintf(stderr, "velt %s: %s\n", command, error.c_str());
      return false;
    }
  }
  *dictionaries = resolved;
  return true;
}

// Each row holds the code, the language's name, its client names joined by commas and the
// directory, with tabs between. Languages found nowhere on the path are left out.
void ListDictionaryNames(const char* argv0) {
  const std::vector<std::string> path = DictionarySearchPath(argv0);
  const std::vector<VELTX_Language> table = LanguageTable();
  for (const auto& entry : table) {
    std::string found;
    // Stops at the first hit, as ResolveDictionaryName does, so the directory shown is the one a
    // lookup would use.
    for (const auto& dir : path) {
      if (LanguageInstalled(entry, dir)) {
        found = dir;
        break;
      }
    }
    if (found.empty()) continue;
    std::string names;
    for (const auto& client : kClientNames) {
      // One side is made a std::string so that the text is compared, not two pointers.
      if (std::string(client.code) == entry.code) {
        names += (names.empty() ? "" : ",") + std::string(client.name);
      }
    }
    std::printf("%s\t%s\t%s\t%s\n", entry.code, entry.name, names.c_str(),
                found.c_str());
  }
  std::printf("search path: %s\n", SearchPathText(path).c_str());
}

}  // namespace velt_tool
