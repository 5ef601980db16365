// The word-frequency side file of a compressed lexicon (veltam2.frq beside
// veltam2.clx): every word of the dictionary with how common it is, as a
// level from the SCOWL size lists (10 most common .. 95 rarest; 100 for a
// word none of the lists has). The ranking uses it as a prior and as a fast
// index of the dictionary's words. Layout: doc/lexicon_formats.md.
#ifndef VELT_RANK_FREQUENCY_TABLE_H_
#define VELT_RANK_FREQUENCY_TABLE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velt {

inline constexpr uint8_t kUnlistedLevel = 100;

class FrequencyTable {
 public:
  // Reads a side file. Returns 0, or VELT_ERR_FILE_NOT_FOUND, VELT_ERR_READ,
  // VELT_ERR_BAD_FORMAT or VELT_ERR_NO_MEMORY with *message saying why.
  static int Load(const std::string& path,
                  std::unique_ptr<FrequencyTable>* table, std::string* message);
  // The same from the file's bytes.
  static int Parse(const uint8_t* data, size_t size,
                   std::unique_ptr<FrequencyTable>* table,
                   std::string* message);

  size_t size() const { return offsets_.size(); }
  std::string_view Word(uint32_t index) const;
  uint8_t LevelOf(uint32_t index) const { return levels_[index]; }

  // Calls visit(index) for every word whose lower-case form is lower
  // (Paris and paris for "paris"). lower must already be lower case.
  template <typename Visit>
  void ForEachForm(std::string_view lower, Visit visit) const {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    const uint32_t hash = Hash(lower);
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
      const uint64_t entry = slots_[s];
      if (entry == 0) return;
      // The hash kept beside the index spares most visits to the words.
      const uint32_t index = static_cast<uint32_t>(entry) - 1;
      if (static_cast<uint32_t>(entry >> 32) == hash &&
          EqualsLowered(index, lower)) {
        visit(index);
      }
    }
  }
  // Asks the memory for the slot where a look-up of lower starts; a caller
  // with many words to look up fetches them all ahead (the table is larger
  // than the caches).
  void Prefetch(std::string_view lower) const {
#if defined(__GNUC__)
    if (!slots_.empty()) {
      __builtin_prefetch(&slots_[Hash(lower) & (slots_.size() - 1)]);
    }
#else
    (void)lower;
#endif
  }
  // The lowest level of the words whose lower-case form is lower, or -1.
  int LowestLevel(std::string_view lower) const;

  // The words whose SoundKey is key (or, rarely, one whose key has the same
  // 32-bit hash), at most limit of them, the last in the file first.
  std::vector<uint32_t> SoundNeighbours(const std::string& key,
                                        size_t limit) const;

 private:
  FrequencyTable() = default;
  static uint32_t Hash(std::string_view lower);
  bool EqualsLowered(uint32_t index, std::string_view lower) const;
  void BuildIndexes();

  std::string blob_;               // the words, each followed by a NUL
  std::vector<uint32_t> offsets_;  // where word i starts in blob_
  std::vector<uint8_t> levels_;
  // Open addressing on the lowered word: its hash << 32 | (index + 1).
  std::vector<uint64_t> slots_;
  // Open addressing on the sound key: its hash << 32 | (first word + 1),
  // and for each word the next one with that key (+ 1; 0 ends).
  std::vector<uint64_t> sound_slots_;
  std::vector<uint32_t> sound_next_;
};

// Writes words with their levels (1..100) as a side file. The words are
// sorted and duplicates dropped; a word must have 1..63 bytes and no NUL.
// The file is written beside path and renamed over it. Returns 0 or
// VELT_ERR_BAD_WORD / VELT_ERR_CREATE / VELT_ERR_WRITE with *message.
int WriteFrequencyFile(const std::string& path,
                       std::vector<std::pair<std::string, uint8_t>> words,
                       std::string* message);

}  // namespace velt

#endif  // VELT_RANK_FREQUENCY_TABLE_H_
