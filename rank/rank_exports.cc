// The exported calls of velt_rank.h: a process-wide table of open frequency
// tables and the ranked suggestion call over RankSuggestions.
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "rank/frequency_table.h"
#include "rank/ranker.h"
#include "velt.h"
#include "velt_rank.h"

namespace velt {
namespace {

// Ids are indexes + 1; a closed slot is handed out again. Tables are shared
// pointers so that a close while a suggestion call runs frees it after.
struct FrequencySlots {
  // Guards tables; every call that looks at or changes a slot holds it.
  std::mutex mutex;
  std::vector<std::shared_ptr<const FrequencyTable>> tables;
};

FrequencySlots& Slots() {
  static FrequencySlots* slots = new FrequencySlots;  // lives to the end
  return *slots;
}

// The table of an id, or null; the caller holds the mutex.
std::shared_ptr<const FrequencyTable>* Find(FrequencySlots& slots, int id) {
  // The test for id < 1 comes first, so the cast to size_t and the index id - 1 never see a
  // negative number. A closed slot counts as no table, just like an id that was never given out.
  if (id < 1 || static_cast<size_t>(id) > slots.tables.size() ||
      !slots.tables[id - 1]) {
    return nullptr;
  }
  // This points into the vector, and a push_back may move its elements, so the pointer must not be
  // used after the mutex is released.
  return &slots.tables[id - 1];
}

// One per thread: VELTX_RankOpenError reports the last open made on the calling thread, and a
// failure on another thread doesn't overwrite it.
thread_local std::string open_error;

void CopyText(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size < 1) return;
  // Text that is too long is cut to leave room for the NUL: with size 5, "header" becomes "head".
  const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

}  // namespace
}  // namespace velt

extern "C" {

VELT_API int16_t VELT_CALL VELTX_RankOpenFrequencies(const char* file_name) {
  using velt::open_error;
  if (file_name == nullptr || *file_name == '\0') {
    open_error = "no word-frequency file named";
    return VELT_ERR_FILE_NOT_FOUND;
  }
  std::unique_ptr<velt::FrequencyTable> table;
  std::string message;
  // The file is read before the lock is taken, so a slow load doesn't hold up calls that use other
  // tables. A failed load leaves the slots untouched.
  const int rc = velt::FrequencyTable::Load(file_name, &table, &message);
  if (rc != 0) {
    open_error = message;
    return static_cast<int16_t>(rc);
  }
  open_error.clear();
  velt::FrequencySlots& slots = velt::Slots();
  std::lock_guard<std::mutex> lock(slots.mutex);
  try {
    // The first empty slot is used again: with ids 1, 2 and 3 open, closing 2 makes the next open
    // return 2. A caller must therefore drop an id once it has closed it.
    for (size_t i = 0; i < slots.tables.size(); ++i) {
      if (!slots.tables[i]) {
        slots.tables[i] = std::move(table);
        return static_cast<int16_t>(i + 1);
      }
    }
    // Ids are returned as int16_t, so the table stops at 32767 slots, the largest id that fits.
    if (slots.tables.size() >= INT16_MAX) {
      open_error = "too many word-frequency files open";
      return VELT_ERR_NO_MEMORY;
    }
    slots.tables.push_back(std::move(table));
  } catch (const std::bad_alloc&) {
    open_error = "out of memory";
    return VELT_ERR_NO_MEMORY;
  }
  return static_cast<int16_t>(slots.tables.size());
}

VELT_API int16_t VELT_CALL VELTX_RankOpenError(char* message, int16_t size) {
  velt::CopyText(velt::open_error, message, size);
  return 0;
}

VELT_API int16_t VELT_CALL VELTX_RankCloseFrequencies(int16_t frequencies) {
  velt::FrequencySlots& slots = velt::Slots();
  std::lock_guard<std::mutex> lock(slots.mutex);
  auto* table = velt::Find(slots, frequencies);
  if (table == nullptr) return VELT_ERR_BAD_LEX;
  // The slot is emptied but not erased, because erasing it would shift the ids of the tables after
  // it. Closing the same id again finds an empty slot and returns VELT_ERR_BAD_LEX, unless an open
  // has taken it meanwhile.
  table->reset();
  return 0;
}

VELT_API int16_t VELT_CALL VELTX_RankFrequencyPath(const char* lexicon_file,
                                                   char* path, int16_t size) {
  if (lexicon_file == nullptr || path == nullptr || size < 1) {
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  std::string out = lexicon_file;
  // The extension is what follows the last dot of the last path element.
  const size_t slash = out.find_last_of("/\\");
  const size_t dot = out.rfind('.');
  // A dot before the last separator belongs to a directory: "data.d/lex" becomes "data.d/lex.frq",
  // while "data.d/lex.clx" loses its extension first.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    out.resize(dot);
  }
  out += ".frq";
  // Checked here because CopyText would silently cut the path and so name another file. The 1 is
  // for the NUL: "a.frq" needs a size of 6.
  if (out.size() + 1 > static_cast<size_t>(size)) {
    path[0] = '\0';
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  velt::CopyText(out, path, size);
  return 0;
}

VELT_API int16_t VELT_CALL VELTX_RankSuggest(int16_t session,
                                             int16_t frequencies,
                                             const char* word, int16_t depth,
                                             char* suggestions,
                                             int32_t suggestions_size,
                                             int16_t count, uint32_t flags) {
  if (suggestions == nullptr || suggestions_size < 1) {
    return VELT_ERR_BUFFER_TOO_SMALL;
  }
  // Set before anything can fail, so a bad id, a failed allocation or an error from the ranking
  // leaves an empty list.
  suggestions[0] = '\0';
  std::shared_ptr<const velt::FrequencyTable> table;
  // An id of 0 means no table: the request then carries a null pointer, and the ranking asks the
  // session about each edit instead.
  if (frequencies != 0) {
    velt::FrequencySlots& slots = velt::Slots();
    std::lock_guard<std::mutex> lock(slots.mutex);
    auto* found = velt::Find(slots, frequencies);
    if (found == nullptr) return VELT_ERR_BAD_LEX;
    // The copy holds a reference of its own, so the lock can go before the slow ranking starts.
    // request.frequencies is a bare pointer, so table must outlive the call to RankSuggestions.
    table = *found;
  }
  velt::RankRequest request;
  request.session = session;
  request.frequencies = table.get();
  request.word = word == nullptr ? "" : word;
  request.depth = depth;
  request.count = count;
  request.exact_order = (flags & VELTX_RANK_EXACT_ORDER) != 0;
  std::vector<std::string> list;
  int rc;
  try {
    rc = velt::RankSuggestions(request, velt::DefaultRankModel(), &list);
  } catch (const std::bad_alloc&) {
    return VELT_ERR_NO_MEMORY;
  }
  if (rc < 0) return static_cast<int16_t>(rc);
  int32_t used = 0;
  int16_t written = 0;
  for (const std::string& s : list) {
    const int32_t n = static_cast<int32_t>(s.size());
    // Counts the string, its NUL and the NUL that ends the list. With size 8, "paris" fits and
    // sets used to 6; "us" would need 6 + 2 + 1 + 1 = 10 bytes and is refused.
    if (used + n + 1 >= suggestions_size) return VELT_ERR_BUFFER_TOO_SMALL;
    std::memcpy(suggestions + used, s.c_str(), n + 1);
    used += n + 1;
    ++written;
  }
  // The list ends with an empty string, so a reader can walk it without the count.
  suggestions[used] = '\0';
  return written;
}

}  // extern "C"
