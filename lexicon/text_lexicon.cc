// Text lexicons: load, change and save of ".tlx" user dictionaries. A save
// never leaves the dictionary missing or half-written: the new contents go
// to a new file beside it, reach the disk, and then replace it in one step.
#include "lexicon/text_lexicon.h"

#include <chrono>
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

// Appends one entry line: "word", "word<TAB>", or "word<TAB>A other".
int16_t AddEntryLine(TempLex* entries, const char* line, int32_t length) {
  const char* tab =
      static_cast<const char*>(memchr(line, '\t', static_cast<size_t>(length)));
  int32_t word_len = tab != nullptr ? static_cast<int32_t>(tab - line) : length;
  if (word_len > kTextLexWordMax) word_len = kTextLexWordMax;
  char word[kTextLexWordMax + 1];
  Str_CopyN(word, sizeof(word), line, word_len);
  if (tab == nullptr) {
    return TempLex_Append(entries, word, kActionIgnore, nullptr);
  }
  if (tab + 1 == line + length)
    return TempLex_Append(entries, word, 0, nullptr);
  int16_t action = static_cast<uint8_t>(tab[1]);
  char other[kTextLexOtherMax + 1];
  Str_Copy(other, sizeof(other), tab + 2);
  return TempLex_Append(entries, word, action, other);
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

// Stamps whose time is this close to now are not trusted to tell files
// apart: file systems stamp with a coarse clock (a few milliseconds), and a
// save of the same size may get the freed inode of the file it replaced.
constexpr int64_t kStampTrustNs = int64_t{2} * 1000000000;

// Whether the file is the one recorded. Equal stamps of a non-empty file
// changed in the last two seconds count as a change: it is read again.
bool Unchanged(const FileStamp& now, const FileStamp& recorded) {
  if (now.modTime != recorded.modTime || now.size != recorded.size ||
      now.identity != recorded.identity) {
    return false;
  }
  const int64_t wall_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::system_clock::now().time_since_epoch())
          .count();
  // An empty file holds nothing to miss (a freshly created dictionary keeps
  // the language it was created with).
  return now.size == 0 || wall_ns - now.modTime > kStampTrustNs;
}

std::atomic<uint32_t> g_lock_timeout_ms{kTextLexLockTimeoutMs};
std::atomic<int64_t> g_check_interval_ms{kTextLexCheckIntervalMs};

// A fresh copy of the entries read from the file: 0 with *out set, or the
// error with *out null. headerless receives the file's form.
int16_t ReadFresh(TextLex* lex, TempLex** out, int16_t* headerless) {
  *out = nullptr;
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
  // Loaded through a scratch record so that the lexicon is not touched.
  TextLex* scratch = new (std::nothrow) TextLex{};
  if (scratch == nullptr) {
    BufFile_Close(file);
    TempLex_Destroy(fresh);
    return VELT_ERR_NO_MEMORY;
  }
  Str_Copy(scratch->fileName, kPathSize, lex->fileName);
  scratch->entries = fresh;
  int16_t rc = TextLex_Load(scratch, file, true);
  BufFile_Close(file);
  *headerless = scratch->headerless;
  delete scratch;
  if (rc < 0) {
    TempLex_Destroy(fresh);
    return rc;
  }
  *out = fresh;
  return 0;
}

// Frees the replaced copies. Only when no reader can hold one: during a
// change or close (the host keeps readers out), or after a look-up saw the
// reader count at 0 once the copies were no longer published.
void FreeRetired(TextLex* lex) {
  for (int32_t i = 0; i < lex->retiredCount; ++i) {
    TempLex_Destroy(lex->retired[i]);
  }
  lex->retiredCount = 0;
}

