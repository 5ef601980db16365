// velt check over several files at once: each file's output is kept until
// the files before it are written, so the result reads as if they had been
// checked one after another.
#ifndef VELT_TOOLS_FILE_JOBS_H_
#define VELT_TOOLS_FILE_JOBS_H_

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "speller.h"

namespace velt_tool {

// What the check of one file writes, in order. Direct output goes out at
// once (one file at a time); kept output waits for Write.
class FileOutput {
 public:
  // first_json: for direct output, as for Write.
  FileOutput(bool direct, bool* first_json)
      : direct_(direct), first_json_(first_json) {}
  void Out(const std::string& text);  // standard output
  void Err(const std::string& text);  // standard error
  // One JSON object of the result array; the commas between objects (over
  // all files) are added when it is written.
  void JsonEntry(const std::string& object);
  // Writes what was kept; *first_json tells whether an object came before.
  void Write(bool* first_json);

  bool problem = false;  // a problem was found
  bool error = false;    // a file or its text could not be read

 private:
  enum class Stream { kOut, kErr, kJson };
  void Emit(Stream stream, const std::string& text);
  bool direct_;
  bool* first_json_;
  std::vector<std::pair<Stream, std::string>> kept_;
};

// printf into a std::string. MinGW's C++ library formats as glibc does
// (%zu included), which its plain printf archetype would reject.
#if defined(__MINGW32__)
#define VELT_TOOL_PRINTF __attribute__((format(gnu_printf, 1, 2)))
#else
#define VELT_TOOL_PRINTF __attribute__((format(printf, 1, 2)))
#endif
std::string Format(const char* format, ...) VELT_TOOL_PRINTF;

// The number of threads -j means by default: the machine's cores.
int DefaultJobs();

// Checks files 0..count-1 with check(index, speller, output) on up to jobs
// threads, each with one of spellers (spellers.size() threads), and writes
// each file's output in file order as soon as it and those before it are
// done. *first_json as for FileOutput::Write.
void CheckFilesInOrder(
    size_t count, const std::vector<std::unique_ptr<Speller>>& spellers,
    const std::function<void(size_t, Speller&, FileOutput*)>& check,
    bool* first_json, bool* any_problem, bool* any_error);

}  // namespace velt_tool

#endif  // VELT_TOOLS_FILE_JOBS_H_
