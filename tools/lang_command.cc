// velt lang: the language table as the options dialog offers it, and the
// choice of the main language for every later run.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "profile_session.h"
#include "speller.h"
#include "velt.h"

namespace velt_tool {
namespace {

// Shows the language table or makes one of its languages the profile's main one. RunLang picks
// List or Use by the number and text of the arguments; other input gets the help text and exit
// code 2. List reads and prints, while Use finds the entry, checks that its files are installed,
// fills an empty MainLexPath and then has the library choose by table index. Both checks come
// before the first write, so an unknown or uninstalled language returns with nothing written here.
// The shared session has to be released before MainLexPath is set and opened again before the
// choice.
void PrintHelp() {
  std::printf(
      "usage: velt lang list\n"
      "       velt lang use CODE\n"
      "list shows every language of the table: a * before the one the "
      "options\n"
      "dialog preselects, its code, whether it is installed (its test file "
      "is in\n"
      "MainLexPath, or beside the built-in dictionary when MainLexPath is "
      "empty),\n"
      "its name and its files. use makes it the main language of the "
      "profile\n"
      "(MainLexFiles and the language's three options; MainLexPath too when "
      "it is\n"
      "empty). 'velt --lang CODE check' uses a language for one run only.\n");
}

int List(const char* argv0) {
  const std::vector<VELTX_Language> table = LanguageTable();
  const std::string dir = LanguageDirectory(argv0);
  const int preselected = VELTX_PreselectedLanguage();
  std::printf("  %-4s %-9s %-26s %s\n", "code", "installed", "name", "files");
  for (size_t i = 0; i < table.size(); ++i) {
    const VELTX_Language& entry = table[i];
    std::printf("%c %-4s %-9s %-26s %s\n",
                static_cast<int>(i) == preselected ? '*' : ' ', entry.code,
                LanguageInstalled(entry, dir) ? "yes" : "no", entry.name,
                entry.lexFiles);
  }
  std::printf("language files from: %s\n",
              dir.empty() ? "(no directory)" : dir.c_str());
  const std::vector<std::string> main = LoadedLexFiles(true);
  // With no main dictionary in the profile, the line names the built-in one that a check falls
  // back to, or says that it was not found.
  if (main.empty()) {
    const std::string builtin = FindDefaultDictionary(argv0);
    std::printf("main dictionaries: none in the profile; velt checks with %s\n",
                builtin.empty() ? "no dictionary (veltam2.clx not found)"
                                : builtin.c_str());
  } else {
    std::string list;
    // The comma goes in front of every path but the first, so two paths a and b print as a,b.
    for (const auto& path : main) list += (list.empty() ? "" : ",") + path;
    std::printf("main dictionaries: %s\n", list.c_str());
  }
  return 0;
}

int Use(const char* argv0, const std::string& code) {
  const std::vector<VELTX_Language> table = LanguageTable();
  // The index serves twice, to read the entry here and as the argument of VELTX_ChooseLanguage, so
  // the order of this table has to be the library's own.
  const int index = FindLanguage(table, code);
  if (index < 0) {
    std::fprintf(stderr,
                 "velt lang use: unknown language '%s' (see 'velt "
                 "lang list')\n",
                 code.c_str());
    return 2;
  }
  const VELTX_Language entry = table[static_cast<size_t>(index)];
  const std::string dir = LanguageDirectory(argv0);
  if (!LanguageInstalled(entry, dir)) {
    std::fprintf(stderr,
                 "velt lang use: %s (%s) is not installed: %s not "
                 "found\n",
                 entry.name, entry.code, LanguageTestFile(entry, dir).c_str());
    return 2;
  }
  if (ProfileString("MainLexPath", "").empty()) {
    // The table's names are relative to MainLexPath; an empty one would
    // make them names in the root directory. The setter saves and drops the
    // settings, so the session this process loaded goes first.
    ReleaseSharedSession();
    const int16_t rc = VELT_SetMainLexPath(dir.c_str());
    // Runs before rc is tested, so it follows a refused path as well as an accepted one.
    SharedSettingsDropped();
    if (rc < 0) {
      std::fprintf(stderr, "velt lang use: MainLexPath refused (%d)\n", rc);
      return 2;
    }
    std::fprintf(stderr, "velt lang use: MainLexPath set to %s\n", dir.c_str());
  }
  // Opens the session again when the branch above released it; the choice below acts on the shared
  // session and cannot go ahead without one.
  if (SharedSession() < 0) {
    std::fprintf(stderr, "velt lang use: cannot open the shared session\n");
    return 2;
  }
  const int16_t rc = VELTX_ChooseLanguage(static_cast<int16_t>(index));
  if (rc < 0) {
    std::fprintf(stderr, "velt lang use: the library refused (%d)\n", rc);
    return 2;
  }
  // The choice sets the language's options on the shared session only;
  // the tool saves no session's options at exit, so they are written here.
  VELTX_WriteProfileInt("SplitContractedWords", entry.splitContractedWords);
  VELTX_WriteProfileInt("SplitWords", entry.splitWords);
  VELTX_WriteProfileInt("AllowAccentedCaps", entry.allowAccentedCaps);
  // Reading SplitWords back shows whether the profile took the values: the key must exist and hold
  // the entry's number, otherwise the command ends with 2 and names the profile's location.
  if (!ProfileHas("SplitWords", true) ||
      ProfileInt("SplitWords", -1) != entry.splitWords) {
    std::fprintf(stderr, "velt lang use: cannot write %s\n",
                 ProfileLocation().c_str());
    return 2;
  }
  std::printf("%s (%s): %s\n", entry.name, entry.code, entry.lexFiles);
  return 0;
}

}  // namespace

int RunLang(const char* argv0, int argc, char** argv) {
  // argv[0] is skipped, so argc must be at least 1. For "velt lang use CODE" args holds "use" and
  // CODE.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    PrintHelp();
    return 0;
  }
  if (args.size() == 1 && args[0] == "list") return List(argv0);
  if (args.size() == 2 && args[0] == "use") return Use(argv0, args[1]);
  PrintHelp();
  return 2;
}

}  // namespace velt_tool
