// The main-language table: for each language the engine knows, its main
// lexicon files, the file whose presence shows it is installed, and the three
// checking options it needs. Every field that matters can be overridden per
// language in the profile ("am.MainLexFiles", ...).
#ifndef VELT_CONFIG_LANGUAGE_TABLE_H_
#define VELT_CONFIG_LANGUAGE_TABLE_H_

#include <cstdint>

namespace velt {

struct LanguageEntry {
  char code[3];
  char nameKey[41];
  char defaultName[61];
  char lexFiles[81];
  char testFile[256];
  uint16_t languageId;
  int16_t splitContractedWords;
  int16_t splitWords;
  int16_t allowAccentedCaps;
};

constexpr int kLanguageCount = 20;

// The built-in record of entry index (0..kLanguageCount-1), or null.
const LanguageEntry* LanguageTable_At(int index);
// The effective entry: the built-in record with the profile's five
// overrides of its code. False (dest untouched) for an index out of range.
bool LoadLanguageEntry(int index, LanguageEntry* dest);
// True when mainLexPath + separator + testFile can be opened for reading.
bool Language_IsInstalled(const LanguageEntry& entry, const char* main_path);
// The display name: the string table's text of nameKey, or defaultName.
void Language_DisplayName(const LanguageEntry& entry, char* out, int16_t size);

// The three options of the shared session that a language sets.
struct LanguageOptions {
  int16_t splitContractedWords;
  int16_t splitWords;
  int16_t allowAccentedCaps;
};

// The entry to preselect among the listed ones (indexes in table order):
// the last whose lexFiles equal stored_main_files ignoring case and whose
// options equal current; else the first listed; -1 when none is listed.
int Language_Preselect(const int* listed, int listed_count,
                       const LanguageEntry* effective,
                       const char* stored_main_files,
                       const LanguageOptions& current);

// The user chose the entry (the options dialog's OK): "MainLexFiles" is
// written when the entry's files differ from it (ignoring case), and the
// entry's three options are set on the shared session. The new files take
// effect when the settings are next loaded.
void Language_Choose(const LanguageEntry& entry);

}  // namespace velt

#endif  // VELT_CONFIG_LANGUAGE_TABLE_H_
