// The count runs in a block of its own over a copy of the rest of the text,
// in the checker's session, so Ignore All and Change All decisions and the
// user dictionaries count as they will in the walk.
#include "problem_counter.h"

#include <chrono>

#include "velt.h"

namespace velt_tool {

ProblemCounter::~ProblemCounter() { Stop(); }

void ProblemCounter::Start(int16_t session, std::string_view rest,
                           bool auto_correct) {
  Stop();
  session_ = session;
  auto_correct_ = auto_correct;
  copy_.assign(rest);
  started_ = true;
  const int16_t block =
      VELT_OpenBlock(session, copy_.data(), static_cast<int32_t>(copy_.size()),
                     static_cast<int32_t>(copy_.size() + 1), 0);
  if (block < 0) {
    complete_ = true;  // nothing can be counted: show what was found
    return;
  }
  block_ = block;
}

void ProblemCounter::Stop() {
  if (block_ >= 0) VELT_CloseBlock(session_, block_);
  block_ = -1;
  complete_ = false;
  started_ = false;
  count_ = 0;
  copy_.clear();
  copy_.shrink_to_fit();
}

bool ProblemCounter::Step(int budget_ms) {
  if (block_ < 0) return complete_;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(budget_ms);
  char word[128];
  char other[64];
  while (std::chrono::steady_clock::now() < deadline) {
    const int16_t r = VELT_CheckBlock(session_, block_, word, sizeof word,
                                      other, sizeof other);
    if (r < 0 || r == VELT_RESULT_END_OF_BLOCK) {
      VELT_CloseBlock(session_, block_);
      block_ = -1;
      copy_.clear();
      copy_.shrink_to_fit();
      complete_ = true;
      return true;
    }
    const bool stops =
        (r & (VELT_RESULT_MISSPELLED | VELT_RESULT_CAPITALIZATION |
              VELT_RESULT_DOUBLED_WORD | VELT_RESULT_CONDITIONAL_CHANGE)) !=
            0 ||
        ((r & VELT_RESULT_AUTO_CHANGE) != 0 && !auto_correct_);
    if (stops) ++count_;
    if (VELT_NextBlockWord(session_, block_) < 0) {
      VELT_CloseBlock(session_, block_);
      block_ = -1;
      complete_ = true;
      return true;
    }
  }
  return false;
}

}  // namespace velt_tool
