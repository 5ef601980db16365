// Invariant: any byte string opened as a text lexicon either opens or is
// refused with a negative code, without reading or writing outside a buffer;
// an opened one lists, finds, takes a change and saves, and the saved file
// opens again holding that change.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lexicon/buf_file.h"
#include "lexicon/text_lexicon.h"
#include "velt.h"

namespace {

using velt::FileHandle;
using velt::FileStamp;

// Files kept in memory, so that runs touch no disk and stay fast.
struct MemFile {
  std::string data;
  // Taken from g_clock at each create and write, so two writes that leave the same length still
  // give different stamps.
  int64_t version = 0;
};

// An open file is tied to its data by name, not by pointer. Once that name is removed or renamed
// away, reads, writes and seeks through the handle return -1.
struct MemHandle {
  std::string name;
  int32_t pos = 0;
  bool open = false;
};

std::map<std::string, MemFile> g_files;
// A handle is its index here plus one. Slots are not reused within a run, so a closed handle stays
// recognisable as closed.
std::vector<MemHandle> g_handles;
int64_t g_clock = 0;
int g_temp_count = 0;

FileHandle OpenHandle(const char* path) {
  g_handles.push_back({path, 0, true});
  return static_cast<FileHandle>(g_handles.size());
}

// The pointer goes stale when OpenHandle grows the vector, so use it before opening another file.
MemHandle* Handle(FileHandle file) {
  if (file < 1 || file > static_cast<FileHandle>(g_handles.size())) {
    return nullptr;
  }
  MemHandle* h = &g_handles[static_cast<size_t>(file - 1)];
  return h->open ? h : nullptr;
}

FileHandle MemOpenRead(const char* path) {
  return g_files.count(path) != 0 ? OpenHandle(path) : velt::kNoFile;
}

FileHandle MemCreate(const char* path) {
  g_files[path] = MemFile{"", ++g_clock};
  return OpenHandle(path);
}

FileHandle MemCreateNew(const char* path) {
  return g_files.count(path) != 0 ? velt::kNoFile : MemCreate(path);
}

// The dir argument is only a prefix: "/tmp/" gives "/tmp/~tmp1", and a target file's path gives a
// name beside that file. The counter goes on across runs, so names do not repeat. A name that does
// not fit the buffer creates nothing.
FileHandle MemCreateTemp(const char* dir, char* path, int32_t size) {
  int n = std::snprintf(path, static_cast<size_t>(size), "%s~tmp%d", dir,
                        ++g_temp_count);
  if (n < 0 || n >= size) return velt::kNoFile;
  return MemCreateNew(path);
}

int32_t MemRead(FileHandle file, void* dst, int32_t n) {
  MemHandle* h = Handle(file);
  if (h == nullptr || g_files.count(h->name) == 0) return -1;
  const std::string& data = g_files[h->name].data;
  int32_t left = static_cast<int32_t>(data.size()) - h->pos;
  // Reads stop at the end of the data: with 10 bytes, position 8 and n of 4, two bytes are copied
  // and 2 is returned. At the end the result is 0, not an error.
  int32_t take = left < n ? (left > 0 ? left : 0) : n;
  std::memcpy(dst, data.data() + h->pos, static_cast<size_t>(take));
  h->pos += take;
  return take;
}

int32_t MemWrite(FileHandle file, const void* src, int32_t n) {
  MemHandle* h = Handle(file);
  if (h == nullptr || g_files.count(h->name) == 0) return -1;
  MemFile& f = g_files[h->name];
  // A seek may have gone past the end; the gap is filled with zero bytes, since replace throws
  // when its position lies beyond the string.
  if (f.data.size() < static_cast<size_t>(h->pos)) {
    f.data.resize(static_cast<size_t>(h->pos));
  }
  // Overwrites what is there and appends the rest, as replace cuts its count at the string's end:
  // 4 bytes written at position 8 of 10 leave 12.
  f.data.replace(static_cast<size_t>(h->pos), static_cast<size_t>(n),
                 static_cast<const char*>(src), static_cast<size_t>(n));
  h->pos += n;
  f.version = ++g_clock;
  return n;
}

int32_t MemSeek(FileHandle file, int32_t offset, int16_t origin) {
  MemHandle* h = Handle(file);
  if (h == nullptr || g_files.count(h->name) == 0) return -1;
  // Origin 0 counts from the start, 1 from the current position and any other value from the end.
  // The sum is made in 64 bits so that it cannot overflow before the range check, and a refused
  // seek leaves the position alone.
  int64_t base = origin == 0 ? 0
                 : origin == 1
                     ? h->pos
                     : static_cast<int64_t>(g_files[h->name].data.size());
  int64_t pos = base + offset;
  if (pos < 0 || pos > INT32_MAX) return -1;
  h->pos = static_cast<int32_t>(pos);
  return h->pos;
}

int16_t MemSync(FileHandle file) { return Handle(file) != nullptr ? 0 : -1; }

int16_t MemClose(FileHandle file) {
  MemHandle* h = Handle(file);
  if (h == nullptr) std::abort();  // closed twice, or never opened
  h->open = false;
  return 0;
}

bool MemExists(const char* path) { return g_files.count(path) != 0; }

int16_t MemRemove(const char* path) {
  return g_files.erase(path) != 0 ? 0 : -1;
}

int16_t MemReplace(const char* from, const char* to) {
  auto it = g_files.find(from);
  if (it == g_files.end()) return -1;
  // Copied out before the erase, which ends the iterator's life. The version moves along with the
  // data, so the target then shows the stamp of the file that replaced it.
  MemFile moved = it->second;
  g_files.erase(it);
  g_files[to] = moved;
  return 0;
}

int16_t MemGetStamp(const char* path, FileStamp* stamp) {
  auto it = g_files.find(path);
  if (it == g_files.end()) return -1;
  *stamp = {it->second.version, static_cast<int64_t>(it->second.data.size()),
            0};
  return 0;
}

int16_t MemTempDir(char* dir, int32_t size) {
  // snprintf returns the length the whole text needs, so a result below size means it was not cut.
  return std::snprintf(dir, static_cast<size_t>(size), "/tmp/") < size ? 0 : -1;
}

FileHandle MemCreateTempBeside(const char* target, char* path, int32_t size) {
  return MemCreateTemp(target, path, size);
}

// There is nothing to clean up, because g_files is emptied at the start of each run.
int32_t MemRemoveStaleTemps(const char*) { return 0; }

int16_t MemResolveLinks(const char* path, char* out, int32_t size) {
  return std::snprintf(out, static_cast<size_t>(size), "%s", path) < size ? 0
                                                                          : -1;
}

int16_t MemCheckWritable(const char*) { return 0; }

// One process: the lock is always had.
FileHandle MemLock(const char*, uint32_t) { return 1; }
// Must do nothing: the 1 that MemLock returns is not an entry of g_handles and may equal the
// number of a file that is open.
void MemUnlock(FileHandle) {}

// Filled by position, so the order here must follow the members of FileLayer.
const velt::FileLayer kMemoryLayer = {
    MemOpenRead,
    MemCreate,
    MemCreateNew,
    MemCreateTemp,
    MemRead,
    MemWrite,
    MemSeek,
    MemSync,
    MemClose,
    MemExists,
    MemRemove,
    MemReplace,
    MemGetStamp,
    MemTempDir,
    MemCreateTempBeside,
    MemRemoveStaleTemps,
    MemResolveLinks,
    MemCheckWritable,
    MemLock,
    MemUnlock,
};

constexpr char kName[] = "/mem/fuzz.tlx";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velt;
  SetFileLayer(&kMemoryLayer);
  // Both are emptied so that an input's result does not depend on the inputs run before it.
  g_files.clear();
  g_handles.clear();
  g_files[kName] =
      MemFile{std::string(reinterpret_cast<const char*>(data), size), 1};

