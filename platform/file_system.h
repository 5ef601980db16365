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

// ---- What a safe read-modify-write of a shared file needs ----------------

// The file that path names once symbolic links are followed, so that a save
// replaces the link's target in the target's directory, not the link: 0
// with the name in out (size bytes), or -1 when it does not fit. A path that
// names no file yet (or whose links cannot be followed) comes back as given.
int16_t File_ResolveLinks(const char* path, char* out, int32_t size);
// Creates a new file exclusively beside target, named after it
// ("<target>~<16 hex digits>.tmp") so that one left by a killed save can be
// told apart and removed; owner-only on POSIX. path (size bytes) receives
// the name. kNoFile when the directory takes no file or the name won't fit.
FileHandle File_CreateTempBeside(const char* target, char* path, int32_t size);
// Removes the temporary files File_CreateTempBeside made for target that are
// still there: the number removed. Only for a caller that holds target's
// file lock, since a save in progress holds it too.
int32_t File_RemoveStaleTemps(const char* target);
// 0 when the process may change the file at path (or path names no file
// yet); -1 when it is read-only to us (no write permission, or no write bit
// at all, as a 0444 file has even for the superuser).
int16_t File_CheckWritable(const char* path);

// An exclusive advisory lock that makes a read-modify-write of path one
// critical section among processes. It survives the atomic replace of the
// file: on POSIX it is an flock() on the file's directory, on Windows a
// LockFileEx on "<path>.lock" beside it. Waits at most timeout_ms: the lock,
// or kNoFile when it was not had in time (or cannot be taken at all).
// Advisory: only writers that take it are kept out.
FileHandle File_Lock(const char* path, uint32_t timeout_ms);
void File_Unlock(FileHandle lock);

// A coarse monotonic clock in milliseconds, cheap enough for a hot path
// (a few nanoseconds), for rationing checks of a file's stamp.
int64_t File_CoarseClockMs();

}  // namespace velt

#endif  // VELT_PLATFORM_FILE_SYSTEM_H_
