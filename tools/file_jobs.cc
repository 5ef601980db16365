// Threads over files for velt check; see file_jobs.h.
#include "file_jobs.h"

#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

namespace velt_tool {

// Checks many files on several threads while printing their results in file order. Each worker
// draws the next index from a shared counter, lets the check fill a FileOutput of its own and
// hands that over under a mutex; the calling thread waits for the indexes in turn and writes them.
// Since only that thread prints kept output and touches the first_json flag, the texts of two
// files never mix. Format builds message text in the printf manner.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its argument list, so it gets a copy and the real pass the
  // original.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte is the string's own terminator, which vsnprintf overwrites with a NUL. A format
  // error or empty result gives an empty string.
  if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

void FileOutput::Out(const std::string& text) { Emit(Stream::kOut, text); }
void FileOutput::Err(const std::string& text) { Emit(Stream::kErr, text); }
void FileOutput::JsonEntry(const std::string& object) {
  Emit(Stream::kJson, object);
}

// The one place that chooses between keeping and printing. first_json_ is read only when a JSON
// object is printed, so it may be null while output is kept.
void FileOutput::Emit(Stream stream, const std::string& text) {
  if (!direct_) {
    kept_.emplace_back(stream, text);
    return;
  }
  switch (stream) {
    case Stream::kOut:
      std::fputs(text.c_str(), stdout);
      break;
    case Stream::kErr:
      std::fputs(text.c_str(), stderr);
      break;
    case Stream::kJson:
      // The comma goes before an object, not after it, so the last one needs no special case.
      std::printf("%s\n  %s", *first_json_ ? "" : ",", text.c_str());
      *first_json_ = false;
      break;
  }
}

void FileOutput::Write(bool* first_json) {
  first_json_ = first_json;
  const bool was_direct = direct_;
  // Makes Emit print; otherwise it would append to kept_ while the loop walks over it.
  direct_ = true;
  for (const auto& [stream, text] : kept_) Emit(stream, text);
  kept_.clear();
  direct_ = was_direct;
}

int DefaultJobs() {
  // The library may return 0 when it cannot tell the number of cores.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

// spellers must not be empty when count is above zero: the calling thread checks nothing itself
// and would wait forever. The two result flags are only ever set to true, so the caller clears
// them first.
void CheckFilesInOrder(
    size_t count, const std::vector<std::unique_ptr<Speller>>& spellers,
    const std::function<void(size_t, Speller&, FileOutput*)>& check,
    bool* first_json, bool* any_problem, bool* any_error) {
  std::vector<std::unique_ptr<FileOutput>> outputs(count);
  // vector<bool> packs its elements into shared words, so even different indexes may only be
  // touched under guard.
  std::vector<bool> done(count, false);
  std::mutex guard;
  std::condition_variable finished;
  std::atomic<size_t> next{0};
  auto work = [&](Speller* speller) {
    for (;;) {
      const size_t index = next.fetch_add(1);
      if (index >= count) return;
      auto output = std::make_unique<FileOutput>(false, nullptr);
      // Runs outside the lock, so that checks go on side by side.
      check(index, *speller, output.get());
      std::lock_guard<std::mutex> lock(guard);
      outputs[index] = std::move(output);
      done[index] = true;
      finished.notify_one();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(spellers.size());
  for (const auto& speller : spellers)
    threads.emplace_back(work, speller.get());
  // Written in file order as they come in, so a long run shows its first
  // files early.
  for (size_t index = 0; index < count; ++index) {
    std::unique_ptr<FileOutput> output;
    {
      std::unique_lock<std::mutex> lock(guard);
      // The condition covers a file finished before its turn, and a wake-up meant for another
      // index.
      finished.wait(lock, [&] { return done[index]; });
      // Taken out under the lock but written after it, so slow output does not hold up the
      // workers.
      output = std::move(outputs[index]);
    }
    output->Write(first_json);
    if (output->problem) *any_problem = true;
    if (output->error) *any_error = true;
  }
  // The threads use the locals above by reference and must end before these go.
  for (std::thread& t : threads) t.join();
}

}  // namespace velt_tool
