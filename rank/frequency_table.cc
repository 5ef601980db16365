// Reading and writing the word-frequency side file, and its two indexes:
// lowered word -> words, and sound key -> words.
#include "rank/frequency_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>

#include "rank/rank_text.h"
#include "rank/sound_key.h"
#include "velt.h"

namespace velt {

namespace {

// Eight bytes without a terminator; the four bytes of the word count follow and complete the
// 12-byte header.
constexpr char kMagic[8] = {'V', 'E', 'L', 'T', 'F', 'R', 'Q', '1'};
constexpr size_t kHeaderSize = 12;
// Limits a word in Parse and in WriteFrequencyFile alike, and so keeps the shared and own lengths
// within their one-byte fields.
constexpr size_t kMaxWord = 63;

// FNV-1a's low bits, which pick the slot, mix poorly for words that differ
// only at the end; the final mix spreads every bit over them.
uint32_t Mix(uint32_t h) {
  // Every step can be undone (a shift folded in, or an odd multiplier), so different inputs keep
  // different results.
  h ^= h >> 16;
  h *= 0x85EBCA6Bu;
  h ^= h >> 13;
  h *= 0xC2B2AE35u;
  return h ^ (h >> 16);
}

uint32_t Fnv(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return Mix(h);
}

// Fnv of the lowered word, without making it.
uint32_t FnvLowered(std::string_view word) {
  // Must stay in step with Fnv: BuildIndexes files words under this hash, while Hash runs Fnv over
  // text that is already lowered. If the two differed, lookups would miss.
  uint32_t h = 2166136261u;
  for (char c : word) {
    h ^= RankToLower(static_cast<uint8_t>(c));
    h *= 16777619u;
  }
  return Mix(h);
}

}  // namespace

uint32_t FrequencyTable::Hash(std::string_view lower) { return Fnv(lower); }

// A word ends where the next one starts, or at the end of blob_ for the last; the 1 taken off is
// its terminating NUL. The index must be in range, and the view points into blob_, so it lasts no
// longer than that storage.
std::string_view FrequencyTable::Word(uint32_t index) const {
  const uint32_t end = index + 1 < offsets_.size()
                           ? offsets_[index + 1]
                           : static_cast<uint32_t>(blob_.size());
  return std::string_view(blob_.data() + offsets_[index],
                          end - offsets_[index] - 1);
}

// Lowers the stored word as it goes and expects lower to be lowered already. The NUL check stops
// the walk at the end of a shorter stored word, and the final test rejects a longer one.
bool FrequencyTable::EqualsLowered(uint32_t index,
                                   std::string_view lower) const {
  const char* w = blob_.data() + offsets_[index];
  for (char c : lower) {
    if (*w == '\0' ||
        RankToLower(static_cast<uint8_t>(*w)) != static_cast<uint8_t>(c)) {
      return false;
    }
    ++w;
  }
  return *w == '\0';
}

// Several stored words can share one lowered form, such as a capitalised and a plain spelling; the
// smallest level among them is returned, or -1 when there is none.
int FrequencyTable::LowestLevel(std::string_view lower) const {
  int best = -1;
  ForEachForm(lower, [&](uint32_t i) {
    if (best < 0 || levels_[i] < best) best = levels_[i];
  });
  return best;
}

// Returns at most limit word indexes, in descending order because BuildIndexes puts the newest
// word at the head of a chain.
std::vector<uint32_t> FrequencyTable::SoundNeighbours(const std::string& key,
                                                      size_t limit) const {
  std::vector<uint32_t> out;
  if (key.empty() || sound_slots_.empty()) return out;
  const uint32_t h = Fnv(key);
  const size_t mask = sound_slots_.size() - 1;
  // Linear probing, wrapping at the end of the table. It must meet an empty slot sooner or later
  // because BuildIndexes leaves at least half of them free.
  for (size_t s = h & mask;; s = (s + 1) & mask) {
    const uint64_t entry = sound_slots_[s];
    if (entry == 0) return out;
    // The high 32 bits of an entry hold the key's hash. The slot does not hold the key itself, so
    // the hash is what identifies a chain.
    if (static_cast<uint32_t>(entry >> 32) != h) continue;
    // Links are word indexes plus one, which leaves 0 free to mark the end of the chain.
    for (uint32_t i = static_cast<uint32_t>(entry);
         i != 0 && out.size() < limit; i = sound_next_[i - 1]) {
      out.push_back(i - 1);
    }
    return out;
  }
}

// Reads the words through Word, so blob_ and offsets_ must be complete before the call. Both slot
// tables and the chain links are rebuilt from nothing.
void FrequencyTable::BuildIndexes() {
  // The capacity is a power of two, so that a mask can replace the division, and at least twice
  // the word count: 100 words get 256 slots.
  size_t capacity = 16;
  while (capacity < offsets_.size() * 2) capacity *= 2;
  const size_t mask = capacity - 1;
  slots_.assign(capacity, 0);
  sound_slots_.assign(capacity, 0);
  sound_next_.assign(offsets_.size(), 0);
  // The tables are larger than the caches and every insert lands somewhere
  // else: hashing a batch first and fetching its slots ahead lets the
  // memory work on many at once (a third of the load time without).
  constexpr uint32_t kBatch = 32;
  uint32_t word_hash[kBatch];
  uint32_t key_hash[kBatch];
  bool has_key[kBatch];
  char key[kMaxSoundKey];
  const uint32_t count = static_cast<uint32_t>(offsets_.size());
  for (uint32_t first = 0; first < count; first += kBatch) {
    const uint32_t n = std::min(kBatch, count - first);
    for (uint32_t k = 0; k < n; ++k) {
      const std::string_view word = Word(first + k);
      word_hash[k] = FnvLowered(word);
      // A word without a sound key is entered in slots_ alone; the hash of its empty key then
      // serves just the prefetch below.
      const size_t key_size = SoundKeyInto(word, key);
      has_key[k] = key_size > 0;
      key_hash[k] = Fnv(std::string_view(key, key_size));
#if defined(__GNUC__)
      // The 1 announces a write. Prefetching is a hint and has no bearing on the result.
      __builtin_prefetch(&slots_[word_hash[k] & mask], 1);
      __builtin_prefetch(&sound_slots_[key_hash[k] & mask], 1);
#endif
    }
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t i = first + k;
      size_t s = word_hash[k] & mask;
      while (slots_[s] != 0) s = (s + 1) & mask;
      // The index is stored plus one, so even word 0 with a hash of 0 gives a nonzero entry that
      // is not mistaken for a free slot. Words with the same lowered form each take a slot of
      // their own along the probe path.
      slots_[s] = static_cast<uint64_t>(word_hash[k]) << 32 | (i + 1);
      if (!has_key[k]) continue;
      // Words of one sound key are chained from one slot, newest first.
      for (s = key_hash[k] & mask;; s = (s + 1) & mask) {
        uint64_t& entry = sound_slots_[s];
        // The low half of the entry is 0 for a free slot and the current head otherwise, so one
        // assignment covers both cases. If words 4 and 9 share a key, the entry goes from 5 to 10,
        // and sound_next_[9] holds 5 while sound_next_[4] holds 0.
        if (entry == 0 || static_cast<uint32_t>(entry >> 32) == key_hash[k]) {
          sound_next_[i] = static_cast<uint32_t>(entry);
          entry = static_cast<uint64_t>(key_hash[k]) << 32 | (i + 1);
          break;
        }
      }
    }
  }
}

