// BufFile: reads and writes through one 1024-byte buffer. Every platform call
// goes through the active FileLayer, so a test layer sees (and can fail) each
// of them.
#include "lexicon/buf_file.h"

#include <atomic>
#include <cstring>
#include <new>

namespace velt {

// Gives the lexicon code buffered file access over a replaceable table of platform calls. A
// BufFile keeps one mode for life: reads drain the buffer and Refill it once used up, while writes
// collect in it until SendWaiting passes them on, when it is full or on a flush, seek or close.
// bufferPos plus the mode's own counter is the logical position, and BufFile_Seek moves the handle
// back to it before moving on. Nothing here clears failed, so one failed transfer ends all later
// ones. The entries below are positional and must keep the order in which FileLayer declares its
// members.
const FileLayer kPlatformFileLayer = {
    File_OpenRead,
    File_Create,
    File_CreateNew,
    File_CreateTemp,
    File_Read,
    File_Write,
    File_Seek,
    File_Sync,
    File_Close,
    File_Exists,
    File_Remove,
    File_Replace,
    File_GetStamp,
    File_TempDir,
    File_CreateTempBeside,
    File_RemoveStaleTemps,
    File_ResolveLinks,
    File_CheckWritable,
    File_Lock,
    File_Unlock,
};

namespace {

std::atomic<const FileLayer*> g_layer{&kPlatformFileLayer};

// Takes over the handle: it ends up owned by the returned object or closed here. kNoFile passes
// through as null, so callers can hand in the layer's result unchecked.
BufFile* Wrap(FileHandle handle, int16_t mode) {
  if (handle == kNoFile) return nullptr;
  BufFile* file = new (std::nothrow) BufFile{};
  char* buffer = new (std::nothrow) char[kBufFileSize];
  if (file == nullptr || buffer == nullptr) {
    delete file;
    delete[] buffer;
    ActiveFileLayer().close(handle);
    return nullptr;
  }
  file->handle = handle;
  file->mode = mode;
  file->buffer = buffer;
  file->capacity = kBufFileSize;
  return file;
}

// Reading: replaces the used-up buffer with the next bytes of the file.
// False at end of file or on a failure.
bool Refill(BufFile* file) {
  // Adds the old block's length before count is cleared, so bufferPos stays the position of
  // buffer[0]. After a first full block it goes from 0 to 1024 while index drops from 1024 to 0.
  file->bufferPos += file->count;
  file->count = 0;
  file->index = 0;
  if (file->failed) return false;
  int32_t got =
      ActiveFileLayer().read(file->handle, file->buffer, file->capacity);
  if (got < 0) {
    file->failed = true;
    return false;
  }
  file->count = got;
  return got > 0;
}

// Writing: sends the waiting bytes. A short write drops them and marks the
// file failed, so that later writes report failure too.
bool SendWaiting(BufFile* file) {
  // An empty buffer still reports an earlier failure; this is how BufFile_Flush returns -1 after
  // BufFile_Write has already dropped the bytes.
  if (file->count == 0) return !file->failed;
  int32_t waiting = file->count;
  file->count = 0;
  if (file->failed) return false;
  if (ActiveFileLayer().write(file->handle, file->buffer, waiting) != waiting) {
    file->failed = true;
    return false;
  }
  file->bufferPos += waiting;
  return true;
}

}  // namespace

const FileLayer& ActiveFileLayer() {
  // Acquire pairs with the release in SetFileLayer, so a thread that sees a new pointer also sees
  // the table filled in behind it.
  return *g_layer.load(std::memory_order_acquire);
}

void SetFileLayer(const FileLayer* layer) {
  g_layer.store(layer != nullptr ? layer : &kPlatformFileLayer,
                std::memory_order_release);
}

BufFile* BufFile_Open(const char* name, int16_t mode) {
  if (name == nullptr) return nullptr;
  const FileLayer& layer = ActiveFileLayer();
  if (mode == kBufFileRead) return Wrap(layer.openRead(name), mode);
  if (mode == kBufFileWrite) return Wrap(layer.create(name), mode);
  return nullptr;
}

BufFile* BufFile_CreateTemp(const char* dir, char* name, int32_t size) {
  if (dir == nullptr || name == nullptr || size < 1) return nullptr;
  // Emptied first so that the check below can tell whether the layer wrote a name. Otherwise
  // leftover text of the caller could be taken for a path and removed.
  name[0] = '\0';
  BufFile* file =
      Wrap(ActiveFileLayer().createTemp(dir, name, size), kBufFileWrite);
  if (file == nullptr && name[0] != '\0') {
    ActiveFileLayer().remove(name);  // created, but no memory for the object
    name[0] = '\0';
  }
  return file;
}

BufFile* BufFile_CreateTempBeside(const char* target, char* name,
                                  int32_t size) {
  if (target == nullptr || name == nullptr || size < 1) return nullptr;
  name[0] = '\0';
  BufFile* file = Wrap(ActiveFileLayer().createTempBeside(target, name, size),
                       kBufFileWrite);
  if (file == nullptr && name[0] != '\0') {
    ActiveFileLayer().remove(name);  // created, but no memory for the object
    name[0] = '\0';
  }
  return file;
}

int16_t BufFile_Close(BufFile* file) {
  if (file == nullptr) return 0;
  if (file->mode == kBufFileWrite) SendWaiting(file);
  ActiveFileLayer().close(file->handle);
  delete[] file->buffer;
  delete file;
  return 0;
}

int16_t BufFile_Flush(BufFile* file) {
  if (file->mode != kBufFileWrite) return file->failed ? -1 : 0;
  if (!SendWaiting(file)) return -1;
  if (ActiveFileLayer().sync(file->handle) != 0) {
    file->failed = true;
    return -1;
  }
  return 0;
}

int32_t BufFile_Tell(const BufFile* file) {
  return file->bufferPos +
         (file->mode == kBufFileWrite ? file->count : file->index);
}

int32_t BufFile_Read(BufFile* file, void* dst, int32_t n) {
  if (n < 1 || file->mode != kBufFileRead) return 0;
  char* out = static_cast<char*>(dst);
  int32_t delivered = 0;
  while (delivered < n) {
    if (file->index >= file->count && !Refill(file)) break;
    int32_t take = file->count - file->index;
    if (take > n - delivered) take = n - delivered;
    memcpy(out + delivered, file->buffer + file->index,
           static_cast<size_t>(take));
    file->index += take;
    delivered += take;
  }
  return delivered;
}

int16_t BufFile_ReadByte(BufFile* file) {
  if (file->mode != kBufFileRead) return -1;
  if (file->index >= file->count && !Refill(file)) return -1;
  // The unsigned cast keeps byte 0xFF as 255, distinct from the -1 that means no byte.
  return static_cast<uint8_t>(file->buffer[file->index++]);
}

int16_t BufFile_ReadLine(BufFile* file, char* dst, int16_t size) {
  if (size < 1) return -1;
  static const char kLineEnd[2] = {'\r', '\n'};
  int matched = 0;  // bytes of CR LF seen in a row
  int16_t stored = 0;
  while (stored < size - 1) {
    int16_t c = BufFile_ReadByte(file);
    if (c < 0) {
      dst[stored] = '\0';
      return -1;
    }
    dst[stored++] = static_cast<char>(c);
    // A byte that breaks the pair starts the match over without itself
    // counting as a new CR: CR CR LF ends no line.
    if (c == static_cast<uint8_t>(kLineEnd[matched])) {
      // Both bytes of the pair are already stored, since a CR without its LF has to stay in the
      // text. For "ab" CR LF, stored is 4 here and goes back to 2.
      if (++matched == 2) {
        stored -= 2;
        dst[stored] = '\0';
        return stored;
      }
    } else {
      matched = 0;
    }
  }
  dst[stored] = '\0';
  return stored;
}

int16_t BufFile_ReadTextLine(BufFile* file, char* dst, int16_t size) {
  if (size < 1) return -1;
  int16_t stored = 0;
  while (stored < size - 1) {
    int16_t c = BufFile_ReadByte(file);
    if (c < 0) {
      dst[stored] = '\0';
      // The failed check keeps a line broken off by a read error from passing as a complete last
      // line.
      return stored > 0 && !file->failed ? stored : -1;
    }
    if (c == '\n') {
      // Drops a single CR, so "a" CR CR LF gives "a" CR.
      if (stored > 0 && dst[stored - 1] == '\r') --stored;
      dst[stored] = '\0';
      return stored;
    }
    dst[stored++] = static_cast<char>(c);
  }
  dst[stored] = '\0';
  return stored;
}

int32_t BufFile_Write(BufFile* file, const void* src, int32_t n) {
  if (n < 1 || file->mode != kBufFileWrite || file->failed) return 0;
  const char* in = static_cast<const char*>(src);
  int32_t taken = 0;
  while (taken < n) {
    int32_t room = file->capacity - file->count;
    if (room > n - taken) room = n - taken;
    memcpy(file->buffer + file->count, in + taken, static_cast<size_t>(room));
    file->count += room;
    taken += room;
    // Sending as soon as the buffer is full leaves room for at least one byte on the next pass, so
    // the loop always advances. A first write of 1100 bytes sends 1024 and leaves 76 waiting.
    if (file->count == file->capacity && !SendWaiting(file)) return 0;
  }
  return n;
}

int32_t BufFile_WriteByte(BufFile* file, uint8_t byte) {
  return BufFile_Write(file, &byte, 1);
}

int16_t BufFile_WriteLine(BufFile* file, const char* text) {
  size_t len = strlen(text);
  if (len > 0x7FFD) return -1;  // the result would not fit 16 bits
  int32_t n = static_cast<int32_t>(len);
  if (n > 0 && BufFile_Write(file, text, n) != n) return -1;
  if (BufFile_Write(file, "\r\n", 2) != 2) return -1;
  return static_cast<int16_t>(n + 2);
}

int16_t BufFile_Seek(BufFile* file, int32_t offset, int16_t origin) {
  if (origin < 0 || origin > 2) return -1;
  const FileLayer& layer = ActiveFileLayer();
  // Must come before BufFile_Tell: a successful send moves the waiting bytes from count into
  // bufferPos, and a failed one drops them from the position.
  bool sent = file->mode != kBufFileWrite || SendWaiting(file);
  int32_t logical = BufFile_Tell(file);
  // After a read the handle stands at the end of the loaded block, not at the logical position, so
  // origin 1 would count from the wrong place. In a 2500-byte file, one byte read at 1500 leaves
  // the handle at 2500 but the logical position at 1501.
  if (layer.seek(file->handle, logical, 0) < 0) return -1;
  // Set before the second seek, so that if that one fails the object still matches the handle,
  // with an empty buffer.
  file->bufferPos = logical;
  file->count = 0;
  file->index = 0;
  int32_t pos = layer.seek(file->handle, offset, origin);
  if (pos < 0) return -1;
  file->bufferPos = pos;
  return sent ? 0 : -1;
}

int64_t BufFile_ModTime(const char* name) {
  FileStamp stamp;
  if (name == nullptr || ActiveFileLayer().getStamp(name, &stamp) != 0) {
    return 0;
  }
  return stamp.modTime / 1000000000;
}

}  // namespace velt
