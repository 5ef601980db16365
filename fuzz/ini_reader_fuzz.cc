// Invariant: any byte string read as an INI file gives, for every section and
// key asked for, a NUL-terminated text within the buffer whose length is the
// count returned. With our own reader and writer (not on Windows, where the
// system's functions serve), a write either fails and leaves the file byte
// for byte, or changes at most one line's text (or adds lines) and then reads
// back as the value written while every other key reads as before; writing
// the same value again leaves the file as it is.
//
// Input: the file's bytes. The sections and keys probed are those the input
// seems to name, found by a scan simpler than the reader's, and a few fixed
// ones.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_file.h"

namespace {

constexpr char kDefault[] = "\x01(none)";

struct Probe {
  std::string section;
  std::string key;
};

std::vector<Probe> Probes(const std::string& text) {
  std::vector<std::string> sections = {"VELT User", "velt", ""};
  std::vector<std::string> keys = {"Key", "x", ""};
  size_t pos = 0;
  // Few names: every probe is read several times after each write.
  while (pos < text.size() && (sections.size() < 6 || keys.size() < 6)) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    const size_t open = line.find('[');
    const size_t close = line.find(']');
    const size_t eq = line.find('=');
    if (open != std::string::npos && close != std::string::npos &&
        open < close) {
      if (sections.size() < 6) {
        sections.push_back(line.substr(open + 1, close - open - 1));
      }
    } else if (eq != std::string::npos && keys.size() < 6) {
      keys.push_back(line.substr(0, eq));
    }
    pos = end + 1;
  }
  std::vector<Probe> probes;
  for (const std::string& s : sections) {
    for (const std::string& k : keys) probes.push_back({s, k});
  }
  return probes;
}

// Reads with growing buffer sizes; the result of the largest is returned.
std::string ReadChecked(const std::string& file, const Probe& p) {
  std::string full;
  [[maybe_unused]] int32_t last_size = 0;
  for (int32_t size : {1, 2, 7, 4096}) {
    std::vector<char> out(static_cast<size_t>(size) + 8, '\x5A');
    const int32_t n =
        velt::Ini_ReadString(file.c_str(), p.section.c_str(), p.key.c_str(),
                             kDefault, out.data(), size);
    if (n < 0 || n >= size || out[static_cast<size_t>(n)] != '\0' ||
        std::strlen(out.data()) != static_cast<size_t>(n)) {
      std::abort();
    }
    for (size_t i = static_cast<size_t>(size); i < out.size(); ++i) {
      if (out[i] != '\x5A') std::abort();  // written past the buffer
    }
#if !defined(_WIN32)
    // The text of a smaller buffer is this one cut to that buffer's size.
    const std::string text(out.data(), static_cast<size_t>(n));
    if (text.compare(0, full.size(), full) != 0 ||
        (full.size() + 1 < static_cast<size_t>(last_size) && text != full)) {
      std::abort();
    }
#endif
    last_size = size;
    full.assign(out.data(), static_cast<size_t>(n));
  }
  return full;
}

#if !defined(_WIN32)
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

bool IsSameName(const std::string& a, const std::string& b) {
  auto trim = [](const std::string& s) {
    const char* blanks = " \t\r\v\f";
    const size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
  };
  const std::string x = trim(a);
  const std::string y = trim(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    char c = x[i], d = y[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
    if (c != d) return false;
  }
  return true;
}

// The old bytes that the new file does not share as a common head or tail
// must not hold a line end: only one line's text changed.
bool ChangesAtMostOneLine(const std::string& before, const std::string& after) {
  size_t head = 0;
  while (head < before.size() && head < after.size() &&
         before[head] == after[head]) {
    ++head;
  }
  size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
    ++tail;
  }
  return before.find('\n', head) >= before.size() - tail;
}

void CheckWrite(const std::string& file, const std::vector<Probe>& probes,
                const std::vector<std::string>& values, const Probe& target,
                const char* value) {
  const std::string before = ReadAll(file);
  if (!velt::Ini_WriteString(file.c_str(), target.section.c_str(),
                             target.key.c_str(), value)) {
    if (ReadAll(file) != before) std::abort();
    return;
  }
  const std::string after = ReadAll(file);
  if (!ChangesAtMostOneLine(before, after)) std::abort();
  if (ReadChecked(file, target) != value) std::abort();
  for (size_t i = 0; i < probes.size(); ++i) {
    const Probe& p = probes[i];
    if (IsSameName(p.section, target.section) && IsSameName(p.key, target.key))
      continue;
    if (ReadChecked(file, p) != values[i]) std::abort();
  }
  if (!velt::Ini_WriteString(file.c_str(), target.section.c_str(),
                             target.key.c_str(), value) ||
      ReadAll(file) != after) {
    std::abort();
  }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  char dir[512];
  char path[600];
  if (velt::File_TempDir(dir, sizeof dir) != 0) std::abort();
  velt::FileHandle file = velt::File_CreateTemp(dir, path, sizeof path);
  if (file == velt::kNoFile) std::abort();
  const int32_t n = static_cast<int32_t>(size);
  if (velt::File_Write(file, data, n) != n) std::abort();
  velt::File_Close(file);
  const std::string text(reinterpret_cast<const char*>(data), size);

  const std::vector<Probe> probes = Probes(text);
  std::vector<std::string> values;
  for (const Probe& p : probes) values.push_back(ReadChecked(path, p));

#if !defined(_WIN32)
  // One key that the input names (a replace, if the reader agrees) and one
  // that it does not (an added line or section).
  const Probe& named = probes.back();
  CheckWrite(path, probes, values, named, "fuzz value");
  const std::vector<std::string> after_first = [&] {
    std::vector<std::string> now;
    for (const Probe& p : probes) now.push_back(ReadChecked(path, p));
    return now;
  }();
  CheckWrite(path, probes, after_first, {"VELT User", "FuzzNewKey"},
             " padded ");
#endif

  velt::File_Remove(path);
  velt::File_Remove((std::string(path) + ".lock").c_str());
  return 0;
}
