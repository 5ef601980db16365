// Test helper: routes the diagnostic log to a temporary file for the life of
// the object and hands back the lines written since, without time prefixes.
#ifndef VELT_TESTS_LOG_CAPTURE_H_
#define VELT_TESTS_LOG_CAPTURE_H_

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "velt.h"

namespace velt {

class LogCapture {
 public:
  LogCapture()
      : path_((std::filesystem::temp_directory_path() /
               ("velt_capture_" + std::to_string(std::random_device{}()) +
                ".log"))
                  .string()) {
    VELT_SetDebugFile(path_.c_str());
    Take();  // drop the banner
  }
  ~LogCapture() {
    VELT_SetDebugFile("");
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The lines logged since the last Take, each without "hh:mm:ss ".
  std::vector<std::string> Take() {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    std::string line;
    for (size_t index = 0; std::getline(in, line); ++index) {
      if (index < consumed_) continue;
      lines.push_back(line.size() >= 9 && line[2] == ':' && line[8] == ' '
                          ? line.substr(9)
                          : line);
    }
    consumed_ += lines.size();
    return lines;
  }

 private:
  std::string path_;
  size_t consumed_ = 0;
};

}  // namespace velt

#endif  // VELT_TESTS_LOG_CAPTURE_H_
