// Counts the problems after the one on show, a slice at a time while the
// checker waits for a key, so that a large file shows its first problem at
// once and the count follows.
#ifndef VELT_TOOLS_PROBLEM_COUNTER_H_
#define VELT_TOOLS_PROBLEM_COUNTER_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace velt_tool {

class ProblemCounter {
 public:
  ProblemCounter() = default;
  ~ProblemCounter();
  ProblemCounter(const ProblemCounter&) = delete;
  ProblemCounter& operator=(const ProblemCounter&) = delete;

  // Starts counting the problems of rest (Windows-1252, the text after the
  // word on show) in the session, with its lexicons and decisions.
  // auto_correct 0 counts automatic changes too, which the walk then offers.
  void Start(int16_t session, std::string_view rest, bool auto_correct);
  // Forgets the count (the text or the decisions changed).
  void Stop();
  // Checks on for about budget_ms; true once the count is complete.
  bool Step(int budget_ms);

  bool running() const { return block_ >= 0; }
  bool complete() const { return complete_; }
  bool started() const { return started_; }
  int64_t count() const { return count_; }
  // The word on show was left as it was: the count stays valid, one less.
  void Passed() {
    if (count_ > 0) --count_;
  }

 private:
  int16_t session_ = -1;
  int16_t block_ = -1;
  std::string copy_;
  bool auto_correct_ = true;
  bool complete_ = false;
  bool started_ = false;
  int64_t count_ = 0;
};

}  // namespace velt_tool

#endif  // VELT_TOOLS_PROBLEM_COUNTER_H_
