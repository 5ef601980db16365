// velt config: reads and writes the profile's settings by their keys, each
// through the export the library has for it, and tells where the profile is.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "profile_keys.h"
#include "profile_session.h"
#include "velt.h"

namespace velt_tool {
namespace {

// Runs one verb per call: RunConfig matches the verb together with its argument count, and get,
// set and unset then resolve the key name to a ProfileKey, whose kind, default, language index and
// writer steer the rest. Set parses the value, stores it through the call that the writer selects,
// and reads it back before reporting success. Get and list share CurrentValue, which takes
// per-language settings from the language table and the others from the profile or a default. A
// refused key, value or write ends in status 2.
void PrintHelp() {
  std::printf(
      "usage: velt config get KEY\n"
      "       velt config set KEY VALUE\n"
      "       velt config unset KEY\n"
      "       velt config list [--all]\n"
      "       velt config path\n"
      "Reads and writes the settings of the profile, the INI file that the "
      "library\n"
      "reads: the file of --ini, else $VELT_INI, else "
      "$XDG_CONFIG_HOME/velt/VELT.INI,\n"
      "else ~/.config/velt/VELT.INI. An empty or missing profile is a valid "
      "one: every\n"
      "key then has its default. list prints KEY=VALUE, with \"(default)\" "
      "after a tab\n"
      "when the profile holds no value; --all adds the keys of every "
      "language\n"
      "(CODE.MainLexFiles, CODE.InstallationTestFile, CODE.SplitWords,\n"
      "CODE.SplitContractedWords, CODE.AllowAccentedCaps for the codes of "
      "'velt lang\n"
      "list'). unset makes the key read as absent again.\n");
}

// Language codes are looked up only for keys that can be per-language:
// reading the table loads the shared session.
bool LookUpKey(const std::string& name, std::vector<VELTX_Language>* table,
               ProfileKey* key) {
  // Stays empty for a name without a dot, and so does the caller's table; CurrentValue therefore
  // indexes the table only when key.language is not negative.
  std::vector<std::string> codes;
  if (name.find('.') != std::string::npos) {
    *table = LanguageTable();
    // The codes keep the table's order, because key.language later serves as an index into that
    // same table.
    for (const auto& entry : *table) codes.emplace_back(entry.code);
  }
  // A failed lookup is reported here, so callers just return 2 without a message of their own.
  if (FindProfileKey(name, codes, key)) return true;
  std::fprintf(stderr,
               "velt config: unknown key '%s' (see 'velt config list --all')\n",
               name.c_str());
  return false;
}

// The value the library works with: the profile's, else the default.
std::string CurrentValue(const ProfileKey& key,
                         const std::vector<VELTX_Language>& table,
                         bool* stored) {
  const bool number = key.kind == KeyKind::kNumber;
  *stored = ProfileHas(key.name, number);
  if (key.language >= 0) {
    // The table entry already holds the profile's override.
    const VELTX_Language& entry = table[static_cast<size_t>(key.language)];
    // The part after the first dot: "fr.SplitWords" has its dot at index 2, so substr(3) gives
    // "SplitWords".
    const std::string field = key.name.substr(key.name.find('.') + 1);
    if (field == "MainLexFiles") return entry.lexFiles;
    if (field == "InstallationTestFile") return entry.testFile;
    if (field == "SplitContractedWords") {
      return std::to_string(entry.splitContractedWords);
    }
    if (field == "SplitWords") return std::to_string(entry.splitWords);
    // Whatever field was not matched above is answered with allowAccentedCaps, so a new
    // per-language field needs its own test before this line.
    return std::to_string(entry.allowAccentedCaps);
  }
  if (number) {
    // std::stoi throws on text that is not a number, so a kNumber key must carry a numeric
    // default_text even when the profile holds a value.
    return std::to_string(ProfileInt(key.name, std::stoi(key.default_text)));
  }
  std::string default_value = key.default_text;
  // UserLexPath falls back on MainLexPath rather than on a fixed text. With only MainLexPath=/d in
  // the profile, UserLexPath reads as /d, yet *stored is false because it looked at UserLexPath
  // alone.
  if (key.name == "UserLexPath")
    default_value = ProfileString("MainLexPath", "");
  return ProfileString(key.name, default_value);
}

// Goes through the key's export; false when the library refused.
bool WriteKey(const ProfileKey& key, const std::string& text, int32_t number) {
  const char* value = text.c_str();
  // Stays 0 for the writers below whose calls give no result; for those, only Landed can notice a
  // failed write.
  int16_t rc = 0;
  switch (key.writer) {
    case KeyWriter::kMainLexPath:
    case KeyWriter::kUserLexPath:
    case KeyWriter::kMainLexFiles:
    case KeyWriter::kUserLexFiles:
      // These save and drop the settings; a session this process had would
      // have its options written.
      ReleaseSharedSession();
      rc = key.writer == KeyWriter::kMainLexPath   ? VELT_SetMainLexPath(value)
           : key.writer == KeyWriter::kUserLexPath ? VELT_SetUserLexPath(value)
           : key.writer == KeyWriter::kMainLexFiles
               ? VELT_SetMainLexFiles(value)
               : VELT_SetUserLexFiles(value);
      // Runs whether or not the library accepted the value, since rc is judged only after the
      // switch.
      SharedSettingsDropped();
      break;
    case KeyWriter::kSelUserLexFile:
      rc = VELT_SetSelUserLexFile(value);
      break;
    case KeyWriter::kHelpFile:
      rc = VELT_SetHelpFile(value);
      break;
    case KeyWriter::kStringTableName:
      rc = VELT_SetStringTableName(value);
      break;
    case KeyWriter::kMinSuggestDepth:
      SharedSession();
      // The library takes 16 bits, while Landed compares the full 32-bit number: were 70000 to get
      // this far, it would be passed as 4464 and the read-back would not match.
      rc = VELT_SetMinSuggestDepth(static_cast<int16_t>(number));
      break;
    case KeyWriter::kAutoCorrect:
      SharedSession();
      rc = VELT_SetAutoCorrect(static_cast<int16_t>(number));
      break;
    case KeyWriter::kDialogOriginX:
      // The library sets both coordinates in one call, so the other one is read from the profile
      // and handed back: with DialogOriginY=40, setting DialogOriginX to 10 passes (10, 40). An
      // absent coordinate is passed as 0.
      VELT_SetDialogOrigin(
          static_cast<int16_t>(number),
          static_cast<int16_t>(ProfileInt("DialogOriginY", 0)));
      break;
    case KeyWriter::kDialogOriginY:
      VELT_SetDialogOrigin(static_cast<int16_t>(ProfileInt("DialogOriginX", 0)),
                           static_cast<int16_t>(number));
      break;
    case KeyWriter::kProfile:
      // Option keys too: no session of this process holds the options, so
      // the key is all there is to change.
      if (key.kind == KeyKind::kNumber) {
        VELTX_WriteProfileInt(key.name.c_str(), number);
      } else {
        VELTX_WriteProfileString(key.name.c_str(), value);
      }
      break;
  }
  if (rc < 0) {
    std::fprintf(stderr, "velt config set: %s refused (%d)\n", key.name.c_str(),
                 rc);
    return false;
  }
  return true;
}

// The profile's writes fail silently: read the value back.
bool Landed(const ProfileKey& key, const std::string& text, int32_t number) {
  // Presence is tested first because the reads below fall back on 0 and "": without it, a lost
  // write of 0 or of an empty text would look stored.
  if (!ProfileHas(key.name, key.kind == KeyKind::kNumber)) return false;
  if (key.kind == KeyKind::kNumber) return ProfileInt(key.name, 0) == number;
  return ProfileString(key.name, "") == text;
}

int Set(const std::string& name, const std::string& value) {
  std::vector<VELTX_Language> table;
  ProfileKey key;
  if (!LookUpKey(name, &table, &key)) return 2;
  std::string text;
  int32_t number = 0;
  std::string error;
  if (!ParseProfileValue(key, value, &text, &number, &error)) {
    std::fprintf(stderr, "velt config set: %s\n", error.c_str());
    return 2;
  }
  // Nothing is written until both the key and the value have been accepted. From here on the
  // parsed text and number count, not the raw argument, and Landed compares against the same pair.
  if (!WriteKey(key, text, number)) return 2;
  if (!Landed(key, text, number)) {
    std::fprintf(stderr, "velt config set: cannot write %s to %s\n",
                 key.name.c_str(), ProfileLocation().c_str());
    return 2;
  }
  if (key.writer == KeyWriter::kMinSuggestDepth) {
    const int16_t in_effect = VELT_GetMinSuggestDepth();
    // A stored depth that differs from the one in effect is only a notice; the write succeeded and
    // the status stays 0.
    if (in_effect != number) {
      std::fprintf(stderr,
                   "velt config set: MinSuggestDepth stored as %d; %d is in "
                   "effect (depths are kept within 1..100)\n",
                   static_cast<int>(number), static_cast<int>(in_effect));
    }
  }
  return 0;
}

int Get(const std::string& name) {
  std::vector<VELTX_Language> table;
  ProfileKey key;
  if (!LookUpKey(name, &table, &key)) return 2;
  bool stored = false;
  // The stored flag is not shown, so a default prints just like a stored value; list is the verb
  // that tells them apart.
  std::printf("%s\n", CurrentValue(key, table, &stored).c_str());
  return 0;
}

int Unset(const std::string& name) {
  std::vector<VELTX_Language> table;
  ProfileKey key;
  if (!LookUpKey(name, &table, &key)) return 2;
  // There is no read-back here, unlike in Set: the status is 0 once the key name is known.
  ProfileUnset(key.name, key.kind == KeyKind::kNumber);
  return 0;
}

void PrintLine(const ProfileKey& key,
               const std::vector<VELTX_Language>& table) {
  bool stored = false;
  const std::string value = CurrentValue(key, table, &stored);
  std::string note = stored ? "" : "\t(default)";
  if (key.writer == KeyWriter::kMinSuggestDepth) {
    const int16_t in_effect = VELT_GetMinSuggestDepth();
    // Compared as text because CurrentValue returns text. Both notes can follow one value,
    // "(default)" first.
    if (std::to_string(in_effect) != value) {
      note += "\t(in effect: " + std::to_string(in_effect) + ")";
    }
  }
  std::printf("%s=%s%s\n", key.name.c_str(), value.c_str(), note.c_str());
}

int List(bool all) {
  const std::vector<VELTX_Language> table = LanguageTable();
  for (const ProfileKey& key : GeneralProfileKeys()) PrintLine(key, table);
  for (size_t i = 0; i < table.size(); ++i) {
    // The index i becomes the key's language, which lets CurrentValue find the right entry in this
    // table.
    for (const ProfileKey& key :
         LanguageProfileKeys(static_cast<int>(i), table[i].code)) {
      // Filters per-language keys only; the general keys above are printed even when they have
      // just a default.
      if (all || ProfileHas(key.name, key.kind == KeyKind::kNumber)) {
        PrintLine(key, table);
      }
    }
  }
  return 0;
}

}  // namespace

int RunConfig(const char* argv0, int argc, char** argv) {
  (void)argv0;
  // argv[0] is "config" itself, so args starts at the verb.
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    PrintHelp();
    return 2;
  }
  const std::string verb = args[0];
  if (verb == "-h" || verb == "--help") {
    PrintHelp();
    return 0;
  }
  if (verb == "path" && args.size() == 1) {
    std::printf("%s\n", ProfileLocation().c_str());
    return 0;
  }
  if (verb == "list" &&
      (args.size() == 1 || (args.size() == 2 && args[1] == "--all"))) {
    return List(args.size() == 2);
  }
  if (verb == "get" && args.size() == 2) return Get(args[1]);
  if (verb == "unset" && args.size() == 2) return Unset(args[1]);
  if (verb == "set" && args.size() == 3) return Set(args[1], args[2]);
  // A known verb gets this far only when its arguments did not fit a form above.
  if (verb == "get" || verb == "unset" || verb == "set" || verb == "list" ||
      verb == "path") {
    std::fprintf(stderr, "velt config %s: wrong arguments (see --help)\n",
                 verb.c_str());
  } else {
    std::fprintf(stderr, "velt config: unknown command '%s' (see --help)\n",
                 verb.c_str());
  }
  return 2;
}

}  // namespace velt_tool
