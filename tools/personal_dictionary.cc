// Finding and opening the default personal dictionary.
#include "personal_dictionary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "profile_session.h"

namespace velt_tool {

std::string DefaultPersonalPath() {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.velt.tlx";
}

bool OpenDefaultPersonal(const char* command, Speller* speller, bool shared) {
  const std::string path = DefaultPersonalPath();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return true;
  if (speller->DictionaryId(path) >= 0) return true;
  // The shared session holds it already when the profile lists it.
  if (shared) {
    for (const auto& loaded : LoadedLexFiles(false)) {
      if (std::filesystem::equivalent(loaded, path, ec)) return true;
    }
  }
  std::string error;
  if (speller->AddDictionary(path, &error) >= 0) return true;
  std::fprintf(stderr, "velt %s: personal dictionary %s\n", command,
               error.c_str());
  return false;
}

}  // namespace velt_tool
