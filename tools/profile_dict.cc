// velt dict list|words|add|remove|select without a file: the profile's user
// dictionaries ("UserLexFiles") and the selected one ("LastSelectedLex").
#include "profile_dict.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "dict_verbs.h"
#include "profile_session.h"
#include "velt.h"

namespace velt_tool {
namespace {

// The comparison folds only the characters of s, so suffix has to be given in lower case. With
// ".tlx", both "MY.TLX" and "my.Tlx" match.
bool EndsWithNoCase(const std::string& s, const char* suffix) {
  const std::string tail(suffix);
  // Without this test the subtraction below would wrap around for a string shorter than the
  // suffix.
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = s[s.size() - tail.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// Tells a FILE argument from a plain word by cheap tests on the text first, and asks the file
// system last. A word such as "colour" therefore counts as a file when the current directory holds
// an entry of that name.
bool LooksLikeFile(const std::string& arg) {
  if (arg.find('/') != std::string::npos) return true;
#if defined(_WIN32)
  if (arg.find('\\') != std::string::npos) return true;
#endif
  if (EndsWithNoCase(arg, ".tlx") || EndsWithNoCase(arg, ".clx")) return true;
  std::error_code ec;
  // The error_code overload does not throw, so a name the system refuses to look up simply counts
  // as no file.
  return std::filesystem::exists(arg, ec);
}

// "velt dict list": every listed user dictionary, * for the selected one.
int ListDictionaries() {
  const std::vector<std::string> listed = LoadedLexFiles(false);
  if (listed.empty()) {
    std::fprintf(stderr,
                 "velt dict: the profile names no user dictionary (set one "
                 "with 'velt config set UserLexFiles FILE.tlx')\n");
    // An empty profile is a valid state to list, so the hint goes to standard error and the status
    // stays 0.
    return 0;
  }
  UserDictionary selected;
  std::string note;
  const bool any = FindSelectedUserDictionary(&selected, &note);
  for (const auto& path : listed) {
    const bool open = VELT_GetLexId(path.c_str()) >= 0;
    // Comparing the paths as text is enough here, because selected.path comes from the same loaded
    // list. The any test keeps the star away when no dictionary is open.
    std::printf("%c %s%s\n", any && path == selected.path ? '*' : ' ',
                path.c_str(), open ? "" : "\t(not open)");
  }
  if (!note.empty()) std::fprintf(stderr, "velt dict: %s\n", note.c_str());
  return 0;
}

// Accepts any spelling that the library resolves to an open user dictionary. The match is by
// lexicon id, and the path as loaded is what gets stored, not the text typed.
int Select(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "velt dict select: name one user dictionary\n");
    return 2;
  }
  const int16_t id = VELT_GetLexId(args[1].c_str());
  for (const auto& dictionary : OpenUserDictionaries()) {
    // A negative id means that the library knows no such lexicon. The loop then matches nothing
    // and ends in the message below.
    if (id < 0 || dictionary.id != id) continue;
    const int16_t rc = VELT_SetSelUserLexFile(dictionary.path.c_str());
    if (rc < 0) return DictFail("select", dictionary.path, rc);
    // Reads the key back, since the setter's result alone does not show that the new value reached
    // the profile.
    if (ProfileString("LastSelectedLex", "") != dictionary.path) {
      std::fprintf(stderr, "velt dict select: cannot write %s\n",
                   ProfileLocation().c_str());
      return 2;
    }
    return 0;
  }
  std::fprintf(stderr,
               "velt dict select: %s is not an open user dictionary of the "
               "profile (see 'velt dict list')\n",
               args[1].c_str());
  return 2;
}

// The selected user dictionary, or a message and false.
bool Selected(const std::string& verb, UserDictionary* selected) {
  std::string note;
  if (!FindSelectedUserDictionary(selected, &note)) {
    // Two causes need different advice: the profile lists nothing, or it lists files of which none
    // opened. In the second case the first listed path is suggested for creation.
    const std::vector<std::string> listed = LoadedLexFiles(false);
    if (listed.empty()) {
      std::fprintf(stderr,
                   "velt dict %s: the profile names no user dictionary (set "
                   "one with 'velt config set UserLexFiles FILE.tlx')\n",
                   verb.c_str());
    } else {
      std::fprintf(stderr,
                   "velt dict %s: no user dictionary of the profile is open "
                   "(create it with 'velt dict create %s')\n",
                   verb.c_str(), listed.front().c_str());
    }
    return false;
  }
  // A note together with success means that LastSelectedLex was passed over. The user is told
  // which dictionary is about to be used instead.
  if (!note.empty()) {
    std::fprintf(stderr, "velt dict: %s; using %s\n", note.c_str(),
                 selected->path.c_str());
  }
  return true;
}

// Splits the arguments into words and one optional action, then enters the words in the target.
// args[0] is the verb, so the scan starts at 1.
int Add(int16_t session, const UserDictionary& target,
        const std::vector<std::string>& args, Encoding encoding) {
  std::string action;
  std::vector<std::string> words;
  for (size_t i = 1; i < args.size(); ++i) {
    // The option may stand before, between or after the words, so "foo --action c bar" gives the
    // action "c" and the words foo and bar.
    if (args[i] == "--action" && i + 1 < args.size() && action.empty()) {
      action = args[++i];
      continue;
    }
    words.push_back(args[i]);
  }
  // These four letters make an entry that needs a second word, which is why exactly two words are
  // required. With other actions each word becomes an entry of its own.
  const bool change = action.size() == 1 &&
                      std::string("aAcC").find(action[0]) != std::string::npos;
  if (change && words.size() != 2) {
    std::fprintf(stderr, "velt dict add: --action %s takes WORD OTHER\n",
                 action.c_str());
    return 2;
  }
  if (words.empty()) {
    std::fprintf(stderr, "velt dict add: no word given\n");
    return 2;
  }
  if (change) {
    return AddEntry(session, target.id, target.path, words[0], action, words[1],
                    encoding);
  }
  for (const auto& word : words) {
    const int status =
        AddEntry(session, target.id, target.path, word, action, "", encoding);
    // Stops at the first failure; the words before it have already been passed to AddEntry.
    if (status != 0) return status;
  }
  return 0;
}

}  // namespace

bool IsProfileDictForm(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const std::string& verb = args[0];
  if (verb == "select") return true;
  if (verb == "list" || verb == "words") return args.size() == 1;
  if (verb == "add" || verb == "remove") {
    // A bare "add" or "remove" also counts as a profile form, so that the user gets the "no word
    // given" message.
    return args.size() == 1 || !LooksLikeFile(args[1]);
  }
  return false;
}

// Checks the verb before opening the session, so a wrong verb never loads the settings.
int RunProfileDict(const std::vector<std::string>& args, Encoding encoding) {
  const std::string verb = args.empty() ? "" : args[0];
  if (verb != "list" && verb != "words" && verb != "add" && verb != "remove" &&
      verb != "select") {
    std::fprintf(stderr,
                 "velt dict: '%s' needs a FILE (the profile forms are list, "
                 "words, add, remove, select)\n",
                 verb.c_str());
    return 2;
  }
  const int16_t session = SharedSession();
  if (session < 0) {
    std::fprintf(stderr, "velt dict: cannot open the shared engine session\n");
    return 2;
  }
  // These two come before the call of Selected because they must work when no dictionary is open:
  // list shows that state, and select prints its own message.
  if (verb == "list") return ListDictionaries();
  if (verb == "select") return Select(args);
  UserDictionary target;
  if (!Selected(verb, &target)) return 2;
  if (verb == "words") {
    return ListEntries(session, target.id, target.path, encoding);
  }
  if (verb == "add") return Add(session, target, args, encoding);
  if (args.size() < 2) {
    std::fprintf(stderr, "velt dict remove: no word given\n");
    return 2;
  }
  int status = 0;
  // Unlike Add, this goes on after a failure and returns the highest status: results of 0, 1 and 0
  // give 1.
  for (size_t i = 1; i < args.size(); ++i) {
    const int rc =
        RemoveEntry(session, target.id, target.path, args[i], encoding);
    if (rc > status) status = rc;
  }
  return status;
}

}  // namespace velt_tool
