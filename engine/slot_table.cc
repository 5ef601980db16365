// SlotTable: plain records copied in and out of one contiguous buffer. The
// storage only grows; a failed allocation leaves the table exactly as it was.
#include "engine/slot_table.h"

#include <cstdlib>
#include <cstring>

#include "engine/debug_log.h"
#include "velt.h"

namespace velt {
namespace {

// Records sit packed at indexes 0 to count - 1 and are moved as raw bytes, so they must be plain
// data. Append and insert first ask SlotTable_Reserve for room, which may replace the buffer;
// record pointers obtained earlier are then no longer valid. SlotTable_Init has to come first,
// since the other functions rely on its fields.
char* RecordAt(const SlotTable* table, int32_t index) {
  return static_cast<char*>(table->records) +
         static_cast<size_t>(index) * table->recordSize;
}

}  // namespace

int16_t SlotTable_Init(SlotTable* table, uint32_t record_size,
                       int32_t initial_capacity) {
  table->magic = kSlotTableMagic;
  table->records = nullptr;
  table->recordSize = record_size;
  table->count = 0;
  table->capacity = 0;
  // The fields above already describe an empty table, so a failure here leaves one that can still
  // be freed. A capacity of 0 allocates nothing.
  return SlotTable_Reserve(table, initial_capacity);
}

int16_t SlotTable_Reserve(SlotTable* table, int32_t n) {
  if (table->capacity >= n) return 0;
  // Computed in 64 bits so that a huge request fails cleanly instead of
  // wrapping into a small allocation.
  const int64_t wanted = static_cast<int64_t>(n) + n / 2;
  // Cannot wrap: wanted stays below 2^32 and recordSize has 32 bits.
  const uint64_t bytes = static_cast<uint64_t>(wanted) * table->recordSize;
  void* storage = nullptr;
  // Capacity is an int32_t, so n = INT32_MAX, which wants 3221225470 records, is refused without
  // trying malloc.
  if (wanted <= INT32_MAX && bytes <= SIZE_MAX) {
    // malloc(0) may return null, which would look like a failure.
    storage = std::malloc(bytes == 0 ? 1 : static_cast<size_t>(bytes));
  }
  if (storage == nullptr) {
    DebugLog("out of memory");
    return VELT_ERR_NO_MEMORY;
  }
  // Only the records in use carry data; the rest of the old storage was
  // never written.
  int32_t used =
      table->count < table->capacity ? table->count : table->capacity;
  if (used > 0) {
    std::memcpy(storage, table->records,
                static_cast<size_t>(used) * table->recordSize);
  }
  std::free(table->records);
  table->records = storage;
  table->capacity = static_cast<int32_t>(wanted);
  return 0;
}

int32_t SlotTable_Append(SlotTable* table, const void* record) {
  // Keeps count + 1 below from overflowing.
  if (table->count == INT32_MAX) return VELT_ERR_NO_MEMORY;
  int16_t rc = SlotTable_Reserve(table, table->count + 1);
  if (rc != 0) return rc;
  std::memcpy(RecordAt(table, table->count), record, table->recordSize);
  return table->count++;
}

int16_t SlotTable_Insert(SlotTable* table, int32_t index, const void* record) {
  if (index < 0 || index > table->count) return VELT_ERR_BUFFER_TOO_SMALL;
  if (table->count == INT32_MAX) return VELT_ERR_NO_MEMORY;
  int16_t rc = SlotTable_Reserve(table, table->count + 1);
  if (rc != 0) return rc;
  // The ranges overlap, hence memmove. With index == count nothing moves and the insert is an
  // append.
  std::memmove(RecordAt(table, index + 1), RecordAt(table, index),
               static_cast<size_t>(table->count - index) * table->recordSize);
  std::memcpy(RecordAt(table, index), record, table->recordSize);
  ++table->count;
  return 0;
}

int16_t SlotTable_Remove(SlotTable* table, int32_t index) {
  if (index < 0 || index >= table->count) return VELT_ERR_BUFFER_TOO_SMALL;
  // Closes the gap by moving the tail down one record; for the last record that is zero bytes.
  std::memmove(
      RecordAt(table, index), RecordAt(table, index + 1),
      static_cast<size_t>(table->count - index - 1) * table->recordSize);
  --table->count;
  return 0;
}

void SlotTable_Clear(SlotTable* table) { table->count = 0; }

// Leaves count as it is, so a caller that keeps the table resets it, as VELT_CloseSession does. A
// second call is harmless because records is null by then.
void SlotTable_Free(SlotTable* table) {
  std::free(table->records);
  table->records = nullptr;
  table->capacity = 0;
}

// Needs records sorted ascending by compare, which returns negative when the key sorts before the
// record. Among equal records, whichever the halving meets first is returned.
void* SlotTable_Find(const SlotTable* table, const void* key,
                     SlotCompare compare) {
  int32_t low = 0;
  int32_t high = table->count;  // search [low, high)
  while (low < high) {
    int32_t mid = low + (high - low) / 2;
    char* record = RecordAt(table, mid);
    int order = compare(key, record);
    if (order == 0) return record;
    if (order < 0) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  return nullptr;
}

}  // namespace velt
