// The 20 languages of the options dialog, in its order. The table is
// constant; the effective entry is built on demand with the profile's
// overrides.
#include "config/language_table.h"

#include <cstdio>
#include <cstring>

#include "config/check_context.h"
#include "config/profile_store.h"
#include "config/settings.h"
#include "platform/file_system.h"
#include "text/string_util.h"

namespace velt {
namespace {

// Holds the built-in language rows and turns them into what the options dialog shows and applies.
// LoadLanguageEntry copies a row and lays the profile's values over the copy, and the other
// functions work on such effective entries: one tests for the installed file, one finds the text
// to show, one picks the entry to preselect. Language_Choose then sends the result back, the file
// list to the profile and the options to the shared session. A row's index identifies it
// throughout, so reordering rows changes what callers' indexes mean.
constexpr LanguageEntry kLanguages[kLanguageCount] = {
    {"am", "AmericanEnglishStr", "American English", "veltam.tlx,veltam2.clx",
     "veltam2.clx", 0x616D, 0, 0, 1},
    {"ma", "AmericanMedicalStr", "American English Medical",
     "veltam.tlx,veltam2.clx,veltma.tlx,veltma2.clx", "veltma2.clx", 0xFFFF, 0,
     0, 1},
    {"la", "AmericanLegalStr", "American English Legal",
     "veltam.tlx,veltam2.clx,veltla.tlx,veltla2.clx", "veltla2.clx", 0xFFFE, 0,
     0, 1},
    {"br", "BritishEnglishStr", "British English", "veltbr.tlx,veltbr2.clx",
     "veltbr2.clx", 0x6272, 0, 0, 1},
    {"mb", "BritishMedicalStr", "British English Medical",
     "veltbr.tlx,veltbr2.clx,veltmb.tlx,veltmb2.clx", "veltmb2.clx", 0xFFFD, 0,
     0, 1},
    {"lb", "BritishLegalStr", "British English Legal",
     "veltbr.tlx,veltbr2.clx,veltlb.tlx,veltlb2.clx", "veltlb2.clx", 0xFFFC, 0,
     0, 1},
    {"sc", "CatalanStr", "Catalan", "veltsc.tlx,veltsc2.clx", "veltsc2.clx",
     0x7363, 0, 0, 1},
    {"da", "DanishStr", "Danish", "veltda.tlx,veltda2.clx", "veltda2.clx",
     0x6461, 0, 0, 1},
    {"du", "DutchStr", "Dutch", "veltdu.tlx,veltdu2.clx", "veltdu2.clx", 0x6475,
     0, 0, 1},
    {"fi", "FinnishStr", "Finnish", "veltfi.tlx,veltfi2.clx", "veltfi2.clx",
     0x6669, 0, 1, 1},
    {"fr", "FrenchStr", "French (European)", "veltfr.tlx,veltfr2.clx",
     "veltfr2.clx", 0x6672, 1, 0, 1},
    {"fc", "FrenchCanadianStr", "French (Canadian)", "veltfr.tlx,veltfr2.clx",
     "veltfr2.clx", 0x6672, 1, 0, 0},
    {"ge", "GermanStr", "German", "veltge.tlx,veltge2.clx", "veltge2.clx",
     0x6765, 0, 1, 1},
    {"it", "ItalianStr", "Italian", "veltit.tlx,veltit2.clx", "veltit2.clx",
     0x6974, 1, 0, 1},
    {"nb", "NorwegianBokmalStr", "Norwegian (Bokmal)", "veltnb.tlx,veltnb2.clx",
     "veltnb2.clx", 0x6362, 0, 0, 1},
    {"no", "NorwegianNynorskStr", "Norwegian (Nynorsk)",
     "veltno.tlx,veltno2.clx", "veltno2.clx", 0x6364, 0, 0, 1},
    {"pb", "PortugueseBrazilStr", "Brazilian Portuguese",
     "veltpb.tlx,veltpb2.clx", "veltpb2.clx", 0x7062, 0, 0, 1},
    {"po", "PortugueseIberianStr", "Portuguese (Iberian)",
     "veltpo.tlx,veltpo2.clx", "veltpo2.clx", 0x706F, 0, 0, 1},
    {"sp", "SpanishStr", "Spanish", "veltsp.tlx,veltsp2.clx", "veltsp2.clx",
     0x7370, 0, 0, 1},
    {"sw", "SwedishStr", "Swedish", "veltsw.tlx,veltsw2.clx", "veltsw2.clx",
     0x7377, 0, 0, 1},
};

// Reads "<code>.<name>" with the built-in value as default. The longest key, such as
// "am.SplitContractedWords", takes 24 bytes with its terminator. Only the low 16 bits of the
// stored number are kept, so 0x10001 gives 1.
int16_t ReadOverride(const char* code, const char* name, int16_t value) {
  char key[32];
  std::snprintf(key, sizeof key, "%s.%s", code, name);
  return static_cast<int16_t>(Profile_ReadInt(key, value));
}

}  // namespace

const LanguageEntry* LanguageTable_At(int index) {
  if (index < 0 || index >= kLanguageCount) return nullptr;
  return &kLanguages[index];
}

// Starts from a full copy, so fields without an override, such as languageId, keep their built-in
// values. Both arguments are checked before the first write to dest.
bool LoadLanguageEntry(int index, LanguageEntry* dest) {
  const LanguageEntry* entry = LanguageTable_At(index);
  if (entry == nullptr || dest == nullptr) return false;
  *dest = *entry;
  char key[32];
  std::snprintf(key, sizeof key, "%s.MainLexFiles", entry->code);
  // The default comes from the constant row, not from dest, because dest->lexFiles is the buffer
  // being written.
  Profile_ReadString(key, entry->lexFiles, dest->lexFiles,
                     sizeof dest->lexFiles);
  std::snprintf(key, sizeof key, "%s.InstallationTestFile", entry->code);
  Profile_ReadString(key, entry->testFile, dest->testFile,
                     sizeof dest->testFile);
  dest->splitContractedWords = ReadOverride(entry->code, "SplitContractedWords",
                                            entry->splitContractedWords);
  dest->splitWords = ReadOverride(entry->code, "SplitWords", entry->splitWords);
  dest->allowAccentedCaps =
      ReadOverride(entry->code, "AllowAccentedCaps", entry->allowAccentedCaps);
  return true;
}

// Opening the file is the whole test: its content is not read, so an empty file counts as
// installed. The separator is added even when main_path already ends in one, and a null main_path
// acts as an empty one.
bool Language_IsInstalled(const LanguageEntry& entry, const char* main_path) {
  char path[kLexPathSize];
  std::snprintf(path, sizeof path, "%s%c%s",
                main_path != nullptr ? main_path : "", kPathSeparator,
                entry.testFile);
  FileHandle file = File_OpenRead(path);
  if (file == kNoFile) return false;
  // The handle served only as proof that the file exists, so it is released before the answer is
  // given.
  File_Close(file);
  return true;
}

void Language_DisplayName(const LanguageEntry& entry, char* out, int16_t size) {
  // Caps the name at 50 characters, whatever size the caller offers; the copy below then cuts it
  // to the caller's buffer.
  char name[51];
  StringTable_Lookup(entry.nameKey, entry.defaultName, name, sizeof name);
  Str_Copy(out, size, name);
}

// Values in listed are table indexes, and effective is indexed by them, not by position in listed.
// With listed {0, 10, 11}, the French files and options 1, 0, 0, row 10 fails on accented capitals
// and row 11 matches, so 11 is returned.
int Language_Preselect(const int* listed, int listed_count,
                       const LanguageEntry* effective,
                       const char* stored_main_files,
                       const LanguageOptions& current) {
  if (listed_count <= 0) return -1;
  int selected = listed[0];
  for (int i = 0; i < listed_count; ++i) {
    const LanguageEntry& entry = effective[listed[i]];
    // The files alone cannot decide, since "fr" and "fc" share the same list and differ only in
    // allowAccentedCaps.
    if (ComparePathNoCase(entry.lexFiles, stored_main_files) == 0 &&
        entry.splitContractedWords == current.splitContractedWords &&
        entry.splitWords == current.splitWords &&
        entry.allowAccentedCaps == current.allowAccentedCaps) {
      // The scan goes on after a match, which is what makes the last matching entry win.
      selected = listed[i];
    }
  }
  return selected;
}

void Language_Choose(const LanguageEntry& entry) {
  char stored[kLexFileListSize];
  Profile_ReadString("MainLexFiles", "", stored, sizeof stored);
  // A stored list that differs only in case keeps its spelling. The read also falls back to the
  // machine-wide value, so when that already matches, no user copy is written.
  if (ComparePathNoCase(entry.lexFiles, stored) != 0) {
    Profile_WriteString("MainLexFiles", entry.lexFiles);
  }
  // Set even when the files were equal: going from "fr" to "fc" leaves the list alone but must
  // turn accented capitals off.
  VELTU_SetSplitContractedWords(&sharedContext, entry.splitContractedWords);
  VELTU_SetSplitWords(&sharedContext, entry.splitWords);
  VELTU_SetAllowAccentedCaps(&sharedContext, entry.allowAccentedCaps);
}

}  // namespace velt
