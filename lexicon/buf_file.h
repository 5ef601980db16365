// BufFile: the buffered file object that all lexicon file code reads and
// writes through (1024-byte buffer, CR LF lines), and the FileLayer table that
// reaches the platform's files, replaceable by tests to inject failures.
#ifndef VELT_LEXICON_BUF_FILE_H_
#define VELT_LEXICON_BUF_FILE_H_

#include <cstdint>

#include "platform/file_system.h"

namespace velt {

constexpr int32_t kBufFileSize = 1024;

enum BufFileMode : int16_t {
  kBufFileRead = 0,
  kBufFileWrite = 1,
};

struct BufFile {
  FileHandle handle;
  int16_t mode;       // BufFileMode
  char* buffer;       // kBufFileSize bytes, owned
  int32_t capacity;   // kBufFileSize
  int32_t bufferPos;  // file position of buffer[0]
  int32_t count;      // reading: valid bytes; writing: bytes waiting
  int32_t index;      // reading: next byte to hand out
  bool failed;        // a read or write of the handle has failed
};

// The object, or null when the file cannot be opened or memory is short
// (nothing is left allocated). Writing creates or truncates the file.
BufFile* BufFile_Open(const char* name, int16_t mode);
// Creates a new file for writing exclusively in dir under an unpredictable
// name, written to name (size bytes). Null when that is not possible.
BufFile* BufFile_CreateTemp(const char* dir, char* name, int32_t size);
// Creates a new file for writing exclusively beside target, named after it
// (File_CreateTempBeside); the name goes to name (size bytes). Null when
// that is not possible.
BufFile* BufFile_CreateTempBeside(const char* target, char* name, int32_t size);
// Writing: sends the waiting bytes first, without reporting the outcome (use
// BufFile_Flush where it matters). Closes the handle and frees the object.
int16_t BufFile_Close(BufFile* file);
// Writing: sends the waiting bytes and pushes the file to the storage
// device. 0, or -1 when any write since the open has failed.
int16_t BufFile_Flush(BufFile* file);
// The logical position: where the next byte is read or written.
int32_t BufFile_Tell(const BufFile* file);
// Bytes delivered: fewer than n at end of file or on a read failure (then
// failed is set); 0 when n is below 1.
int32_t BufFile_Read(BufFile* file, void* dst, int32_t n);
// 0..255, or -1 at end of file or on a read failure.
int16_t BufFile_ReadByte(BufFile* file);
// Reads one line ended by the pair CR LF into dst (size bytes) and returns
// its length without the CR LF. A line of size - 1 bytes without the pair is
// cut there (result size - 1; the rest is the next line). -1 when the file
// ends first; dst then holds the bytes read, NUL-terminated.
int16_t BufFile_ReadLine(BufFile* file, char* dst, int16_t size);
// As BufFile_ReadLine, for text that people edit: a lone LF also ends a line
// (a CR just before it is dropped), and a last line without a line end is
// still a line. Without this a word list saved with Unix line ends, or one
// whose last line lacks its end, would load short and the next save would
// write the shortened list over the user's file.
int16_t BufFile_ReadTextLine(BufFile* file, char* dst, int16_t size);
// n, or 0 when a write of the buffer came up short (and when n is below 1).
int32_t BufFile_Write(BufFile* file, const void* src, int32_t n);
int32_t BufFile_WriteByte(BufFile* file, uint8_t byte);
// Writes the text and CR LF: length + 2, or -1 when a write fails.
int16_t BufFile_WriteLine(BufFile* file, const char* text);
// Moves to offset from origin (0 start, 1 logical position, 2 end), writing
// the waiting bytes first: 0, or -1 when the move fails.
int16_t BufFile_Seek(BufFile* file, int32_t offset, int16_t origin);
// The file's last-modification time in seconds since 1970, or 0.
int64_t BufFile_ModTime(const char* name);

// The platform operations BufFile and the lexicon files use, as a table so
// that tests can put a damaging layer in between.
struct FileLayer {
  FileHandle (*openRead)(const char* path);
  FileHandle (*create)(const char* path);
  FileHandle (*createNew)(const char* path);
  FileHandle (*createTemp)(const char* dir, char* path, int32_t size);
  int32_t (*read)(FileHandle file, void* dst, int32_t n);
  int32_t (*write)(FileHandle file, const void* src, int32_t n);
  int32_t (*seek)(FileHandle file, int32_t offset, int16_t origin);
  int16_t (*sync)(FileHandle file);
  int16_t (*close)(FileHandle file);
  bool (*exists)(const char* path);
  int16_t (*remove)(const char* path);
  int16_t (*replace)(const char* from, const char* to);
  int16_t (*getStamp)(const char* path, FileStamp* stamp);
  int16_t (*tempDir)(char* dir, int32_t size);
  FileHandle (*createTempBeside)(const char* target, char* path, int32_t size);
  int32_t (*removeStaleTemps)(const char* target);
  int16_t (*resolveLinks)(const char* path, char* out, int32_t size);
  int16_t (*checkWritable)(const char* path);
  FileHandle (*lock)(const char* path, uint32_t timeout_ms);
  void (*unlock)(FileHandle lock);
};

// The table of the platform's own functions.
extern const FileLayer kPlatformFileLayer;
// The table in use. Never null.
const FileLayer& ActiveFileLayer();
// For tests: routes every file operation through layer (null restores the
// platform's). Not for use while other threads do file work.
void SetFileLayer(const FileLayer* layer);

}  // namespace velt

#endif  // VELT_LEXICON_BUF_FILE_H_
