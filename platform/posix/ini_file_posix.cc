// INI files on POSIX, read and written the way users know from the Windows
// private-profile functions. A write edits one line of the text (or adds
// one), keeps every other byte, and replaces the whole file atomically while
// it holds a lock file beside it, so that concurrent writers lose nothing.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace velt {
namespace {

// A larger file counts as damaged (reads give the default, writes refuse),
// so that a hostile file cannot make a read take unbounded memory, and no
// write makes a file that later reads would refuse.
constexpr size_t kMaxFileSize = 4u << 20;
// How long a writer waits for another writer of the same file.
constexpr int64_t kLockWaitNanos = 5'000'000'000;
constexpr int kMaxLinkHops = 40;  // as the kernel's own limit for a path
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// Appended to the INI file's own name; the lock file is never removed (a
// writer may be waiting on it) and is empty.
constexpr char kLockSuffix[] = ".lock";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// ASCII letters only: the other bytes of Windows-1252 names match as they are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool Contains(std::string_view s, std::string_view bytes) {
  return s.find_first_of(bytes) != std::string_view::npos;
}

enum class Load { kLoaded, kMissing, kUnusable };

// Reads the whole file. kMissing only when nothing is there (a new file may
// go there); a directory, device, FIFO, unreadable, oversized or NUL-holding
// file is kUnusable, and a write must not replace it.
Load LoadFile(const char* path, std::string* text) {
  text->clear();
  // File_OpenRead opens regular files only, and never waits on a FIFO.
  FileHandle file = File_OpenRead(path);
  if (file == kNoFile) {
    struct stat info;
    const bool missing = lstat(path, &info) != 0 && errno == ENOENT;
    return missing ? Load::kMissing : Load::kUnusable;
  }
  // The size is a hint for the buffer only: the file may grow while read.
  struct stat info;
  size_t chunk = 4096;
  if (fstat(static_cast<int>(file), &info) == 0 && info.st_size >= 0) {
    const size_t hint = static_cast<size_t>(info.st_size);
    chunk = (hint < kMaxFileSize ? hint : kMaxFileSize) + 1;
  }
  bool ok = true;
  for (;;) {
    const size_t old_size = text->size();
    if (old_size > kMaxFileSize) {
      ok = false;
      break;
    }
    text->resize(old_size + chunk);
    const int32_t got =
        File_Read(file, text->data() + old_size, static_cast<int32_t>(chunk));
    text->resize(old_size + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got <= 0) {
      ok = got == 0;
      break;
    }
    chunk = 4096;
  }
  File_Close(file);
  if (!ok || std::memchr(text->data(), '\0', text->size()) != nullptr) {
    text->clear();
    return Load::kUnusable;
  }
  return Load::kLoaded;
}

// One line of the text: content [begin, end), its line end [end, next).
// Only LF ends a line; a CR before it belongs to the line end.
struct Line {
  size_t begin = 0;
  size_t end = 0;
  size_t next = 0;
};

bool NextLine(std::string_view text, size_t pos, Line* line) {
  if (pos >= text.size()) return false;
  const size_t lf = text.find('\n', pos);
  line->begin = pos;
  if (lf == std::string_view::npos) {
    line->end = line->next = text.size();
  } else {
    line->next = lf + 1;
    line->end = lf > pos && text[lf - 1] == '\r' ? lf - 1 : lf;
  }
  return true;
}

enum class LineKind { kBlank, kComment, kSection, kKey, kOther };

struct LineInfo {
  LineKind kind = LineKind::kOther;
  std::string_view name;   // kSection, kKey: trimmed
  size_t value_begin = 0;  // kKey: offset of the value, past the blanks
  std::string_view value;  // kKey: trimmed, one pair of quotes removed
};