// Works in two passes: the first checks every length and adds up the space, the second unpacks the
// words and checks their order. The caller's table is replaced only after everything has
// succeeded.
int FrequencyTable::Parse(const uint8_t* data, size_t size,
                          std::unique_ptr<FrequencyTable>* table,
                          std::string* message) {
  auto bad = [&](const std::string& why) {
    *message = "bad word-frequency file: " + why;
    return static_cast<int>(VELT_ERR_BAD_FORMAT);
  };
  if (size < kHeaderSize || std::memcmp(data, kMagic, sizeof kMagic) != 0) {
    return bad("no VELTFRQ1 header");
  }
  // Put together byte by byte, lowest first, so the file reads the same on any host byte order.
  const uint32_t count = static_cast<uint32_t>(data[8]) |
                         static_cast<uint32_t>(data[9]) << 8 |
                         static_cast<uint32_t>(data[10]) << 16 |
                         static_cast<uint32_t>(data[11]) << 24;
  // Every entry takes at least four bytes, which bounds the count.
  if (count > (size - kHeaderSize) / 4) return bad("word count too large");
  // First pass: the entries' lengths, and the bytes the words will take.
  size_t words_bytes = 0;
  size_t pos = kHeaderSize;
  size_t previous_length = 0;
  // The second pass reads without bounds checks, so every length it uses has to be proved here.
  for (uint32_t i = 0; i < count; ++i) {
    // pos never passes size, so the subtraction cannot wrap.
    if (size - pos < 3) return bad("entry " + std::to_string(i) + " cut");
    const uint8_t level = data[pos];
    const uint8_t shared = data[pos + 1];
    const uint8_t length = data[pos + 2];
    pos += 3;
    if (level < 1 || level > kUnlistedLevel) {
      return bad("entry " + std::to_string(i) + " has level " +
                 std::to_string(level));
    }
    // An entry stores how many leading bytes it takes from the previous word, then its own bytes:
    // after "car", the word "cart" is shared 3, length 1 and "t". The first entry has no
    // predecessor, so its shared count must be 0.
    if (shared > previous_length || length == 0 || shared + length > kMaxWord ||
        size - pos < length) {
      return bad("entry " + std::to_string(i) + " has a bad length");
    }
    // Words are NUL-terminated in blob_, so a NUL inside one would make it end early in
    // EqualsLowered and in the order check.
    if (std::memchr(data + pos, '\0', length) != nullptr) {
      return bad("entry " + std::to_string(i) + " holds a NUL");
    }
    pos += length;
    previous_length = shared + length;
    words_bytes += previous_length + 1;
  }
  if (pos != size) return bad("bytes after the last entry");
  std::unique_ptr<FrequencyTable> t(new (std::nothrow) FrequencyTable);
  if (!t) return VELT_ERR_NO_MEMORY;
  try {
    t->offsets_.resize(count);
    t->levels_.resize(count);
    t->blob_.resize(words_bytes);
    char* blob = t->blob_.data();
    size_t used = 0;
    size_t previous = 0;  // where the previous word starts
    pos = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t shared = data[pos + 1];
      const uint8_t length = data[pos + 2];
      // For the first entry source and destination are the same address, with nothing to copy.
      // Later the previous word lies wholly before used.
      std::memmove(blob + used, blob + previous, shared);
      std::memcpy(blob + used + shared, data + pos + 3, length);
      blob[used + shared + length] = '\0';
      if (i > 0) {
        // Both share `shared` bytes, so the rest decides the order.
        const std::string_view before(blob + previous + shared);
        const std::string_view now(blob + used + shared, length);
        // The comparison is strict, so a repeated word is refused too. string_view compares chars
        // as unsigned bytes, the same order in which WriteFrequencyFile sorts.
        if (!(before < now)) {
          return bad("entry " + std::to_string(i) + " is out of order");
        }
      }
      t->levels_[i] = data[pos];
      t->offsets_[i] = static_cast<uint32_t>(used);
      previous = used;
      used += shared + length + 1;
      pos += 3 + length;
    }
    // Stays inside the try block because its tables can also run out of memory.
    t->BuildIndexes();
  } catch (const std::bad_alloc&) {
    *message = "out of memory reading the word-frequency file";
    return VELT_ERR_NO_MEMORY;
  }
  *table = std::move(t);
  return 0;
}

