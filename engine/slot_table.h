// SlotTable: a growable array of fixed-size plain records addressed by index.
// Holds the session, lexicon and block tables (ids are indexes) and the
// sorted entry tables of temporary lexicons.
#ifndef VELT_ENGINE_SLOT_TABLE_H_
#define VELT_ENGINE_SLOT_TABLE_H_

#include <cstdint>

namespace velt {

constexpr uint32_t kSlotTableMagic = 0x1649C2BC;

struct SlotTable {
  uint32_t magic;
  void* records;
  uint32_t recordSize;
  int32_t count;
  int32_t capacity;
};

using SlotCompare = int (*)(const void* key, const void* record);

int16_t SlotTable_Init(SlotTable* table, uint32_t record_size,
                       int32_t initial_capacity);
// Grows to n + n/2 when capacity < n; the table is unchanged on failure.
int16_t SlotTable_Reserve(SlotTable* table, int32_t n);
// Returns the new record's index, or a negative error code.
int32_t SlotTable_Append(SlotTable* table, const void* record);
int16_t SlotTable_Insert(SlotTable* table, int32_t index, const void* record);
int16_t SlotTable_Remove(SlotTable* table, int32_t index);
void SlotTable_Clear(SlotTable* table);
void SlotTable_Free(SlotTable* table);
void* SlotTable_Find(const SlotTable* table, const void* key,
                     SlotCompare compare);

inline void* SlotTable_At(const SlotTable* table, int32_t index) {
  return static_cast<char*>(table->records) +
         static_cast<uint64_t>(index) * table->recordSize;
}

}  // namespace velt

#endif  // VELT_ENGINE_SLOT_TABLE_H_
