// velt compress: builds a compressed (.clx) dictionary from word lists in any
// order and encoding. The lists are converted to Windows-1252, checked, sorted
// byte-wise and de-duplicated here, because the engine's compressor takes one
// strictly sorted list.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli_options.h"
#include "commands.h"
#include "console.h"
#include "cp1252.h"
#include "speller.h"
#include "velt.h"

namespace velt_tool {
namespace {

enum class InputEncoding { kAuto, kUtf8, kCp1252 };

void PrintHelp() {
  std::printf(
      "usage: velt compress -o OUTPUT.clx [OPTIONS] LIST...\n"
      "Builds a compressed dictionary from word lists (one word per line, any "
      "order).\n"
      "Empty lines and lines starting with '#' are skipped; duplicates are "
      "removed.\n\nOptions:\n"
      "  -o, --output FILE       the .clx file to write (replaced atomically)\n"
      "  -s, --suffixes FILE     suffix file: up to 30 short, then up to 255 "
      "long suffixes\n"
      "  -l, --language XX       two-letter language code (default am)\n"
      "  -i, --encoding ENC      auto (default: UTF-8 when valid, else "
      "cp1252), utf-8, cp1252\n"
      "  -q, --quiet             no progress or summary\n"
      "      --summary           one summary line only: rejected lines are "
      "counted, not listed\n"
      "      --keep-going        compress even when most lines are rejected\n"
      "  -h, --help              show this help\n");
}

// Bytes the engine accepts in dictionary words: printable Windows-1252
// characters that have a character class.
bool IsWordByte(unsigned char b) {
  return (b >= 0x20 && b <= 0x7F) || (b >= 0x92 && b <= 0x9C) || b >= 0xA1;
}

// Why a line is not a word; the order of the summary's counts.
enum class Reason { kNotCp1252, kTooLong, kBadCharacter, kCount };

// What a rejected line's report says, and the summary's name for the count.
struct ReasonNames {
  const char* text;
  const char* label;
};
constexpr ReasonNames kReasonNames[] = {
    {"not representable in Windows-1252", "not Windows-1252"},
    {"longer than 63 bytes", "too long"},
    {"invalid character", "not a word character"},
};
static_assert(std::size(kReasonNames) == static_cast<size_t>(Reason::kCount));

struct Rejected {
  std::string file;
  size_t line;
  Reason reason;
  std::string text;
};

// Rejected lines listed one by one; the rest are only counted, so that a
// file of garbage neither floods the terminal nor fills memory.
constexpr size_t kListedRejections = 20;

// The rejected lines: the first kListedRejections kept, all counted.
struct Rejections {
  std::vector<Rejected> listed;
  size_t counts[static_cast<int>(Reason::kCount)] = {};
  size_t total = 0;
  bool empty() const { return total == 0; }
  void Add(const std::string& file, size_t line, Reason reason,
           const std::string& text) {
    ++counts[static_cast<int>(reason)];
    ++total;
    if (listed.size() < kListedRejections) {
      listed.push_back({file, line, reason, text});
    }
  }
};

// "17 lines skipped (not Windows-1252: 15, too long: 2)"; only the reasons
// that occurred are named.
std::string SkippedSummary(const Rejections& rejected) {
  std::string text = std::to_string(rejected.total) +
                     (rejected.total == 1 ? " line" : " lines") + " skipped";
  const char* separator = " (";
  for (int k = 0; k < static_cast<int>(Reason::kCount); ++k) {
    if (rejected.counts[k] == 0) continue;
    text += separator;
    text += kReasonNames[k].label;
    text += ": " + std::to_string(rejected.counts[k]);
    separator = ", ";
  }
  if (!rejected.empty()) text += ")";
  return text;
}

class Progress {
 public:
  Progress(bool enabled, size_t total) : enabled_(enabled), total_(total) {}
  void Update(size_t done) {
    if (!enabled_ || total_ == 0) return;
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == last_) return;
    last_ = percent;
    const int width = 40;
    const int filled = percent * width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled,
                 "########################################", width - filled, "",
                 percent);
    std::fflush(stderr);
  }
  void Done() {
    if (enabled_ && last_ >= 0) std::fprintf(stderr, "\r%*s\r", 48, "");
  }

 private:
  bool enabled_;
  size_t total_;
  int last_ = -1;
};

}  // namespace

