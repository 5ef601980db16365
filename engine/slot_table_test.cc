// SlotTable growth, packed insert/remove and binary search.
#include "engine/slot_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "velt.h"

namespace velt {
namespace {

// The tests run on a table of 4-byte integers that starts with capacity 0, so the first append
// already has to allocate. Most fill it, apply one operation and compare the whole content through
// Records, which shows misplaced neighbours as well as the record concerned. The search test
// supplies its own order through CompareInt.
class SlotTableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SlotTable_Init(&table_, 4, 0), 0); }
  void TearDown() override { SlotTable_Free(&table_); }

  std::vector<int32_t> Records() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < table_.count; ++i) {
      out.push_back(*static_cast<int32_t*>(SlotTable_At(&table_, i)));
    }
    return out;
  }

  SlotTable table_;
};

// Compares instead of subtracting, since a difference of two int32_t values can overflow.
int CompareInt(const void* key, const void* record) {
  int32_t a = *static_cast<const int32_t*>(key);
  int32_t b = *static_cast<const int32_t*>(record);
  return a < b ? -1 : (a > b ? 1 : 0);
}

TEST_F(SlotTableTest, InitSetsMagicAndEmptyTable) {
  SlotTable table;
  ASSERT_EQ(SlotTable_Init(&table, 12, 4), 0);
  EXPECT_EQ(table.magic, kSlotTableMagic);
  EXPECT_EQ(table.recordSize, 12u);
  EXPECT_EQ(table.count, 0);
  EXPECT_EQ(table.capacity, 6);  // 4 + 4/2
  // Freeing must also reset the pointer and the capacity, so that a later reserve does not count
  // on storage that is gone.
  SlotTable_Free(&table);
  EXPECT_EQ(table.records, nullptr);
  EXPECT_EQ(table.capacity, 0);
}

// Half of the request is rounded down: 5 gives 5 + 2 = 7. Requests for 4 and 7 fit and change
// nothing, 8 gives 12, -1 is below any capacity, and 13 gives 13 + 6 = 19.
TEST_F(SlotTableTest, ReserveGrowsByHalfOfRequestAndNeverShrinks) {
  struct {
    int32_t n;
    int32_t capacity_after;
  } const kSteps[] = {{5, 7}, {4, 7}, {7, 7}, {8, 12}, {-1, 12}, {13, 19}};
  for (const auto& step : kSteps) {
    EXPECT_EQ(SlotTable_Reserve(&table_, step.n), 0) << step.n;
    EXPECT_EQ(table_.capacity, step.capacity_after) << step.n;
  }
}

// With growth by half the request exceeds INT32_MAX records, so it is refused before any
// allocation. The same pointer afterwards shows that the old buffer was not replaced.
TEST_F(SlotTableTest, ImpossibleReserveFailsAndKeepsTable) {
  int32_t value = 42;
  ASSERT_EQ(SlotTable_Append(&table_, &value), 0);
  void* records = table_.records;
  int32_t capacity = table_.capacity;
  EXPECT_EQ(SlotTable_Reserve(&table_, INT32_MAX), VELT_ERR_NO_MEMORY);
  EXPECT_EQ(table_.records, records);
  EXPECT_EQ(table_.capacity, capacity);
  EXPECT_EQ(Records(), std::vector<int32_t>{42});
}

// From capacity 0 the table grows through 1, 3, 6, 10, 16, 25, 39 and 60, so the fifty records are
// copied many times.
TEST_F(SlotTableTest, AppendReturnsIndexAndKeepsRecordsAcrossGrowth) {
  for (int32_t i = 0; i < 50; ++i) {
    int32_t value = i * 3;
    ASSERT_EQ(SlotTable_Append(&table_, &value), i);
  }
  std::vector<int32_t> expected;
  for (int32_t i = 0; i < 50; ++i) expected.push_back(i * 3);
  EXPECT_EQ(Records(), expected);
}

TEST_F(SlotTableTest, InsertAndRemoveKeepRecordsPacked) {
  for (int32_t value : {10, 30}) SlotTable_Append(&table_, &value);
  int32_t twenty = 20, five = 5, forty = 40;
  EXPECT_EQ(SlotTable_Insert(&table_, 1, &twenty), 0);
  EXPECT_EQ(SlotTable_Insert(&table_, 0, &five), 0);
  // Index 4 equals count here, the highest index an insert accepts; it adds at the end.
  EXPECT_EQ(SlotTable_Insert(&table_, 4, &forty), 0);
  EXPECT_EQ(Records(), (std::vector<int32_t>{5, 10, 20, 30, 40}));
  // Takes out 20 and leaves 5, 10, 30, 40, so index 3 in the next call is 40, the last record.
  EXPECT_EQ(SlotTable_Remove(&table_, 2), 0);
  EXPECT_EQ(SlotTable_Remove(&table_, 3), 0);
  EXPECT_EQ(Records(), (std::vector<int32_t>{5, 10, 30}));
}

// The limits differ by one: with three records, index 3 is refused for removal but would be a
// valid insert position.
TEST_F(SlotTableTest, OutOfRangeIndexIsRefused) {
  for (int32_t value : {1, 2, 3}) SlotTable_Append(&table_, &value);
  int32_t value = 9;
  for (int32_t index : {3, 4, -1}) {
    EXPECT_EQ(SlotTable_Remove(&table_, index), VELT_ERR_BUFFER_TOO_SMALL)
        << index;
  }
  for (int32_t index : {4, -1}) {
    EXPECT_EQ(SlotTable_Insert(&table_, index, &value),
              VELT_ERR_BUFFER_TOO_SMALL)
        << index;
  }
  EXPECT_EQ(Records(), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(SlotTableTest, ClearKeepsStorage) {
  int32_t value = 1;
  SlotTable_Append(&table_, &value);
  int32_t capacity = table_.capacity;
  SlotTable_Clear(&table_);
  EXPECT_EQ(table_.count, 0);
  EXPECT_EQ(table_.capacity, capacity);
  // Index 0 shows that appending starts over at the front of the kept storage.
  EXPECT_EQ(SlotTable_Append(&table_, &value), 0);
}

TEST_F(SlotTableTest, FindLocatesEveryRecordAndMissesGaps) {
  // The key is just some valid pointer: with no records the comparison is never called.
  EXPECT_EQ(SlotTable_Find(&table_, &table_, CompareInt), nullptr);  // empty
  for (int32_t value : {2, 4, 6, 8, 10, 12, 14}) {
    SlotTable_Append(&table_, &value);
  }
  // The keys cover each record, each odd gap and both outer ends. Key 5 meets 8, then 4, then 6,
  // after which the range is empty and the result null.
  for (int32_t key = 0; key <= 16; ++key) {
    void* found = SlotTable_Find(&table_, &key, CompareInt);
    if (key % 2 == 0 && key >= 2 && key <= 14) {
      ASSERT_NE(found, nullptr) << key;
      EXPECT_EQ(*static_cast<int32_t*>(found), key);
    } else {
      EXPECT_EQ(found, nullptr) << key;
    }
  }
}

}  // namespace
}  // namespace velt