// Replaces the entries with the file's contents when the file is not the
// one this lexicon last read or wrote. *reloaded tells whether it was.
// Changes only: no reader may be active.
int16_t Refresh(TextLex* lex, bool* reloaded) {
  *reloaded = false;
  FreeRetired(lex);
  FileStamp now;
  // A file that is gone has nothing to merge; the save writes it anew.
  if (ActiveFileLayer().getStamp(lex->fileName, &now) != 0) return 0;
  if (Unchanged(now, lex->recorded)) return 0;
  TempLex* fresh = nullptr;
  int16_t headerless = 0;
  int16_t rc = ReadFresh(lex, &fresh, &headerless);
  if (rc < 0) return rc;
  TempLex_Destroy(lex->entries.exchange(fresh));
  lex->headerless = headerless;
  lex->recorded = now;
  *reloaded = true;
  return 0;
}

// On a look-up, at most once per interval: swaps in the file's contents
// when another process changed it. Readers never wait: one look-up does
// the check while the others go on with the entries they have.
void CheckForOutsideChange(TextLex* lex) {
  const int64_t now_ms = File_CoarseClockMs();
  if (now_ms < lex->nextCheckMs.load(std::memory_order_relaxed)) return;
  if (lex->checking.exchange(true, std::memory_order_acquire)) return;
  lex->nextCheckMs.store(now_ms + g_check_interval_ms.load(),
                         std::memory_order_relaxed);
  // Copies replaced earlier are freed once no look-up is under way: any
  // reader still holding one counted itself before the copy was replaced.
  if (lex->retiredCount > 0 && lex->readers.load() == 0) FreeRetired(lex);
  FileStamp stamp;
  if (lex->retiredCount < kTextLexRetiredMax &&
      ActiveFileLayer().getStamp(lex->fileName, &stamp) == 0 &&
      !Unchanged(stamp, lex->recorded)) {
    TempLex* fresh = nullptr;
    int16_t headerless = 0;
    if (ReadFresh(lex, &fresh, &headerless) == 0) {
      lex->retired[lex->retiredCount++] = lex->entries.exchange(fresh);
      lex->headerless = headerless;
      lex->recorded = stamp;
      DebugLog("%s: read again for a change on disk", lex->fileName);
      if (lex->readers.load() == 0) FreeRetired(lex);
    }
  }
  lex->checking.store(false, std::memory_order_release);
}

// Brackets a look-up: the entries it may read until Unpin.
const TempLex* Pin(TextLex* lex) {
  CheckForOutsideChange(lex);
  lex->readers.fetch_add(1);
  return lex->entries.load();
}

void Unpin(TextLex* lex) { lex->readers.fetch_sub(1); }

// Holds the dictionary's file lock for one change.
class FileLockHold {
 public:
  explicit FileLockHold(const char* file_name) {
    char target[kPathSize];
    if (ActiveFileLayer().resolveLinks(file_name, target, kPathSize) != 0) {
      Str_Copy(target, kPathSize, file_name);
    }
    lock_ = ActiveFileLayer().lock(target, g_lock_timeout_ms.load());
  }
  ~FileLockHold() {
    if (lock_ != kNoFile) ActiveFileLayer().unlock(lock_);
  }
  FileLockHold(const FileLockHold&) = delete;
  FileLockHold& operator=(const FileLockHold&) = delete;
  bool held() const { return lock_ != kNoFile; }

 private:
  FileHandle lock_ = kNoFile;
};

int16_t LockFailed(const TextLex* lex) {
  DebugLog("%s: busy in another process (file lock not had in %lu ms)",
           lex->fileName, static_cast<unsigned long>(g_lock_timeout_ms.load()));
  return VELT_ERR_FILE_LOCKED;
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
  TempLex* entries = nullptr;
  if (TempLex_Create(language, &entries) < 0) {
    delete lex;
    return nullptr;
  }
  lex->entries = entries;
  Str_Copy(lex->fileName, kPathSize, file_name);
  return lex;
}