int FrequencyTable::Load(const std::string& path,
                         std::unique_ptr<FrequencyTable>* table,
                         std::string* message) {
  std::error_code ec;
  // A directory is turned away here because some systems let a stream open one and fail only on
  // reading. The error_code form reports trouble as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    *message = path + ": can't open";
    return VELT_ERR_FILE_NOT_FOUND;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *message = path + ": can't open";
    return VELT_ERR_FILE_NOT_FOUND;
  }
  std::vector<uint8_t> bytes;
  try {
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
      *message = path + ": read error";
      return VELT_ERR_READ;
    }
    bytes.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    // A short read sets failbit and eofbit but not badbit, so badbit is set by hand for the check
    // after the block to catch it.
    if (static_cast<uintmax_t>(in.gcount()) != size) {
      in.setstate(std::ios::badbit);
    }
  } catch (const std::bad_alloc&) {
    *message = path + ": out of memory";
    return VELT_ERR_NO_MEMORY;
  }
  if (in.bad()) {
    *message = path + ": read error";
    return VELT_ERR_READ;
  }
  const int rc = Parse(bytes.data(), bytes.size(), table, message);
  // Parse knows nothing of the path, so it is put in front of its message here.
  if (rc != 0) *message = path + ": " + *message;
  return rc;
}

