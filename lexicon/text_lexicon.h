// Text lexicons: user dictionaries kept as CR LF text files (".tlx"), held in
// memory as a TempLex and rewritten whole after every change through a
// temporary file that then replaces the dictionary in one step.
#ifndef VELT_LEXICON_TEXT_LEXICON_H_
#define VELT_LEXICON_TEXT_LEXICON_H_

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

struct TextLex {
  TempLex* entries;          // the entries and the language id
  char fileName[kPathSize];  // as given to open or create
  int16_t headerless;        // loaded from a file without "#LID" line
  // The file as this lexicon last read or wrote it; another stamp on disk
  // means someone else changed the file, and the next change reloads it.
  FileStamp recorded;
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
// Writes the entries to a temporary file and puts it in the dictionary's
// place; *written receives the stamp of the new file. 0, VELT_ERR_WRITE or
// VELT_ERR_CREATE.
int16_t TextLex_Save(TextLex* lex, FileStamp* written);
// Reloads the entries when the file changed since it was recorded: 0, or the
// error of the reload with the entries unchanged.
int16_t TextLex_Refresh(TextLex* lex);
// The directory for a temporary file when the dictionary's own cannot take
// one: TMP, else the system's temporary directory, else "" (current).
void TextLex_TempName(char* dir, int32_t size);

// The Windows language identifier's engine language id, or the number
// itself (cut to 16 bits) when it is not one of the known identifiers.
int16_t TextLex_LanguageFromHeader(int32_t number);

extern const LexOps kTextLexOps;

}  // namespace velt

#endif  // VELT_LEXICON_TEXT_LEXICON_H_
