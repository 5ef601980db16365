// Reading and writing the word-frequency side file, and its two indexes:
// lowered word -> words, and sound key -> words.
#include "rank/frequency_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>

#include "rank/rank_text.h"
#include "rank/sound_key.h"
#include "velt.h"

namespace velt {

namespace {

constexpr char kMagic[8] = {'V', 'E', 'L', 'T', 'F', 'R', 'Q', '1'};
constexpr size_t kHeaderSize = 12;
constexpr size_t kMaxWord = 63;

uint32_t Fnv(std::string_view text) {
  uint32_t h = 2166136261u;
  for (char c : text) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

}  // namespace

uint32_t FrequencyTable::Hash(std::string_view lower) { return Fnv(lower); }

std::string_view FrequencyTable::Word(uint32_t index) const {
  return std::string_view(blob_.data() + offsets_[index]);
}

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

int FrequencyTable::LowestLevel(std::string_view lower) const {
  int best = -1;
  ForEachForm(lower, [&](uint32_t i) {
    if (best < 0 || levels_[i] < best) best = levels_[i];
  });
  return best;
}

std::vector<uint32_t> FrequencyTable::SoundNeighbours(const std::string& key,
                                                      size_t limit) const {
  std::vector<uint32_t> out;
  if (key.empty()) return out;
  const uint32_t h = Fnv(key);
  auto it = std::lower_bound(sounds_.begin(), sounds_.end(),
                             std::make_pair(h, uint32_t{0}));
  for (; it != sounds_.end() && it->first == h && out.size() < limit; ++it) {
    out.push_back(it->second);
  }
  return out;
}

void FrequencyTable::BuildIndexes() {
  size_t capacity = 16;
  while (capacity < offsets_.size() * 2) capacity *= 2;
  slots_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  sounds_.reserve(offsets_.size());
  for (uint32_t i = 0; i < offsets_.size(); ++i) {
    const std::string_view word = Word(i);
    const uint32_t hash = Hash(RankLower(word));
    size_t s = hash & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<uint64_t>(hash) << 32 | (i + 1);
    const std::string key = SoundKey(word);
    if (!key.empty()) sounds_.emplace_back(Fnv(key), i);
  }
  std::sort(sounds_.begin(), sounds_.end());
}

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
  const uint32_t count = static_cast<uint32_t>(data[8]) |
                         static_cast<uint32_t>(data[9]) << 8 |
                         static_cast<uint32_t>(data[10]) << 16 |
                         static_cast<uint32_t>(data[11]) << 24;
  // Every entry takes at least four bytes, which bounds the count.
  if (count > (size - kHeaderSize) / 4) return bad("word count too large");
  std::unique_ptr<FrequencyTable> t(new (std::nothrow) FrequencyTable);
  if (!t) return VELT_ERR_NO_MEMORY;
  try {
    t->offsets_.reserve(count);
    t->levels_.reserve(count);
    t->blob_.reserve(size);
    std::string previous;
    size_t pos = kHeaderSize;
    for (uint32_t i = 0; i < count; ++i) {
      if (size - pos < 3) return bad("entry " + std::to_string(i) + " cut");
      const uint8_t level = data[pos];
      const uint8_t shared = data[pos + 1];
      const uint8_t length = data[pos + 2];
      pos += 3;
      if (level < 1 || level > kUnlistedLevel) {
        return bad("entry " + std::to_string(i) + " has level " +
                   std::to_string(level));
      }
      if (shared > previous.size() || length == 0 ||
          shared + length > kMaxWord || size - pos < length) {
        return bad("entry " + std::to_string(i) + " has a bad length");
      }
      std::string word = previous.substr(0, shared);
      word.append(reinterpret_cast<const char*>(data + pos), length);
      pos += length;
      if (word.find('\0') != std::string::npos) {
        return bad("entry " + std::to_string(i) + " holds a NUL");
      }
      if (i > 0 && !(previous < word)) {
        return bad("entry " + std::to_string(i) + " is out of order");
      }
      t->offsets_.push_back(static_cast<uint32_t>(t->blob_.size()));
      t->levels_.push_back(level);
      t->blob_.append(word);
      t->blob_.push_back('\0');
      previous = std::move(word);
    }
    if (pos != size) return bad("bytes after the last entry");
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
    bytes.assign(std::istreambuf_iterator<char>(in),
                 std::istreambuf_iterator<char>());
  } catch (const std::bad_alloc&) {
    *message = path + ": out of memory";
    return VELT_ERR_NO_MEMORY;
  }
  if (in.bad()) {
    *message = path + ": read error";
    return VELT_ERR_READ;
  }
  const int rc = Parse(bytes.data(), bytes.size(), table, message);
  if (rc != 0) *message = path + ": " + *message;
  return rc;
}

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
  words.erase(std::unique(words.begin(), words.end(),
                          [](const auto& a, const auto& b) {
                            return a.first == b.first;
                          }),
              words.end());
  std::string out(kMagic, sizeof kMagic);
  const uint32_t count = static_cast<uint32_t>(words.size());
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(count >> 8 * k));
  std::string previous;
  for (const auto& [word, level] : words) {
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
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) {
      *message = temp + ": can't create";
      return VELT_ERR_CREATE;
    }
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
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
    std::filesystem::remove(temp, ec);
    return VELT_ERR_WRITE;
  }
  return 0;
}

}  // namespace velt
