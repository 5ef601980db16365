// Test fixtures for file code: a scratch directory, file helpers, and a
// FileLayer that passes every call to the platform but can cut writes and
// reads short or fail the flush to disk, the replace or temporary files.
#ifndef VELT_LEXICON_FILE_TEST_FIXTURES_H_
#define VELT_LEXICON_FILE_TEST_FIXTURES_H_

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "lexicon/buf_file.h"

namespace velt {

struct Damage {
  int64_t writeBudget = -1;  // bytes written before writes fail; -1: never
  int64_t readBudget = -1;   // bytes read before reads fail; -1: never
  bool failSync = false;
  bool failReplace = false;
  std::string refuseTempIn;  // temporary files cannot be made in places
                             // with this prefix ("" refuses none)
  int writeCalls = 0;        // counters, for checks
  int replaceCalls = 0;
};

inline Damage g_damage;

inline int32_t DamagingWrite(FileHandle file, const void* src, int32_t n) {
  ++g_damage.writeCalls;
  if (g_damage.writeBudget < 0) return File_Write(file, src, n);
  int32_t allowed =
      g_damage.writeBudget < n ? static_cast<int32_t>(g_damage.writeBudget) : n;
  if (allowed > 0) File_Write(file, src, allowed);  // the torn part lands
  g_damage.writeBudget -= allowed;
  return allowed == n ? n : -1;
}

inline int32_t DamagingRead(FileHandle file, void* dst, int32_t n) {
  if (g_damage.readBudget < 0) return File_Read(file, dst, n);
  if (g_damage.readBudget == 0) return -1;
  int32_t allowed =
      g_damage.readBudget < n ? static_cast<int32_t>(g_damage.readBudget) : n;
  int32_t got = File_Read(file, dst, allowed);
  if (got > 0) g_damage.readBudget -= got;
  return got;
}

inline int16_t DamagingSync(FileHandle file) {
  return g_damage.failSync ? -1 : File_Sync(file);
}

inline int16_t DamagingReplace(const char* from, const char* to) {
  ++g_damage.replaceCalls;
  return g_damage.failReplace ? -1 : File_Replace(from, to);
}

inline FileHandle DamagingCreateTemp(const char* dir, char* path,
                                     int32_t size) {
  const std::string& refused = g_damage.refuseTempIn;
  if (!refused.empty() &&
      std::strncmp(dir, refused.c_str(), refused.size()) == 0) {
    return kNoFile;
  }
  return File_CreateTemp(dir, path, size);
}

inline FileHandle DamagingCreateTempBeside(const char* target, char* path,
                                           int32_t size) {
  const std::string& refused = g_damage.refuseTempIn;
  if (!refused.empty() &&
      std::strncmp(target, refused.c_str(), refused.size()) == 0) {
    return kNoFile;
  }
  return File_CreateTempBeside(target, path, size);
}

inline const FileLayer kDamagingFileLayer = {
    File_OpenRead,
    File_Create,
    File_CreateNew,
    DamagingCreateTemp,
    DamagingRead,
    DamagingWrite,
    File_Seek,
    DamagingSync,
    File_Close,
    File_Exists,
    File_Remove,
    DamagingReplace,
    File_GetStamp,
    File_TempDir,
    DamagingCreateTempBeside,
    File_RemoveStaleTemps,
    File_ResolveLinks,
    File_CheckWritable,
    File_Lock,
    File_Unlock,
};

// Installs the damaging layer, undamaged, for the lifetime of the object.
class DamagingFileLayer {
 public:
  DamagingFileLayer() {
    g_damage = Damage{};
    SetFileLayer(&kDamagingFileLayer);
  }
  ~DamagingFileLayer() {
    SetFileLayer(nullptr);
    g_damage = Damage{};
  }
  DamagingFileLayer(const DamagingFileLayer&) = delete;
  DamagingFileLayer& operator=(const DamagingFileLayer&) = delete;
  Damage& damage() { return g_damage; }
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("velt-test-" + std::to_string(random()) + "-" +
             std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string dir() const { return path_.string(); }
  std::string Path(const std::string& name) const {
    return (path_ / name).string();
  }
  // How many files the directory holds, for checks that nothing was left.
  // The lock file that Windows keeps beside a dictionary ("<name>.lock")
  // is meant to stay and is not counted.
  int FileCount() const {
    int n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0) {
        continue;
      }
      ++n;
    }
    return n;
  }

 private:
  std::filesystem::path path_;
};

// Sets (or with null, unsets) an environment variable for the test's
// process, restoring the old value when the object goes.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(had_ ? old_.c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Set(const char* value) {
#if defined(_WIN32)
    _putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
    if (value != nullptr) {
      setenv(name_.c_str(), value, 1);
    } else {
      unsetenv(name_.c_str());
    }
#endif
  }
  std::string name_;
  std::string old_;
  bool had_ = false;
};

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

}  // namespace velt

#endif  // VELT_LEXICON_FILE_TEST_FIXTURES_H_
