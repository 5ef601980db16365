// Text lexicons: load, change and save of ".tlx" user dictionaries. A save
// never leaves the dictionary missing or half-written: the new contents go
// to a new file beside it, reach the disk, and then replace it in one step.
#include "lexicon/text_lexicon.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "text/char_class.h"
#include "text/string_util.h"
#include "velt.h"

namespace velt {
namespace {

struct WindowsLanguage {
  int32_t number;
  int16_t language;
};

constexpr WindowsLanguage kWindowsLanguages[] = {
    {1033, 0x616D}, {2057, 0x6272}, {1027, 0x7363}, {1029, 0x637A},
    {1030, 0x6461}, {1043, 0x6475}, {1035, 0x6669}, {1036, 0x6672},
    {1031, 0x6765}, {1038, 0x6875}, {1040, 0x6974}, {1044, 0x6362},
    {2068, 0x6364}, {1045, 0x706C}, {1046, 0x7062}, {2070, 0x706F},
    {1049, 0x7275}, {1034, 0x7370}, {1053, 0x7377},
};

TextLex* Lex(void* state) { return static_cast<TextLex*>(state); }

const char* Shown(const char* name) { return name != nullptr ? name : ""; }

// The language of a header line: its second word (at most 9 bytes) as a
// number. Words are split at CC_SPACE bytes; the first one is skipped.
int16_t ParseHeader(const char* line) {
  const char* p = line;
  while (*p != '\0' && !IsSpace(*p)) ++p;
  while (*p != '\0' && IsSpace(*p)) ++p;
  char number[10];
  int n = 0;
  while (p[n] != '\0' && !IsSpace(p[n]) && n < 9) {
    number[n] = p[n];
    ++n;
  }
  number[n] = '\0';
  return TextLex_LanguageFromHeader(Str_ToInt(number));
}

// Adds one entry line: "word", "word<TAB>", or "word<TAB>A other".
int16_t AddEntryLine(TempLex* entries, const char* line, int32_t length) {
  const char* tab =
      static_cast<const char*>(memchr(line, '\t', static_cast<size_t>(length)));
  int32_t word_len = tab != nullptr ? static_cast<int32_t>(tab - line) : length;
  if (word_len > kTextLexWordMax) word_len = kTextLexWordMax;
  char word[kTextLexWordMax + 1];
  Str_CopyN(word, sizeof(word), line, word_len);
  if (tab == nullptr) return TempLex_Add(entries, word, kActionIgnore, nullptr);
  if (tab + 1 == line + length) return TempLex_Add(entries, word, 0, nullptr);
  int16_t action = static_cast<uint8_t>(tab[1]);
  char other[kTextLexOtherMax + 1];
  Str_Copy(other, sizeof(other), tab + 2);
  return TempLex_Add(entries, word, action, other);
}

// True when a bare word says everything the entry holds.
bool IsBareWord(const LexEntry* entry) {
  return entry->action == kActionIgnore && entry->otherWord[0] == '\0' &&
         entry->word[0] != '\0';
}

bool AllBareWords(const TempLex* entries) {
  for (int32_t i = 0; i < TempLex_Count(entries); ++i) {
    if (!IsBareWord(TempLex_Entry(entries, i))) return false;
  }
  return true;
}

// The entry line: word, TAB, the action's low byte and the other word, cut
// at kTextLexLineMax bytes.
void FormatEntry(const LexEntry* entry, bool bare, char* line) {
  int32_t n = 0;
  for (const char* p = entry->word; *p != '\0' && n < kTextLexLineMax; ++p) {
    line[n++] = *p;
  }
  if (!bare) {
    if (n < kTextLexLineMax) line[n++] = '\t';
    char action = static_cast<char>(entry->action & 0xFF);
    if (action != '\0' && n < kTextLexLineMax) {
      line[n++] = action;
      for (const char* p = entry->otherWord; *p != '\0' && n < kTextLexLineMax;
           ++p) {
        line[n++] = *p;
      }
    }
  }
  // A final CR would run into the line's CR LF (CR CR LF ends no line) and
  // swallow the next entry; only a damaged file's cut line ends in one.
  while (n > 0 && line[n - 1] == '\r') --n;
  line[n] = '\0';
}

int16_t WriteEntries(BufFile* out, const TextLex* lex, bool bare) {
  if (!bare) {
    char header[16] = "#LID ";
    Str_FromInt(TempLex_GetLanguage(lex->entries), header + 5,
                static_cast<int32_t>(sizeof(header)) - 5);
    if (BufFile_WriteLine(out, header) < 0) return -1;
  }
  char line[kTextLexLineMax + 1];
  for (int32_t i = 0; i < TempLex_Count(lex->entries); ++i) {
    FormatEntry(TempLex_Entry(lex->entries, i), bare, line);
    if (BufFile_WriteLine(out, line) < 0) return -1;
  }
  return 0;
}

// The directory part of a path, separator included; "" when it has none.
void DirectoryOf(const char* path, char* dir) {
  int32_t cut = Str_Len(path);
  while (cut > 0 && !IsPathSeparator(path[cut - 1])) --cut;
  Str_CopyN(dir, kPathSize, path, cut);
}

// The last resort when no temporary file fits beside the dictionary: copy
// over it in place. A failed copy leaves the whole lexicon in temp_name.
int16_t CopyOver(const char* temp_name, const char* file_name,
                 FileStamp* written) {
  BufFile* in = BufFile_Open(temp_name, kBufFileRead);
  if (in == nullptr) {
    DebugLog("can't open %s for reading", temp_name);
    return VELT_ERR_WRITE;
  }
  BufFile* out = BufFile_Open(file_name, kBufFileWrite);
  if (out == nullptr) {
    DebugLog("can't open %s for writing", file_name);
    BufFile_Close(in);
    return VELT_ERR_WRITE;
  }
  char block[256];
  bool ok = true;
  int32_t n;
  while (ok && (n = BufFile_Read(in, block, sizeof(block))) > 0) {
    ok = BufFile_Write(out, block, n) == n;
  }
  ok = ok && !in->failed && BufFile_Flush(out) == 0;
  BufFile_Close(out);
  BufFile_Close(in);
  if (!ok) {
    DebugLog("Write error on %s", file_name);
    return VELT_ERR_WRITE;
  }
  if (ActiveFileLayer().getStamp(file_name, written) != 0) *written = {};
  ActiveFileLayer().remove(temp_name);
  return 0;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.modTime == b.modTime && a.size == b.size && a.identity == b.identity;
}

// Replaces the entries with the file's contents when the file is not the
// one this lexicon last read or wrote. *reloaded tells whether it was.
int16_t Refresh(TextLex* lex, bool* reloaded) {
  *reloaded = false;
  FileStamp now;
  // A file that is gone has nothing to merge; the save writes it anew.
  if (ActiveFileLayer().getStamp(lex->fileName, &now) != 0) return 0;
  if (SameStamp(now, lex->recorded)) return 0;
  BufFile* file = BufFile_Open(lex->fileName, kBufFileRead);
  if (file == nullptr) {
    DebugLog("%s: Can't open", lex->fileName);
    return VELT_ERR_FILE_NOT_FOUND;
  }
  TempLex* fresh = nullptr;
  if (TempLex_Create(kLanguageUnspecified, &fresh) < 0) {
    BufFile_Close(file);
    return VELT_ERR_NO_MEMORY;
  }
  TempLex* old = lex->entries;
  int16_t old_headerless = lex->headerless;
  lex->entries = fresh;
  int16_t rc = TextLex_Load(lex, file, true);
  BufFile_Close(file);
  if (rc < 0) {
    TempLex_Destroy(fresh);
    lex->entries = old;
    lex->headerless = old_headerless;
    return rc;
  }
  TempLex_Destroy(old);
  lex->recorded = now;
  *reloaded = true;
  return 0;
}

// The first entry holding exactly the word (the one TempLex_Delete takes).
const LexEntry* FindExact(const TempLex* entries, const char* word) {
  int32_t low = 0;
  int32_t high = TempLex_Count(entries);
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    if (Str_Compare(TempLex_Entry(entries, mid)->word, word) < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low == TempLex_Count(entries)) return nullptr;
  const LexEntry* entry = TempLex_Entry(entries, low);
  return Str_Compare(entry->word, word) == 0 ? entry : nullptr;
}

TextLex* NewTextLex(const char* file_name, int16_t language) {
  TextLex* lex = new (std::nothrow) TextLex{};
  if (lex == nullptr) return nullptr;
  if (TempLex_Create(language, &lex->entries) < 0) {
    delete lex;
    return nullptr;
  }
  Str_Copy(lex->fileName, kPathSize, file_name);
  return lex;
}

void FreeTextLex(TextLex* lex) {
  TempLex_Destroy(lex->entries);
  delete lex;
}

// Names that do not fit the engine's path buffers are refused: cut short,
// they would name another file, and the saves would go there.
bool NameFits(const char* file_name) {
  return file_name != nullptr && file_name[0] != '\0' &&
         Str_Len(file_name) < kPathSize;
}

// Whether the entry survives a save and a reload. CR and LF would split the
// line, a TAB in the word would move the action, and a word starting with
// '#' would be read as a comment: such entries are refused, not lost later.
bool FileCanHold(const char* word, const char* other_word) {
  if (word[0] == '#') return false;
  for (const char* p = word; *p != '\0'; ++p) {
    if (*p == '\t' || *p == '\r' || *p == '\n') return false;
  }
  for (const char* p = other_word; p != nullptr && *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n') return false;
  }
  return true;
}

int16_t TextAdd(void* state, const char* word, int16_t action,
                const char* other_word) {
  TextLex* lex = Lex(state);
  int16_t rc = FileCanHold(word, other_word)
                   ? TempLex_Add(lex->entries, word, action, other_word)
                   : static_cast<int16_t>(VELT_ERR_BAD_WORD);
  if (rc < 0) {
    DebugLog("Can't add word to %s (%ld)", lex->fileName,
             static_cast<long>(rc));
    return rc;
  }
  // Changes of other writers are read first, then this change goes on top:
  // the file ends up as it was on disk plus this one entry.
  bool applied = true;
  bool reloaded = false;
  rc = Refresh(lex, &reloaded);
  if (rc == 0 && reloaded) {
    rc = TempLex_Add(lex->entries, word, action, other_word);
    applied = rc == 0;
  }
  FileStamp written;
  if (rc == 0) rc = TextLex_Save(lex, &written);
  if (rc == 0) {
    lex->recorded = written;
    return 0;
  }
  DebugLog("Can't write %s (%ld)", lex->fileName, static_cast<long>(rc));
  // The newest of equal words is the first one, which is what Delete takes.
  if (applied) TempLex_Delete(lex->entries, word);
  return rc;
}

int16_t TextDelete(void* state, const char* word) {
  TextLex* lex = Lex(state);
  const LexEntry* entry = FindExact(lex->entries, word);
  if (entry == nullptr) {
    DebugLog("%s doesn't exist in %s", word, lex->fileName);
    return VELT_ERR_WORD_NOT_FOUND;
  }
  // Kept whole (not cut to a word buffer) to put the entry back unchanged;
  // Str_Dup would refuse an other word of 32767 bytes or more.
  int16_t action = entry->action;
  const size_t other_size = strlen(entry->otherWord) + 1;
  char* other = static_cast<char*>(malloc(other_size));
  if (other == nullptr) return VELT_ERR_NO_MEMORY;
  memcpy(other, entry->otherWord, other_size);
  int16_t rc = TempLex_Delete(lex->entries, word);
  if (rc < 0) {
    DebugLog("Can't delete %s from %s", word, lex->fileName);
    free(other);
    return rc;
  }
  bool applied = true;
  bool reloaded = false;
  rc = Refresh(lex, &reloaded);
  if (rc == 0 && reloaded) {
    // Gone from the file already: nothing to delete, nothing to put back.
    applied = TempLex_Delete(lex->entries, word) == 0;
  }
  FileStamp written;
  if (rc == 0) rc = TextLex_Save(lex, &written);
  if (rc == 0) {
    lex->recorded = written;
    free(other);
    return 0;
  }
  DebugLog("Can't save %s (%ld)", lex->fileName, static_cast<long>(rc));
  if (applied) TempLex_Add(lex->entries, word, action, other);
  free(other);
  return rc;
}

int16_t TextClear(void* state) {
  TextLex* lex = Lex(state);
  TempLex_Clear(lex->entries);
  FileStamp written;
  int16_t rc = TextLex_Save(lex, &written);
  if (rc == 0) lex->recorded = written;
  return rc;
}

int16_t TextClose(void* state) {
  TextLex* lex = Lex(state);
  DebugLog("%s closed", lex->fileName);
  FreeTextLex(lex);
  return 0;
}

int16_t TextFind(void* state, const char* word, bool case_sensitive,
                 char* other_word, int32_t other_size) {
  return TempLex_Find(Lex(state)->entries, word, case_sensitive, other_word,
                      other_size);
}

int32_t TextGetWords(void* state, char* buffer, int32_t size) {
  return TempLex_GetWords(Lex(state)->entries, buffer, size);
}

int32_t TextListSize(void* state) {
  return TempLex_GetListSize(Lex(state)->entries);
}

int16_t TextLanguage(void* state) {
  return TempLex_GetLanguage(Lex(state)->entries);
}

int16_t TextSuggest(void* state, const char* word, int16_t depth, Scorer scorer,
                    SuggestionList* list) {
  return TempLex_Suggest(Lex(state)->entries, word, depth, scorer, list);
}

}  // namespace

const LexOps kTextLexOps = {
    TextAdd,      TextDelete,   TextClear,    TextClose,   TextFind,
    TextGetWords, TextListSize, TextLanguage, TextSuggest,
};

int16_t TextLex_LanguageFromHeader(int32_t number) {
  for (const WindowsLanguage& known : kWindowsLanguages) {
    if (known.number == number) return known.language;
  }
  return static_cast<int16_t>(number);
}

int16_t TextLex_Open(const char* file_name, TextLex** out) {
  *out = nullptr;
  BufFile* file =
      NameFits(file_name) ? BufFile_Open(file_name, kBufFileRead) : nullptr;
  if (file == nullptr) {
    DebugLog("%s: file open error", Shown(file_name));
    return VELT_ERR_FILE_NOT_FOUND;
  }
  // Stamped before reading: a change made while we read shows up as a
  // different stamp and is picked up by the next change.
  FileStamp stamp;
  if (ActiveFileLayer().getStamp(file_name, &stamp) != 0) stamp = {};
  TextLex* lex = NewTextLex(file_name, kLanguageUnspecified);
  if (lex == nullptr) {
    BufFile_Close(file);
    return VELT_ERR_NO_MEMORY;
  }
  lex->recorded = stamp;
  int16_t rc = TextLex_Load(lex, file, true);
  BufFile_Close(file);
  if (rc < 0) {
    FreeTextLex(lex);
    return rc;
  }
  DebugLog("%s opened", file_name);
  *out = lex;
  return 0;
}

int16_t TextLex_Create(const char* file_name, int16_t language, TextLex** out) {
  *out = nullptr;
  if (!NameFits(file_name)) {
    DebugLog("Can't create %s", Shown(file_name));
    return VELT_ERR_CREATE;
  }
  TextLex* lex = NewTextLex(file_name, language);
  if (lex == nullptr) return VELT_ERR_NO_MEMORY;
  const FileLayer& layer = ActiveFileLayer();
  if (BufFile* existing = BufFile_Open(file_name, kBufFileRead)) {
    DebugLog("%s already exists", file_name);
    BufFile_Close(existing);
    FreeTextLex(lex);
    return VELT_ERR_FILE_EXISTS;
  }
  // Exclusive creation: a file that appeared meanwhile, or one we may not
  // read, is never truncated.
  FileHandle handle = layer.createNew(file_name);
  if (handle == kNoFile) {
    bool exists = layer.exists(file_name);
    DebugLog(exists ? "%s already exists" : "Can't create %s", file_name);
    FreeTextLex(lex);
    return exists ? VELT_ERR_FILE_EXISTS : VELT_ERR_CREATE;
  }
  layer.close(handle);
  if (layer.getStamp(file_name, &lex->recorded) != 0) lex->recorded = {};
  DebugLog("%s created", file_name);
  *out = lex;
  return 0;
}

int16_t TextLex_Load(TextLex* lex, BufFile* file, bool clear_first) {
  if (clear_first) TempLex_Clear(lex->entries);
  char line[kTextLexReadSize];
  int16_t length = BufFile_ReadTextLine(file, line, kTextLexReadSize);
  if (length >= 0 && line[0] == '#') {
    lex->headerless = 0;
    lex->entries->language = ParseHeader(line);
  } else {
    lex->headerless = 1;
    lex->entries->language = kLanguageUnspecified;
    if (BufFile_Seek(file, 0, 0) < 0) file->failed = true;
  }
  while (!file->failed &&
         (length = BufFile_ReadTextLine(file, line, kTextLexReadSize)) >= 0) {
    if (length == 0 || line[0] == '#') continue;
    int16_t rc = AddEntryLine(lex->entries, line, length);
    if (rc < 0) {
      DebugLog("Can't load %s", lex->fileName);
      TempLex_Clear(lex->entries);
      return rc;
    }
  }
  // A read that failed part-way must not pass for the end of the file: the
  // next save would write the shortened lexicon over the whole one.
  if (file->failed) {
    DebugLog("%s: read error", lex->fileName);
    TempLex_Clear(lex->entries);
    return VELT_ERR_READ;
  }
  return 0;
}

int16_t TextLex_Refresh(TextLex* lex) {
  bool reloaded;
  return Refresh(lex, &reloaded);
}

void TextLex_TempName(char* dir, int32_t size) {
  const char* tmp = getenv("TMP");
  if (tmp != nullptr && tmp[0] != '\0') {
    int32_t len = Str_Len(tmp);
    bool needs_separator = !IsPathSeparator(tmp[len - 1]);
    if (len + (needs_separator ? 1 : 0) < size) {
      Str_Copy(dir, size, tmp);
      if (needs_separator) Str_AppendChar(dir, size, kPathSeparator);
      return;
    }
  }
  if (ActiveFileLayer().tempDir(dir, size) == 0) return;
  dir[0] = '\0';
}

int16_t TextLex_Save(TextLex* lex, FileStamp* written) {
  *written = {};
  const FileLayer& layer = ActiveFileLayer();
  char dir[kPathSize];
  char temp_name[kPathSize];
  DirectoryOf(lex->fileName, dir);
  BufFile* out = BufFile_CreateTemp(dir, temp_name, kPathSize);
  const bool beside = out != nullptr;
  if (!beside) {
    TextLex_TempName(dir, kPathSize);
    out = BufFile_CreateTemp(dir, temp_name, kPathSize);
    if (out == nullptr) {
      DebugLog("Can't open %s for writing", dir[0] != '\0' ? dir : ".");
      return VELT_ERR_CREATE;
    }
  }
  // A headerless file stays a plain word list only while bare words can
  // hold every entry; otherwise it becomes a file with header.
  const bool bare = lex->headerless != 0 && AllBareWords(lex->entries);
  bool ok = WriteEntries(out, lex, bare) == 0 && BufFile_Flush(out) == 0;
  BufFile_Close(out);
  if (!ok) {
    DebugLog("%s: file write err", temp_name);
    layer.remove(temp_name);
    return VELT_ERR_WRITE;
  }
  // A rename keeps the stamp, so this is the dictionary's stamp after it.
  if (layer.getStamp(temp_name, written) != 0) *written = {};
  if (layer.replace(temp_name, lex->fileName) != 0) {
    if (beside) {
      DebugLog("can't replace %s", lex->fileName);
      layer.remove(temp_name);
      return VELT_ERR_WRITE;
    }
    // The temporary directory is on another volume.
    int16_t rc = CopyOver(temp_name, lex->fileName, written);
    if (rc < 0) return rc;
  }
  if (!bare) lex->headerless = 0;
  return 0;
}

}  // namespace velt