  TextLex* lex = nullptr;
  int16_t rc = TextLex_Open(kName, &lex);
  if (rc != 0) {
    // A refusal has to give a negative code and leave the lexicon pointer null; a positive code
    // counts as a failure too.
    if (rc >= 0 || lex != nullptr) std::abort();
    SetFileLayer(nullptr);
    return 0;
  }
  int32_t list_size = kTextLexOps.list_size(lex);
  std::vector<char> list(static_cast<size_t>(list_size));
  // The buffer has exactly the size the lexicon asked for, so a list_size that is too small shows
  // up as a write past the vector under a sanitizer.
  if (kTextLexOps.get_words(lex, list.data(), list_size) !=
      TempLex_Count(lex->entries)) {
    std::abort();
  }
  char other[kWordSize];
  // Each listed word must be found by an exact look-up. Only the first eight are tried, which
  // bounds the time spent on large inputs.
  for (int32_t i = 0; i < TempLex_Count(lex->entries) && i < 8; ++i) {
    const char* word = TempLex_Entry(lex->entries, i)->word;
    if (kTextLexOps.find(lex, word, true, other, sizeof(other)) < 0) {
      std::abort();
    }
  }
  const bool had_entries = TempLex_Count(lex->entries) > 0;
  // Copied before the add changes the entries, so that the delete below still has the word that
  // came first in the input.
  std::string first =
      had_entries ? TempLex_Entry(lex->entries, 0)->word : std::string();
  if (kTextLexOps.add(lex, "fuzz", kActionAutoChange, "zz") != 0) std::abort();
  // When the first word is "fuzz" itself the delete is skipped, since it could take away the entry
  // whose survival is checked after reopening.
  if (had_entries && first != "fuzz" &&
      kTextLexOps.del(lex, first.c_str()) != 0) {
    std::abort();
  }
  kTextLexOps.close(lex);

  // What was saved must open again and keep the change (the file may hold
  // other "fuzz" entries too).
  if (TextLex_Open(kName, &lex) != 0) std::abort();
  bool kept = false;
  for (int32_t i = 0; i < TempLex_Count(lex->entries); ++i) {
    const LexEntry* e = TempLex_Entry(lex->entries, i);
    // Word, action and other word must all match in one entry; an entry for "fuzz" that came with
    // the input does not count unless it equals the added one.
    kept = kept || (std::strcmp(e->word, "fuzz") == 0 &&
                    e->action == kActionAutoChange &&
                    std::strcmp(e->otherWord, "zz") == 0);
  }
  if (!kept) std::abort();
  kTextLexOps.close(lex);
  SetFileLayer(nullptr);
  return 0;
}