void FreeTextLex(TextLex* lex) {
  FreeRetired(lex);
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

// Every change is one critical section among processes: under the file
// lock the file is read again if another writer changed it, the change goes
// on top, and the result is saved. Without the lock two writers would each
// save their own change over the other's.
int16_t TextAdd(void* state, const char* word, int16_t action,
                const char* other_word) {
  TextLex* lex = Lex(state);
  if (!FileCanHold(word, other_word)) {
    DebugLog("Can't add word to %s (%ld)", lex->fileName,
             static_cast<long>(VELT_ERR_BAD_WORD));
    return VELT_ERR_BAD_WORD;
  }
  FileLockHold lock(lex->fileName);
  if (!lock.held()) return LockFailed(lex);
  bool reloaded = false;
  int16_t rc = Refresh(lex, &reloaded);
  if (rc == 0) rc = TempLex_Add(lex->entries, word, action, other_word);
  if (rc < 0) {
    DebugLog("Can't add word to %s (%ld)", lex->fileName,
             static_cast<long>(rc));
    return rc;
  }
  FileStamp written;
  rc = TextLex_Save(lex, &written);
  if (rc == 0) {
    lex->recorded = written;
    return 0;
  }
  DebugLog("Can't write %s (%ld)", lex->fileName, static_cast<long>(rc));
  // The newest of equal words is the first one, which is what Delete takes.
  TempLex_Delete(lex->entries, word);
  return rc;
}

int16_t TextDelete(void* state, const char* word) {
  TextLex* lex = Lex(state);
  const bool known = FindExact(lex->entries, word) != nullptr;
  FileLockHold lock(lex->fileName);
  if (!lock.held()) return LockFailed(lex);
  bool reloaded = false;
  int16_t rc = Refresh(lex, &reloaded);
  if (rc < 0) {
    DebugLog("Can't save %s (%ld)", lex->fileName, static_cast<long>(rc));
    return rc;
  }
  const LexEntry* entry = FindExact(lex->entries, word);
  if (entry == nullptr) {
    // Deleted by another writer meanwhile: what was asked for is done.
    if (known) return 0;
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
  rc = TempLex_Delete(lex->entries, word);
  if (rc < 0) {
    DebugLog("Can't delete %s from %s", word, lex->fileName);
    free(other);
    return rc;
  }
  FileStamp written;
  rc = TextLex_Save(lex, &written);
  if (rc == 0) {
    lex->recorded = written;
    free(other);
    return 0;
  }
  DebugLog("Can't save %s (%ld)", lex->fileName, static_cast<long>(rc));
  TempLex_Add(lex->entries, word, action, other);
  free(other);
  return rc;
}

int16_t TextClear(void* state) {
  TextLex* lex = Lex(state);
  FileLockHold lock(lex->fileName);
  if (!lock.held()) return LockFailed(lex);
  FreeRetired(lex);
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
  TextLex* lex = Lex(state);
  const int16_t rc =
      TempLex_Find(Pin(lex), word, case_sensitive, other_word, other_size);
  Unpin(lex);
  return rc;
}

int32_t TextGetWords(void* state, char* buffer, int32_t size) {
  TextLex* lex = Lex(state);
  const int32_t rc = TempLex_GetWords(Pin(lex), buffer, size);
  Unpin(lex);
  return rc;
}

int32_t TextListSize(void* state) {
  TextLex* lex = Lex(state);
  const int32_t rc = TempLex_GetListSize(Pin(lex));
  Unpin(lex);
  return rc;
}

int16_t TextLanguage(void* state) {
  TextLex* lex = Lex(state);
  const int16_t rc = TempLex_GetLanguage(Pin(lex));
  Unpin(lex);
  return rc;
}

int16_t TextSuggest(void* state, const char* word, int16_t depth, Scorer scorer,
                    SuggestionList* list) {
  TextLex* lex = Lex(state);
  const int16_t rc = TempLex_Suggest(Pin(lex), word, depth, scorer, list);
  Unpin(lex);
  return rc;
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
  // Stamped before the file is opened: a file that replaces it after the
  // stamp (and before the open or during the read) shows up as another
  // stamp and is read again. Stamped after the open, a replacement in
  // between would pass for what we read, and the next save would drop it.
  FileStamp stamp;
  if (!NameFits(file_name) ||
      ActiveFileLayer().getStamp(file_name, &stamp) != 0) {
    stamp = {};
  }
  BufFile* file =
      NameFits(file_name) ? BufFile_Open(file_name, kBufFileRead) : nullptr;
  if (file == nullptr) {
    DebugLog("%s: file open error", Shown(file_name));
    return VELT_ERR_FILE_NOT_FOUND;
  }
  TextLex* lex = NewTextLex(file_name, kLanguageUnspecified);
  if (lex == nullptr) {
    BufFile_Close(file);
    return VELT_ERR_NO_MEMORY;
  }
  lex->recorded = stamp;
  lex->nextCheckMs = File_CoarseClockMs() + g_check_interval_ms.load();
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
    lex->entries.load()->language = ParseHeader(line);
  } else {
    lex->headerless = 1;
    lex->entries.load()->language = kLanguageUnspecified;
    if (BufFile_Seek(file, 0, 0) < 0) file->failed = true;
  }
  // Appended in file order and sorted once: inserting each line at its
  // place made a large unsorted file cost quadratic time.
  while (!file->failed &&
         (length = BufFile_ReadTextLine(file, line, kTextLexReadSize)) >= 0) {
    if (length == 0 || line[0] == '#') continue;
    int16_t rc = AddEntryLine(lex->entries, line, length);
    if (rc < 0) {
      DebugLog("Can't load %s", lex->fileName);
      TempLex_FinishAppend(lex->entries);
      TempLex_Clear(lex->entries);
      return rc;
    }
  }
  if (int16_t rc = TempLex_FinishAppend(lex->entries); rc < 0) {
    DebugLog("Can't load %s", lex->fileName);
    TempLex_Clear(lex->entries);
    return rc;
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

bool TextLex_HasPrefixNoCase(TextLex* lex, const char* prefix, int32_t length) {
  const bool has = TempLex_HasPrefixNoCase(Pin(lex), prefix, length);
  Unpin(lex);
  return has;
}

void TextLex_SetLockTimeoutForTesting(uint32_t timeout_ms) {
  g_lock_timeout_ms.store(timeout_ms);
}

void TextLex_SetCheckIntervalForTesting(int64_t interval_ms) {
  g_check_interval_ms.store(interval_ms);
}

int16_t TextLex_Save(TextLex* lex, FileStamp* written) {
  *written = {};
  const FileLayer& layer = ActiveFileLayer();
  // Through a symbolic link the target is saved, in its own directory.
  char target[kPathSize];
  if (layer.resolveLinks(lex->fileName, target, kPathSize) != 0) {
    Str_Copy(target, kPathSize, lex->fileName);
  }
  // A replace would go through where the file itself says no (0444).
  if (layer.checkWritable(target) != 0) {
    DebugLog("%s is read-only", target);
    return VELT_ERR_WRITE;
  }
  if (int32_t removed = layer.removeStaleTemps(target); removed > 0) {
    DebugLog("%s: removed %ld temporary files of earlier saves", target,
             static_cast<long>(removed));
  }
  char temp_name[kPathSize];
  BufFile* out = BufFile_CreateTempBeside(target, temp_name, kPathSize);
  if (out == nullptr) {
    // Without a file beside it the dictionary cannot be replaced in one
    // step, and writing over it in place could leave it cut short.
    DebugLog("Can't open a temporary file beside %s for writing", target);
    return VELT_ERR_CREATE;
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
  if (layer.replace(temp_name, target) != 0) {
    DebugLog("can't replace %s", target);
    layer.remove(temp_name);
    return VELT_ERR_WRITE;
  }
  if (!bare) lex->headerless = 0;
  return 0;
}

}  // namespace velt