int RunCompress(const char* argv0, int argc, char** argv) {
  (void)argv0;
  std::string output;
  std::string suffixes;
  std::string language = "am";
  InputEncoding encoding = InputEncoding::kAuto;
  bool quiet = false;
  bool summary_only = false;
  bool keep_going = false;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "velt compress: %s needs a value\n", arg.c_str());
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "-h" || arg == "--help") {
      PrintHelp();
      return 0;
    } else if (arg == "-o" || arg == "--output") {
      const char* v = value();
      if (!v) return 2;
      output = v;
    } else if (arg == "-s" || arg == "--suffixes") {
      const char* v = value();
      if (!v) return 2;
      suffixes = v;
    } else if (arg == "-l" || arg == "--language") {
      const char* v = value();
      if (!v) return 2;
      language = v;
      if (language.size() != 2) {
        std::fprintf(stderr, "velt compress: --language takes two letters\n");
        return 2;
      }
    } else if (arg == "-i" || arg == "--encoding") {
      const char* v = value();
      if (!v) return 2;
      const std::string e = v;
      if (e == "auto") {
        encoding = InputEncoding::kAuto;
      } else if (e == "utf-8" || e == "UTF-8" || e == "utf8") {
        encoding = InputEncoding::kUtf8;
      } else if (e == "cp1252" || e == "windows-1252") {
        encoding = InputEncoding::kCp1252;
      } else {
        std::fprintf(stderr, "velt compress: unknown encoding '%s'\n", v);
        return 2;
      }
    } else if (arg == "-q" || arg == "--quiet") {
      quiet = true;
    } else if (arg == "--summary") {
      summary_only = true;
    } else if (arg == "--keep-going") {
      keep_going = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "velt compress: unknown option '%s'\n", arg.c_str());
      return 2;
    } else {
      inputs.push_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) {
    std::fprintf(stderr,
                 "velt compress: need -o OUTPUT and at least one LIST (see "
                 "--help)\n");
    return 2;
  }

  // Each list is read when its turn comes and dropped after it, so that
  // memory holds one list's bytes beside the words; a list that cannot be
  // opened still stops the run before any work.
  size_t total_bytes = 0;
  for (const std::string& input : inputs) {
    std::string error;
    std::ifstream probe;
    if (OpenInput(input, &probe, &error) == nullptr) {
      std::fprintf(stderr, "velt compress: %s\n", error.c_str());
      return 2;
    }
    std::error_code ec;
    const auto size = input == "-" ? 0 : std::filesystem::file_size(input, ec);
    if (!ec) total_bytes += static_cast<size_t>(size);
  }

  Progress progress(
      !quiet && !summary_only && IsTerminal(stderr) && total_bytes > (1u << 20),
      total_bytes);
  std::vector<std::string> words;
  Rejections rejected;
  size_t candidate_lines = 0;  // neither empty nor comments
  size_t done_bytes = 0;
  for (size_t k = 0; k < inputs.size(); ++k) {
    std::string error;
    std::ifstream file;
    std::istringstream piped;
    std::istream* in = nullptr;
    if (inputs[k] == "-") {
      // Standard input cannot be read twice: it is kept in memory.
      std::string bytes;
      if (ReadFile("-", &bytes, &error)) {
        piped.str(std::move(bytes));
        in = &piped;
      }
    } else {
      in = OpenInput(inputs[k], &file, &error);
    }
    if (in == nullptr) {
      std::fprintf(stderr, "velt compress: %s\n", error.c_str());
      return 2;
    }
    std::string line;
    // No valid UTF-8 sequence holds a line feed, so a list is valid UTF-8
    // when each of its lines is: a first pass decides, line by line.
    bool utf8 = encoding == InputEncoding::kUtf8;
    if (encoding == InputEncoding::kAuto) {
      utf8 = true;
      while (utf8 && std::getline(*in, line)) utf8 = IsValidUtf8(line);
      in->clear();
      in->seekg(0);
    }
    size_t line_no = 0;
    while (std::getline(*in, line)) {
      done_bytes += line.size() + 1;
      ++line_no;
      if ((line_no & 0x3FFF) == 0) progress.Update(done_bytes);
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ' ||
                               line.back() == '\t')) {
        line.pop_back();
      }
      if (line.empty() || line[0] == '#') continue;
      ++candidate_lines;
      std::string word = line;
      if (utf8) {
        if (!IsCp1252Representable(line)) {
          rejected.Add(inputs[k], line_no, Reason::kNotCp1252, line);
          continue;
        }
        word = Utf8ToCp1252(line);
      }
      if (word.size() > 63) {
        rejected.Add(inputs[k], line_no, Reason::kTooLong, line);
        continue;
      }
      bool ok = true;
      for (unsigned char b : word) ok = ok && IsWordByte(b);
      if (!ok) {
        rejected.Add(inputs[k], line_no, Reason::kBadCharacter, line);
        continue;
      }
      words.push_back(std::move(word));
    }
    if (in->bad()) {
      std::fprintf(stderr, "velt compress: %s: read error\n",
                   inputs[k].c_str());
      return 2;
    }
  }
  progress.Update(total_bytes);
  progress.Done();

  // std::string compares bytes as unsigned, the order the engine needs.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());

  for (size_t k = 0; !summary_only && k < rejected.listed.size(); ++k) {
    const Rejected& r = rejected.listed[k];
    std::fprintf(stderr, "%s:%zu: rejected (%s): %s\n", r.file.c_str(), r.line,
                 kReasonNames[static_cast<int>(r.reason)].text,
                 Escaped(r.text).c_str());
  }
  if (!summary_only && rejected.total > rejected.listed.size()) {
    std::fprintf(stderr, "velt compress: %zu more rejected lines not listed\n",
                 rejected.total - rejected.listed.size());
  }
  // Mostly rejected input is likely no word list at all (a binary file, the
  // wrong encoding): better stopped than compressed into a small dictionary.
  // A short list whose rejections were all shown is left to the reader.
  if (!keep_going && rejected.total * 2 > candidate_lines &&
      rejected.total > kListedRejections) {
    std::fprintf(stderr,
                 "velt compress: most of the input was rejected (%s of %zu "
                 "lines); is it a word list? --keep-going compresses the "
                 "rest anyway\n",
                 SkippedSummary(rejected).c_str(), candidate_lines);
    return 2;
  }
  if (words.empty()) {
    std::fprintf(stderr, "velt compress: no words to compress%s%s\n",
                 rejected.empty() ? "" : ": ",
                 rejected.empty() ? "" : SkippedSummary(rejected).c_str());
    return 2;
  }

  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path out_path(output);
  const fs::path dir =
      out_path.has_parent_path() ? out_path.parent_path() : ".";
  std::random_device random;
  const std::string tag = std::to_string(random()) + std::to_string(random());
  const fs::path sorted = dir / (".velt-words-" + tag + ".tmp");
  const fs::path partial = dir / (".velt-out-" + tag + ".tmp");
  {
    std::FILE* f = std::fopen(sorted.string().c_str(), "wbx");
    if (!f) {
      std::fprintf(stderr, "velt compress: cannot write in %s\n",
                   dir.string().c_str());
      return 2;
    }
    for (const auto& w : words) {
      std::fwrite(w.data(), 1, w.size(), f);
      std::fputs("\r\n", f);  // the engine reads CR LF lines
    }
    if (std::fclose(f) != 0) {
      fs::remove(sorted, ec);
      std::fprintf(stderr, "velt compress: write error in %s\n",
                   dir.string().c_str());
      return 2;
    }
  }

  Speller speller;
  const int16_t session = speller.session();
  const auto language_id =
      static_cast<int16_t>((static_cast<unsigned char>(language[0]) << 8) |
                           static_cast<unsigned char>(language[1]));
  uint32_t lines = 0;
  int16_t rc = VELT_CompressLexInit(
      session, partial.string().c_str(),
      suffixes.empty() ? nullptr : suffixes.c_str(), language_id, &lines);
  if (rc < 0) {
    VELT_CompressLexAbort(session);
    fs::remove(sorted, ec);
    fs::remove(partial, ec);
    std::fprintf(stderr, "velt compress: %s: %s%s\n",
                 suffixes.empty() ? output.c_str() : suffixes.c_str(),
                 ErrorText(rc).c_str(),
                 suffixes.empty()
                     ? ""
                     : (" (line " + std::to_string(lines) + ")").c_str());
    return 2;
  }
  if (!quiet && !summary_only && IsTerminal(stderr))
    std::fprintf(stderr, "compressing %zu words...\r", words.size());
  rc = VELT_CompressLexFile(session, sorted.string().c_str(), &lines);
  if (rc >= 0)
    rc = VELT_CompressLexEnd(session);
  else
    VELT_CompressLexAbort(session);
  fs::remove(sorted, ec);
  if (rc < 0) {
    fs::remove(partial, ec);
    std::fprintf(stderr, "velt compress: %s: %s (sorted word %u)\n",
                 output.c_str(), ErrorText(rc).c_str(), lines);
    return 2;
  }
  fs::rename(partial, out_path, ec);
  if (ec) {
    fs::remove(partial, ec);
    std::fprintf(stderr, "velt compress: cannot replace %s\n", output.c_str());
    return 2;
  }
  if (!quiet || summary_only) {
    std::fprintf(stderr, "%s: %zu words, %s, %ju bytes\n", output.c_str(),
                 words.size(), SkippedSummary(rejected).c_str(),
                 static_cast<uintmax_t>(fs::file_size(out_path, ec)));
  }
  return 0;
}

}  // namespace velt_tool
