// The file layer on Windows: CreateFileA handles, CREATE_NEW for exclusive
// creation, rand_s (the system's secure generator) for temporary names and
// MoveFileExA with MOVEFILE_REPLACE_EXISTING for the atomic replace, and
// LockFileEx on a lock file beside a dictionary for its changes.
#define _CRT_RAND_S
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "platform/file_system.h"
#include "platform/temp_file_name.h"

namespace velt {
namespace {

// 100-ns ticks between 1601-01-01 (FILETIME) and 1970-01-01.
constexpr int64_t kEpochTicks = 116444736000000000LL;

HANDLE ToHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle FromHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kNoFile
                                        : reinterpret_cast<FileHandle>(handle);
}

FileHandle OpenWith(const char* path, DWORD access, DWORD disposition,
                    DWORD attributes) {
  if (path == nullptr || path[0] == '\0') return kNoFile;
  // Others may read, and a reader never blocks the replace of a save.
  HANDLE handle = CreateFileA(
      path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, disposition, attributes, nullptr);
  return FromHandle(handle);
}

// Creates a new file under a name made from random bits by compose (false
// when the name does not fit), trying a few names. Normal attributes: the
// file becomes the dictionary when it is moved.
template <typename Compose>
FileHandle CreateUnguessable(char* path, int32_t size, Compose compose) {
  if (path == nullptr || size < 1) return kNoFile;
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned int high = 0;
    unsigned int low = 0;
    if (rand_s(&high) != 0 || rand_s(&low) != 0) break;
    uint64_t bits = (static_cast<uint64_t>(high) << 32) | low;
    if (!compose(bits, path, size)) break;
    FileHandle file = OpenWith(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL);
    if (file != kNoFile) return file;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  path[0] = '\0';
  return kNoFile;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

FileHandle File_OpenRead(const char* path) {
  FileHandle file =
      OpenWith(path, GENERIC_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  // Only disk files are read: NUL, CON and the like are devices, and a read
  // from the console would wait for the keyboard.
  if (file != kNoFile && GetFileType(ToHandle(file)) != FILE_TYPE_DISK) {
    CloseHandle(ToHandle(file));
    return kNoFile;
  }
  return file;
}

FileHandle File_Create(const char* path) {
  return OpenWith(path, GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
}

FileHandle File_CreateNew(const char* path) {
  return OpenWith(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
}

FileHandle File_CreateTemp(const char* dir, char* path, int32_t size) {
  if (dir == nullptr) return kNoFile;
  return CreateUnguessable(path, size,
                           [dir](uint64_t bits, char* out, int32_t n) {
                             return ComposeTempName(dir, bits, out, n);
                           });
}

int32_t File_Read(FileHandle file, void* dst, int32_t n) {
  if (n <= 0) return 0;
  DWORD got = 0;
  if (!ReadFile(ToHandle(file), dst, static_cast<DWORD>(n), &got, nullptr)) {
    return -1;
  }
  return static_cast<int32_t>(got);
}

int32_t File_Write(FileHandle file, const void* src, int32_t n) {
  if (n <= 0) return 0;
  const char* p = static_cast<const char*>(src);
  DWORD left = static_cast<DWORD>(n);
  while (left > 0) {
    DWORD put = 0;
    if (!WriteFile(ToHandle(file), p, left, &put, nullptr) || put == 0) {
      return -1;
    }
    p += put;
    left -= put;
  }
  return n;
}

int32_t File_Seek(FileHandle file, int32_t offset, int16_t origin) {
  static const DWORD kMethods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
  if (origin < 0 || origin > 2) return -1;
  LONG high = offset < 0 ? -1 : 0;  // sign-extend into a 64-bit distance
  DWORD pos = SetFilePointer(ToHandle(file), offset, &high, kMethods[origin]);
  if (pos == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) return -1;
  if (high != 0 || pos > 0x7FFFFFFFu) return -1;
  return static_cast<int32_t>(pos);
}

int16_t File_Sync(FileHandle file) {
  return FlushFileBuffers(ToHandle(file)) ? 0 : -1;
}

int16_t File_Close(FileHandle file) {
  return CloseHandle(ToHandle(file)) ? 0 : -1;
}

bool File_Exists(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int16_t File_Remove(const char* path) { return DeleteFileA(path) ? 0 : -1; }

int16_t File_Replace(const char* from, const char* to) {
  // MOVEFILE_COPY_ALLOWED is left out on purpose: a copy across volumes
  // would not be atomic. A reader that has the target open just then (our
  // look-ups, a virus scanner, the indexer) makes the move fail for a
  // moment: it is tried again for up to about half a second.
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExA(from, to,
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
        attempt == 100) {
      return -1;
    }
    Sleep(5);
  }
}

int16_t File_GetStamp(const char* path, FileStamp* stamp) {
  if (path == nullptr || path[0] == '\0') return -1;
  // No access rights needed for the attributes; directories are refused.
  HANDLE handle = CreateFileA(
      path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  BOOL ok = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!ok) return -1;
  int64_t ticks =
      (static_cast<int64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime;
  stamp->modTime = (ticks - kEpochTicks) * 100;
  stamp->size =
      (static_cast<int64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp->identity = ((static_cast<uint64_t>(info.nFileIndexHigh) << 32) |
                     info.nFileIndexLow) ^
                    (static_cast<uint64_t>(info.dwVolumeSerialNumber) << 40);
  return 0;
}

int16_t File_TempDir(char* dir, int32_t size) {
  char buffer[MAX_PATH + 1];
  DWORD len = GetTempPathA(sizeof(buffer), buffer);
  if (len == 0 || len >= sizeof(buffer)) return -1;
  bool needs_slash = !IsPathSeparator(buffer[len - 1]);
  if (static_cast<int32_t>(len) + (needs_slash ? 1 : 0) + 1 > size) return -1;
  memcpy(dir, buffer, len);
  if (needs_slash) dir[len++] = '\\';
  dir[len] = '\0';
  return 0;
}

int16_t File_ResolveLinks(const char* path, char* out, int32_t size) {
  // Links on Windows need privileges to make and are rare in profiles: the
  // path is taken as given (a save then replaces the link itself).
  if (path == nullptr || out == nullptr || size < 1) return -1;
  const size_t len = strlen(path);
  if (len + 1 > static_cast<size_t>(size)) return -1;
  memcpy(out, path, len + 1);
  return 0;
}

FileHandle File_CreateTempBeside(const char* target, char* path, int32_t size) {
  if (target == nullptr) return kNoFile;
  return CreateUnguessable(path, size,
                           [target](uint64_t bits, char* out, int32_t n) {
                             return ComposeTempNameBeside(target, bits, out, n);
                           });
}

int32_t File_RemoveStaleTemps(const char* target) {
  if (target == nullptr) return 0;
  const char* base = target;
  for (const char* p = target; *p != '\0'; ++p) {
    if (IsPathSeparator(*p)) base = p + 1;
  }
  const size_t dir_len = static_cast<size_t>(base - target);
  char pattern[MAX_PATH + 1];
  if (dir_len + strlen(base) + 22 >= sizeof(pattern)) return 0;
  memcpy(pattern, target, dir_len);
  strcpy(pattern + dir_len, base);
  strcat(pattern, "~*.tmp");
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int32_t removed = 0;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ||
        !IsTempNameBeside(found.cFileName, base)) {
      continue;
    }
    char full[MAX_PATH + 1];
    if (dir_len + strlen(found.cFileName) + 1 > sizeof(full)) continue;
    memcpy(full, target, dir_len);
    strcpy(full + dir_len, found.cFileName);
    if (DeleteFileA(full)) ++removed;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return removed;
}

int16_t File_CheckWritable(const char* path) {
  if (path == nullptr) return 0;
  DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;  // no file yet
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? -1 : 0;
}

FileHandle File_Lock(const char* path, uint32_t timeout_ms) {
  // A lock file beside the dictionary, never replaced itself, so the lock
  // survives the replace of the dictionary.
  if (path == nullptr || path[0] == '\0') return kNoFile;
  char name[MAX_PATH + 1];
  const size_t len = strlen(path);
  if (len + 6 > sizeof(name)) return kNoFile;
  memcpy(name, path, len);
  memcpy(name + len, ".lock", 6);
  HANDLE handle =
      CreateFileA(name, GENERIC_READ | GENERIC_WRITE,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kNoFile;
  const DWORD start = GetTickCount();
  DWORD pause_ms = 1;
  for (;;) {
    OVERLAPPED whole = {};
    if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY,
                   0, 1, 0, &whole)) {
      return reinterpret_cast<FileHandle>(handle);
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION) break;
    if (GetTickCount() - start >= timeout_ms) break;
    Sleep(pause_ms);
    if (pause_ms < 10) pause_ms *= 2;
  }
  CloseHandle(handle);
  return kNoFile;
}

void File_Unlock(FileHandle lock) {
  if (lock == kNoFile) return;
  HANDLE handle = ToHandle(lock);
  OVERLAPPED whole = {};
  UnlockFileEx(handle, 0, 1, 0, &whole);
  CloseHandle(handle);
}

int64_t File_CoarseClockMs() { return static_cast<int64_t>(GetTickCount64()); }

}  // namespace velt
