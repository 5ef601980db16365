// The safe save over the library's file layer (exclusive temporary file,
// flush to disk, atomic replace that keeps the target's permissions).
#include "file_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace velt_tool {
namespace {

// Replaces a file by way of a temporary one in the same directory. WriteFileSafely creates,
// writes, flushes, closes and replaces in that order, and removes the temporary file if a step
// fails. SaveFileSafely puts a test for write access and an optional backup in front of it. The
// FileState functions stand apart: a save does not call them, so comparing the state from before
// with the present one is left to the caller.
std::string DirectoryOf(const std::string& path) {
  size_t slash = path.size();
  while (slash > 0 && !velt::IsPathSeparator(path[slash - 1])) --slash;
  // The separator stays on: "/tmp/a.txt" gives "/tmp/", and a bare "a.txt" gives an empty string.
  return path.substr(0, slash);
}

}  // namespace

bool WriteFileSafely(const std::string& target, const std::string& contents,
                     std::string* error) {
  const std::string dir = DirectoryOf(target);
  char temp[1024];
  const velt::FileHandle file =
      velt::File_CreateTemp(dir.c_str(), temp, sizeof temp);
  if (file == velt::kNoFile) {
    *error = "cannot create a temporary file in " +
             (dir.empty() ? std::string(".") : dir) + ": " +
             std::strerror(errno);
    return false;
  }
  bool ok = true;
  size_t done = 0;
  while (ok && done < contents.size()) {
    // Pieces of at most 1 MiB keep the length within the int32_t that File_Write takes. A short
    // write counts as a failure, and empty contents skip the loop and give an empty file.
    const size_t chunk = std::min<size_t>(contents.size() - done, 1 << 20);
    ok = velt::File_Write(file, contents.data() + done,
                          static_cast<int32_t>(chunk)) ==
         static_cast<int32_t>(chunk);
    done += chunk;
  }
  if (!ok) *error = std::string("cannot write: ") + std::strerror(errno);
  // The data must be on disk before the name points to it, or a crash could leave the target with
  // missing contents.
  if (ok && velt::File_Sync(file) != 0) {
    *error = std::string("cannot flush to disk: ") + std::strerror(errno);
    ok = false;
  }
  // The file is closed on every path, but a failure here is reported only if nothing failed
  // earlier, so the first error is the one kept.
  if (velt::File_Close(file) != 0 && ok) {
    *error = std::string("cannot close: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && velt::File_Replace(temp, target.c_str()) != 0) {
    *error = "cannot replace " + target + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) velt::File_Remove(temp);
  return ok;
}

// When the stamp cannot be read the result keeps its defaults, with known false.
FileState ReadFileState(const std::string& path) {
  FileState state;
  velt::FileStamp stamp;
  if (velt::File_GetStamp(path.c_str(), &stamp) != 0) return state;
  state.known = true;
  state.modTime = stamp.modTime;
  state.size = stamp.size;
  state.identity = stamp.identity;
  return state;
}

// Two unknown states compare equal, so a caller that cares whether the file exists looks at known
// as well.
bool SameFileState(const FileState& a, const FileState& b) {
  return a.known == b.known && a.modTime == b.modTime && a.size == b.size &&
         a.identity == b.identity;
}

bool SaveFileSafely(const std::string& path, const std::string& contents,
                    const std::string& original, bool backup,
                    std::string* error) {
  // IsWritableFile clears errno before it tries, so the value is its own; EACCES stands in when it
  // fails without setting one.
  if (!IsWritableFile(path)) {
    *error = path + ": " + std::strerror(errno != 0 ? errno : EACCES);
    return false;
  }
  if (backup) {
    std::string backup_error;
    // The backup comes first, so if it fails the file itself has not been touched. An earlier .bak
    // is replaced.
    if (!WriteFileSafely(path + ".bak", original, &backup_error)) {
      *error = "backup " + path + ".bak not written (" + backup_error + "); " +
               path + " left as it was";
      return false;
    }
  }
  std::string write_error;
  if (!WriteFileSafely(path, contents, &write_error)) {
    *error = path + " left as it was: " + write_error;
    return false;
  }
  return true;
}

// Needed because replacing a file by name does not depend on the file's own write permission. A
// missing file fails too, as this mode never creates one.
bool IsWritableFile(const std::string& path) {
  errno = 0;
  // "r+" opens for writing without truncating; nothing is written.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  if (file == nullptr) return false;
  std::fclose(file);
  return velt::File_Exists(path.c_str());
}

}  // namespace velt_tool