// Takes the list by value because it sorts and trims it. All words are checked before anything is
// written, so one bad word leaves the existing file as it was.
int WriteFrequencyFile(const std::string& path,
                       std::vector<std::pair<std::string, uint8_t>> words,
                       std::string* message) {
  for (const auto& [word, level] : words) {
    if (word.empty() || word.size() > kMaxWord ||
        word.find('\0') != std::string::npos || level < 1 ||
        level > kUnlistedLevel) {
      *message = "word '" + word + "' cannot be stored";
      return VELT_ERR_BAD_WORD;
    }
  }
  // Sorted by bytes; of duplicates the commonest level stays.
  std::sort(words.begin(), words.end());
  // Pairs sort by word and then by level, and unique keeps the first of each run: of ("the", 3)
  // and ("the", 1), level 1 stays.
  words.erase(std::unique(words.begin(), words.end(),
                          [](const auto& a, const auto& b) {
                            return a.first == b.first;
                          }),
              words.end());
  std::string out(kMagic, sizeof kMagic);
  const uint32_t count = static_cast<uint32_t>(words.size());
  // Lowest byte first, as Parse reads it.
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(count >> 8 * k));
  std::string previous;
  for (const auto& [word, level] : words) {
    // Counts the leading bytes in common with the previous word, so that only the rest is stored.
    // The first word is compared with an empty one and is stored whole.
    size_t shared = 0;
    while (shared < previous.size() && shared < word.size() &&
           previous[shared] == word[shared]) {
      ++shared;
    }
    if (shared == word.size()) --shared;  // a prefix keeps one byte
    out.push_back(static_cast<char>(level));
    out.push_back(static_cast<char>(shared));
    out.push_back(static_cast<char>(word.size() - shared));
    out.append(word, shared, std::string::npos);
    previous = word;
  }
  // The new file is built beside the target and renamed over it, so a failed write does not damage
  // the old file, and the rename stays within one directory.
  const std::string temp = path + ".tmp";
  {
    // The inner block closes the stream before the rename, since Windows generally refuses to
    // rename a file that is open.
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) {
      *message = temp + ": can't create";
      return VELT_ERR_CREATE;
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Pushes buffered bytes out now, so that an error such as a full disk shows in the check that
    // follows and not unnoticed at closing.
    file.flush();
    if (!file) {
      *message = temp + ": write error";
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      return VELT_ERR_WRITE;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    *message = path + ": " + ec.message();
    // Reuses ec, so the message has to be taken from it before this call overwrites it.
    std::filesystem::remove(temp, ec);
    return VELT_ERR_WRITE;
  }
  return 0;
}

}  // namespace velt
