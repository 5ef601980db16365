// Writing a checked file back: into a temporary file beside it, flushed to
// disk, then put in its place in one step, so that a failure or a signal at
// any moment leaves either the old file or the new one, never a mix.
#ifndef VELT_TOOLS_FILE_WRITER_H_
#define VELT_TOOLS_FILE_WRITER_H_

#include <cstdint>
#include <string>

namespace velt_tool {

// What tells one state of a file from another (modification time, size and
// identity); two that differ mean someone changed or replaced the file.
struct FileState {
  bool known = false;
  int64_t modTime = 0;
  int64_t size = 0;
  uint64_t identity = 0;
};

FileState ReadFileState(const std::string& path);
bool SameFileState(const FileState& a, const FileState& b);

// Replaces path with contents; the file keeps its permission bits. With
// backup, path + ".bak" first receives original (the bytes as they were
// read), the same safe way. False with *error set (the file is then as it
// was); a temporary file is never left behind.
bool SaveFileSafely(const std::string& path, const std::string& contents,
                    const std::string& original, bool backup,
                    std::string* error);

// Creates path, or replaces it keeping its permission bits, with contents,
// the same safe way. False with *error set (path is then as it was).
bool WriteFileSafely(const std::string& path, const std::string& contents,
                     std::string* error);

// True when path can be opened for writing in place (it exists, is a file,
// and the user may change it); the replace itself would not ask.
bool IsWritableFile(const std::string& path);

}  // namespace velt_tool

#endif  // VELT_TOOLS_FILE_WRITER_H_
