// The thin file layer under BufFile: handle-based reads and writes, and the
// few whole-file operations that a safe save needs (exclusive creation of an
// unpredictably named file, flush to disk, atomic replace).
#ifndef VELT_PLATFORM_FILE_SYSTEM_H_
#define VELT_PLATFORM_FILE_SYSTEM_H_

#include <cstdint>

namespace velt {

// A file descriptor on POSIX, a HANDLE on Windows; kNoFile when none.
using FileHandle = intptr_t;
constexpr FileHandle kNoFile = -1;

#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

// True for every byte that ends a directory part of a path on this system
// ('/' everywhere, also '\\' and ':' on Windows).
bool IsPathSeparator(char c);

// What tells one state of a file from another: two stamps that differ mean
// the file was changed or replaced in between. The identity catches a file
// replaced within the clock's granularity (rename keeps it, so a file keeps
// the identity it had under its temporary name).
struct FileStamp {
  int64_t modTime;  // nanoseconds since 1970-01-01 UTC
  int64_t size;
  uint64_t identity;  // inode and device, or the volume's file index
};

// Opens an existing file read-only; kNoFile when it cannot be opened.
FileHandle File_OpenRead(const char* path);
// Creates the file for writing, or truncates an existing one.
FileHandle File_Create(const char* path);
// Creates the file for writing only if no file of that name exists.
FileHandle File_CreateNew(const char* path);
// Creates a new file exclusively in dir ("" for the current directory) under
// a name that other users cannot guess (on POSIX readable and writable by
// the owner only). path (size bytes) receives the full name. kNoFile when the
// directory cannot take a file or the name does not fit.
FileHandle File_CreateTemp(const char* dir, char* path, int32_t size);

// Bytes read (0 at end of file), or -1 on failure.
int32_t File_Read(FileHandle file, void* dst, int32_t n);
// Writes all n bytes: n, or -1 when any of them could not be written.
int32_t File_Write(FileHandle file, const void* src, int32_t n);
// Moves by offset from origin (0 start, 1 current, 2 end): the new position,
// or -1 when the move fails.
int32_t File_Seek(FileHandle file, int32_t offset, int16_t origin);
// Pushes written data to the storage device: 0 or -1.
int16_t File_Sync(FileHandle file);
// 0, or -1 when the system reports a failure (a delayed write error).
int16_t File_Close(FileHandle file);

// True when path names an existing file (not a directory).
bool File_Exists(const char* path);
int16_t File_Remove(const char* path);
// Puts from in the place of to in one step: readers see either the old or
// the new file, never a missing or partial one. Fails across volumes. On
// POSIX the result keeps the permission bits of the old target. 0 or -1.
int16_t File_Replace(const char* from, const char* to);
// 0, or -1 when the file cannot be examined.
int16_t File_GetStamp(const char* path, FileStamp* stamp);
// The system's directory for temporary files, ending in a separator: 0, or
// -1 when there is none or it does not fit in size bytes.
int16_t File_TempDir(char* dir, int32_t size);

}  // namespace velt

#endif  // VELT_PLATFORM_FILE_SYSTEM_H_