LineInfo ParseLine(std::string_view text, const Line& line) {
  size_t begin = line.begin;
  if (begin == 0 && text.substr(0, line.end).starts_with(kUtf8Bom)) {
    begin = kUtf8Bom.size();
  }
  const std::string_view content = text.substr(begin, line.end - begin);
  const std::string_view trimmed = Trim(content);
  LineInfo info;
  if (trimmed.empty()) {
    info.kind = LineKind::kBlank;
  } else if (trimmed[0] == ';' || trimmed[0] == '#') {
    info.kind = LineKind::kComment;
  } else if (trimmed[0] == '[') {
    // What follows the ']' is ignored; a '[' without one is no header.
    const size_t close = trimmed.find(']');
    if (close != std::string_view::npos) {
      info.kind = LineKind::kSection;
      info.name = Trim(trimmed.substr(1, close - 1));
    }
  } else if (const size_t eq = content.find('=');
             eq != std::string_view::npos) {
    info.name = Trim(content.substr(0, eq));
    if (!info.name.empty()) {
      info.kind = LineKind::kKey;
      size_t v = eq + 1;
      while (v < content.size() && IsBlank(content[v])) ++v;
      info.value_begin = begin + v;
      std::string_view value = Trim(content.substr(v));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
      }
      info.value = value;
    }
  }
  return info;
}

struct Lookup {
  bool section_found = false;
  Line last_filled;  // the section's last line that is not blank
  bool key_found = false;
  Line key_line;
  LineInfo key;
};

// Only the first section of the name counts, and in it the first key.
Lookup Find(std::string_view text, std::string_view section,
            std::string_view key) {
  Lookup found;
  Line line;
  for (size_t pos = 0; NextLine(text, pos, &line); pos = line.next) {
    const LineInfo info = ParseLine(text, line);
    if (info.kind == LineKind::kSection) {
      if (found.section_found) break;
      if (SameName(info.name, section)) {
        found.section_found = true;
        found.last_filled = line;
      }
      continue;
    }
    if (!found.section_found) continue;
    if (info.kind != LineKind::kBlank) found.last_filled = line;
    if (info.kind == LineKind::kKey && SameName(info.name, key)) {
      found.key_found = true;
      found.key_line = line;
      found.key = info;
      break;
    }
  }
  return found;
}

// A value with blanks at either end, or wrapped in quotes itself, is quoted
// so that a read (which trims and unquotes) gives back exactly the value.
std::string EncodeValue(std::string_view value) {
  const bool quote =
      !value.empty() &&
      (IsBlank(value.front()) || IsBlank(value.back()) ||
       (value.size() >= 2 && value.front() == '"' && value.back() == '"'));
  std::string encoded;
  if (quote) encoded += '"';
  encoded += value;
  if (quote) encoded += '"';
  return encoded;
}

// The file's own line end: that of its first line, LF for a new file.
std::string_view LineEndOf(std::string_view text) {
  const size_t lf = text.find('\n');
  return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n"
                                                                        : "\n";
}

// The text with key set to value; false when it already holds the value.
bool Edit(std::string_view text, std::string_view section, std::string_view key,
          std::string_view value, std::string* out) {
  const Lookup found = Find(text, section, key);
  if (found.key_found && found.key.value == value) return false;
  const std::string_view eol = LineEndOf(text);
  const std::string encoded = EncodeValue(value);
  out->clear();
  if (found.key_found) {
    // The key keeps its spelling and the blanks around its '='.
    out->append(text.substr(0, found.key.value_begin));
    out->append(encoded);
    out->append(text.substr(found.key_line.end));
    return true;
  }
  std::string entry;
  entry.append(key).append("=").append(encoded).append(eol);
  if (found.section_found) {
    // After the section's last line that is not blank, so that the blank
    // lines before the next section stay where they are.
    const Line& last = found.last_filled;
    out->append(text.substr(0, last.next));
    if (last.next == last.end) out->append(eol);  // the file's unended end
    out->append(entry);
    out->append(text.substr(last.next));
    return true;
  }
  out->append(text);
  if (!text.empty() && text.back() != '\n') out->append(eol);
  out->append("[").append(section).append("]").append(eol).append(entry);
  return true;
}

// Follows a chain of symbolic links to the file they name (which may not
// exist yet), so that a write replaces the link's target and keeps the link.
bool ResolveLinks(const char* file, std::string* target) {
  std::string path = file;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = path;
      return true;
    }
    char link[4096];
    const ssize_t n = readlink(path.c_str(), link, sizeof link);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return false;
    std::string next(link, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) {
      next.insert(0, path, 0, slash + 1);
    }
    path = next;
  }
  return false;  // a loop of links
}

