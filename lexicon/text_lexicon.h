// Text lexicons: user dictionaries kept as CR LF text files (".tlx"), held in
// memory as a TempLex and rewritten whole after every change through a
// temporary file that then replaces the dictionary in one step.
#ifndef VELT_LEXICON_TEXT_LEXICON_H_
#define VELT_LEXICON_TEXT_LEXICON_H_

#include <atomic>
#include <cstdint>

#include "engine/debug_log.h"
#include "lexicon/buf_file.h"
#include "lexicon/lexicon.h"
#include "lexicon/temp_lexicon.h"

namespace velt {

// Lines are read into a buffer of this size: every line the writer produces
// (at most kTextLexLineMax bytes) comes back whole, CR LF included.
constexpr int16_t kTextLexReadSize = 131;
constexpr int32_t kTextLexLineMax = 128;
constexpr int32_t kTextLexWordMax = 79;   // word read from a file
constexpr int32_t kTextLexOtherMax = 63;  // other word read from a file
// How often look-ups check whether another process changed the file.
constexpr int64_t kTextLexCheckIntervalMs = 1000;
// Replaced copies of the entries kept for readers before look-ups stop
// swapping in new ones (until readers let go or a change frees them).
constexpr int32_t kTextLexRetiredMax = 8;
// How long a change waits for another process's change of the same file.
constexpr uint32_t kTextLexLockTimeoutMs = 10000;

// Threads: the read-only operations (find, get words, list size, language,
// suggest) may run at the same time on one lexicon; changes and close need
// the host to keep every other call on the lexicon out. Look-ups check the
// file's stamp at most once per kTextLexCheckIntervalMs and, when another
// process changed the file, swap in a fresh copy of the entries; a copy that
// readers may still hold is freed once none is reading (or at the next
// change or close).
struct TextLex {
  std::atomic<TempLex*> entries;  // the entries and the language id
  char fileName[kPathSize];       // as given to open or create
  int16_t headerless;             // loaded from a file without "#LID" line
  // The file as this lexicon last read or wrote it; another stamp on disk
  // means someone else changed the file, and it is read again.
  FileStamp recorded;
  std::atomic<int32_t> readers;      // look-ups in progress
  std::atomic<int64_t> nextCheckMs;  // File_CoarseClockMs of the next check
  std::atomic<bool> checking;        // one look-up checks the stamp at a time
  TempLex* retired[kTextLexRetiredMax];  // replaced copies not yet freed
  int32_t retiredCount;
};

// Loads the file into a new lexicon: 0, VELT_ERR_FILE_NOT_FOUND,
// VELT_ERR_NO_MEMORY or VELT_ERR_READ. On failure *out stays null.
int16_t TextLex_Open(const char* file_name, TextLex** out);
// Creates a new, empty file (its header is written by the first save): 0,
// VELT_ERR_FILE_EXISTS, VELT_ERR_CREATE or VELT_ERR_NO_MEMORY.
int16_t TextLex_Create(const char* file_name, int16_t language, TextLex** out);

// Reads the open file into the entries (emptied first when clear_first is
// set) and takes the header form and language from its first line.
int16_t TextLex_Load(TextLex* lex, BufFile* file, bool clear_first);
// Writes the entries to a temporary file beside the dictionary (beside the
// target of a symbolic link) and puts it in the dictionary's place in one
// step; *written receives the stamp of the new file. A dictionary that
// cannot be replaced that way is left as it was: there is no fallback that
// writes over it in place. Temporary files of killed saves are removed
// first. The caller holds the file lock. 0, VELT_ERR_WRITE (also for a
// read-only dictionary) or VELT_ERR_CREATE.
int16_t TextLex_Save(TextLex* lex, FileStamp* written);
// Reloads the entries when the file changed since it was recorded: 0, or the
// error of the reload with the entries unchanged. Not with readers active.
int16_t TextLex_Refresh(TextLex* lex);

// TempLex_HasPrefixNoCase on the entries, as a look-up reads them.
bool TextLex_HasPrefixNoCase(TextLex* lex, const char* prefix, int32_t length);

// For tests: how long a change waits for the file lock, and how often
// look-ups check the file's stamp (0: on every look-up).
void TextLex_SetLockTimeoutForTesting(uint32_t timeout_ms);
void TextLex_SetCheckIntervalForTesting(int64_t interval_ms);

// The Windows language identifier's engine language id, or the number
// itself (cut to 16 bits) when it is not one of the known identifiers.
int16_t TextLex_LanguageFromHeader(int32_t number);

extern const LexOps kTextLexOps;

}  // namespace velt

#endif  // VELT_LEXICON_TEXT_LEXICON_H_
