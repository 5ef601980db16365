// The file layer on POSIX: plain descriptors, O_EXCL for exclusive creation,
// getrandom for temporary names, rename(2) for the atomic replace.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform/file_system.h"
#include "platform/temp_file_name.h"

namespace velt {
namespace {

FileHandle OpenWith(const char* path, int flags, mode_t mode) {
  if (path == nullptr || path[0] == '\0') return kNoFile;
  int fd;
  do {
    fd = open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoFile : static_cast<FileHandle>(fd);
}

bool RandomBytes(void* dst, size_t n) {
  auto* out = static_cast<unsigned char*>(dst);
  while (n > 0) {
    ssize_t got = getrandom(out, n, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// The directory part of path ("." when it has none, "/" for the root):
// false when it does not fit in size bytes.
bool ParentDirectory(const char* path, char* dir, size_t size) {
  const char* slash = strrchr(path, '/');
  if (slash == nullptr) {
    if (size < 2) return false;
    strcpy(dir, ".");
    return true;
  }
  size_t len = static_cast<size_t>(slash - path);
  if (len == 0) len = 1;  // the root directory
  if (len >= size) return false;
  memcpy(dir, path, len);
  dir[len] = '\0';
  return true;
}

// Flushes the directory holding path so that a rename into it survives a
// crash. Best effort: some file systems refuse fsync on directories.
void SyncParentDirectory(const char* path) {
  char dir[PATH_MAX];
  if (!ParentDirectory(path, dir, sizeof dir)) return;
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Creates a new owner-only file under a name made from random bits by
// compose (false when the name does not fit), trying a few names.
template <typename Compose>
FileHandle CreateUnguessable(char* path, int32_t size, Compose compose) {
  if (path == nullptr || size < 1) return kNoFile;
  for (int attempt = 0; attempt < 16; ++attempt) {
    uint64_t bits;
    if (!RandomBytes(&bits, sizeof(bits)) || !compose(bits, path, size)) break;
    FileHandle file = OpenWith(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (file != kNoFile) return file;
    if (errno != EEXIST) break;
  }
  path[0] = '\0';
  return kNoFile;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '/'; }

FileHandle File_OpenRead(const char* path) {
  // Only regular files are read: a directory or a device is no file (nor on
  // Windows), /dev/zero would never end, and without O_NONBLOCK the open of
  // a FIFO would wait for a writer.
  FileHandle file = OpenWith(path, O_RDONLY | O_NONBLOCK, 0);
  if (file == kNoFile) return kNoFile;
  const int fd = static_cast<int>(file);
  struct stat info;
  const int flags = fcntl(fd, F_GETFL);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return kNoFile;
  }
  return file;
}

FileHandle File_Create(const char* path) {
  return OpenWith(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

FileHandle File_CreateNew(const char* path) {
  return OpenWith(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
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
  ssize_t got;
  do {
    got = read(static_cast<int>(file), dst, static_cast<size_t>(n));
  } while (got < 0 && errno == EINTR);
  return got < 0 ? -1 : static_cast<int32_t>(got);
}

int32_t File_Write(FileHandle file, const void* src, int32_t n) {
  if (n <= 0) return 0;
  const char* p = static_cast<const char*>(src);
  size_t left = static_cast<size_t>(n);
  while (left > 0) {
    ssize_t put = write(static_cast<int>(file), p, left);
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (put == 0) return -1;
    p += put;
    left -= static_cast<size_t>(put);
  }
  return n;
}

int32_t File_Seek(FileHandle file, int32_t offset, int16_t origin) {
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : SEEK_END;
  if (origin < 0 || origin > 2) return -1;
  off_t pos = lseek(static_cast<int>(file), offset, whence);
  if (pos < 0 || pos > INT32_MAX) return -1;
  return static_cast<int32_t>(pos);
}

int16_t File_Sync(FileHandle file) {
  return fsync(static_cast<int>(file)) == 0 ? 0 : -1;
}

int16_t File_Close(FileHandle file) {
  // POSIX leaves the descriptor closed even when close reports EINTR.
  return close(static_cast<int>(file)) == 0 ? 0 : -1;
}

bool File_Exists(const char* path) {
  struct stat info;
  if (path == nullptr || stat(path, &info) != 0) return false;
  return !S_ISDIR(info.st_mode);
}

int16_t File_Remove(const char* path) { return unlink(path) == 0 ? 0 : -1; }

// The process's file-creation mask, read without changing it (umask() can
// only be read by setting it, which races with other threads).
mode_t CurrentUmask() {
  FILE* status = fopen("/proc/self/status", "r");
  if (status != nullptr) {
    char line[128];
    while (fgets(line, sizeof line, status) != nullptr) {
      unsigned int mask = 0;
      if (sscanf(line, "Umask: %o", &mask) == 1) {
        fclose(status);
        return static_cast<mode_t>(mask & 0777);
      }
    }
    fclose(status);
  }
  return 022;
}

int16_t File_Replace(const char* from, const char* to) {
  // Temporary files are created owner-only; the file they become keeps the
  // owner, group and mode of the one it replaces where the process may set
  // them (a save by root of a user's file leaves it the user's), or gets
  // the mode a new file would get. The owner first: chown clears set-id bits.
  struct stat target;
  if (stat(to, &target) == 0) {
    // A device or FIFO in the way stays: renaming over it would leave a
    // plain file in its place (as root, even over /dev/null).
    if (!S_ISREG(target.st_mode)) return -1;
    struct stat mine;
    if (stat(from, &mine) == 0 &&
        (mine.st_uid != target.st_uid || mine.st_gid != target.st_gid) &&
        chown(from, target.st_uid, target.st_gid) != 0) {
      // Not allowed to give the file away: keep at least the group (which
      // fails too when we are no member of it; the file is then ours).
      const int kept = chown(from, static_cast<uid_t>(-1), target.st_gid);
      (void)kept;
    }
    chmod(from, target.st_mode & 07777);
  } else {
    chmod(from, 0666 & ~CurrentUmask());
  }
  if (rename(from, to) != 0) return -1;
  SyncParentDirectory(to);
  return 0;
}

int16_t File_GetStamp(const char* path, FileStamp* stamp) {
  struct stat info;
  if (path == nullptr || stat(path, &info) != 0) return -1;
  stamp->modTime = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                   info.st_mtim.tv_nsec;
  stamp->size = static_cast<int64_t>(info.st_size);
  stamp->identity = static_cast<uint64_t>(info.st_ino) ^
                    (static_cast<uint64_t>(info.st_dev) << 40);
  return 0;
}

int16_t File_TempDir(char* dir, int32_t size) {
  const char* base = getenv("TMPDIR");
  if (base == nullptr || base[0] == '\0') base = "/tmp";
  size_t len = strlen(base);
  bool needs_slash = base[len - 1] != '/';
  if (len + (needs_slash ? 1 : 0) + 1 > static_cast<size_t>(size)) return -1;
  memcpy(dir, base, len);
  if (needs_slash) dir[len++] = '/';
  dir[len] = '\0';
  return 0;
}

int16_t File_ResolveLinks(const char* path, char* out, int32_t size) {
  if (path == nullptr || out == nullptr || size < 1) return -1;
  const char* result = path;
  char resolved[PATH_MAX];
  struct stat info;
  // Only a link is resolved: a plain path stays as the caller wrote it.
  if (lstat(path, &info) == 0 && S_ISLNK(info.st_mode) &&
      realpath(path, resolved) != nullptr) {
    result = resolved;
  }
  const size_t len = strlen(result);
  if (len + 1 > static_cast<size_t>(size)) return -1;
  memcpy(out, result, len + 1);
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
  const char* slash = strrchr(target, '/');
  const char* base = slash != nullptr ? slash + 1 : target;
  char dir[PATH_MAX];
  if (!ParentDirectory(target, dir, sizeof dir)) return 0;
  DIR* listing = opendir(dir);
  if (listing == nullptr) return 0;
  int32_t removed = 0;
  while (struct dirent* entry = readdir(listing)) {
    if (!IsTempNameBeside(entry->d_name, base)) continue;
    char full[PATH_MAX];
    if (snprintf(full, sizeof full, "%s/%s", dir, entry->d_name) >=
        static_cast<int>(sizeof full)) {
      continue;
    }
    struct stat info;
    if (lstat(full, &info) == 0 && S_ISREG(info.st_mode) && unlink(full) == 0) {
      ++removed;
    }
  }
  closedir(listing);
  return removed;
}

int16_t File_CheckWritable(const char* path) {
  struct stat info;
  if (path == nullptr || stat(path, &info) != 0) return 0;  // no file yet
  if ((info.st_mode & 0222) == 0) return -1;
  return access(path, W_OK) == 0 ? 0 : -1;
}

FileHandle File_Lock(const char* path, uint32_t timeout_ms) {
  if (path == nullptr || path[0] == '\0') return kNoFile;
  // The directory, not the file: the file is replaced by every save, and a
  // lock on the replaced inode would keep nobody out.
  char dir[PATH_MAX];
  if (!ParentDirectory(path, dir, sizeof dir)) return kNoFile;
  int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return kNoFile;
  // Polled, with growing pauses: flock has no timed wait, and a blocking
  // flock under an alarm would disturb the host's signals.
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  long pause_us = 200;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return static_cast<FileHandle>(fd);
    if (errno != EWOULDBLOCK && errno != EINTR) break;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t waited_ms = (now.tv_sec - start.tv_sec) * 1000 +
                              (now.tv_nsec - start.tv_nsec) / 1000000;
    if (waited_ms >= static_cast<int64_t>(timeout_ms)) break;
    usleep(static_cast<useconds_t>(pause_us));
    if (pause_us < 10000) pause_us *= 2;
  }
  close(fd);
  return kNoFile;
}

void File_Unlock(FileHandle lock) {
  if (lock == kNoFile) return;
  // Closing the descriptor gives the lock up.
  close(static_cast<int>(lock));
}

int64_t File_CoarseClockMs() {
  struct timespec now;
#if defined(CLOCK_MONOTONIC_COARSE)
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace velt