// "" for the current directory.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// mkdir -p with mode 0755 (less the umask), as a user's configuration
// directory is usually made.
bool MakeDirectories(const std::string& dir) {
  if (dir.empty() || IsDirectory(dir)) return true;
  for (size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
    const std::string part = dir.substr(0, end);
    if (!IsDirectory(part) && mkdir(part.c_str(), 0755) != 0 &&
        !(errno == EEXIST && IsDirectory(part))) {
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

int64_t MonotonicNanos() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// An exclusive flock on the lock file while the object lives. flock, not
// fcntl: fcntl locks belong to the process, so two threads would both get
// one. A lock on the INI file itself would not do: the rename replaces it.
class WriterLock {
 public:
  WriterLock() = default;
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }

  bool Acquire(const std::string& path) {
    // Read-only suffices for flock; O_NOFOLLOW and the check for a regular
    // file keep a planted link or FIFO from redirecting or stalling us.
    do {
      fd_ =
          open(path.c_str(),
               O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    } while (fd_ < 0 && errno == EINTR);
    struct stat info;
    if (fd_ < 0 || fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
      return false;
    }
    // Polled, because a blocking flock has no time limit; short naps keep a
    // waiter from missing the brief moments when the lock is free.
    const int64_t deadline = MonotonicNanos() + kLockWaitNanos;
    int64_t nap = 50'000;
    for (;;) {
      if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
      if (errno != EWOULDBLOCK && errno != EINTR) return false;
      if (MonotonicNanos() >= deadline) return false;
      const struct timespec pause = {0, static_cast<long>(nap)};
      nanosleep(&pause, nullptr);
      nap = nap * 2 > 2'000'000 ? 2'000'000 : nap * 2;
    }
  }

 private:
  int fd_ = -1;
};

// Writes text to a new file in dir and renames it over target: a crash
// leaves the old file or the new one, and at worst a stray temporary file.
bool ReplaceFile(const std::string& target, const std::string& dir,
                 const std::string& text) {
  std::vector<char> temp(dir.size() + 64);
  FileHandle file = File_CreateTemp(dir.c_str(), temp.data(),
                                    static_cast<int32_t>(temp.size()));
  if (file == kNoFile) return false;
  const int32_t size = static_cast<int32_t>(text.size());
  bool ok = File_Write(file, text.data(), size) == size;
  ok = ok && File_Sync(file) == 0;
  ok = File_Close(file) == 0 && ok;
  // File_Replace gives the new file the old one's permission bits (0666
  // less the umask for a new one) and flushes the directory.
  if (ok && File_Replace(temp.data(), target.c_str()) == 0) return true;
  File_Remove(temp.data());
  return false;
}

}  // namespace

int32_t Ini_ReadString(const char* file, const char* section, const char* key,
                       const char* default_value, char* out, int32_t size) {
  if (out == nullptr || size < 1) return 0;
  std::string_view value = default_value != nullptr ? default_value : "";
  std::string text;
  if (file != nullptr && section != nullptr && key != nullptr &&
      LoadFile(file, &text) == Load::kLoaded) {
    const Lookup found = Find(text, Trim(section), Trim(key));
    if (found.key_found) value = found.key.value;
  }
  const size_t n = value.size() < static_cast<size_t>(size - 1)
                       ? value.size()
                       : static_cast<size_t>(size - 1);
  std::memmove(out, value.data(), n);  // the default may live in out
  out[n] = '\0';
  return static_cast<int32_t>(n);
}

bool Ini_WriteString(const char* file, const char* section, const char* key,
                     const char* value) {
  if (file == nullptr || file[0] == '\0' || section == nullptr ||
      key == nullptr || value == nullptr) {
    return false;
  }
  // What a later read could not give back is refused: line breaks anywhere,
  // a ']' in a section name, and keys that would read as something else.
  const std::string_view section_name = Trim(section);
  const std::string_view key_name = Trim(key);
  if (Contains(section, "\r\n]") || Contains(key, "\r\n=") ||
      Contains(value, "\r\n") || key_name.empty() || key_name[0] == ';' ||
      key_name[0] == '#' || key_name[0] == '[') {
    return false;
  }

  std::string target;
  if (!ResolveLinks(file, &target)) return false;
  const std::string dir = DirectoryOf(target);
  if (!MakeDirectories(dir)) return false;
  WriterLock lock;
  if (!lock.Acquire(target + kLockSuffix)) return false;

  std::string text;
  if (LoadFile(target.c_str(), &text) == Load::kUnusable) return false;
  std::string updated;
  if (!Edit(text, section_name, key_name, value, &updated)) return true;
  if (updated.size() > kMaxFileSize) return false;
  return ReplaceFile(target, dir, updated);
}

}  // namespace velt
