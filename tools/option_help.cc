// Defaults come from the profile's key table and from a new engine session,
// so the help cannot drift from what a run does.
#include "option_help.h"

#include <cstdio>
#include <string>

#include "profile_keys.h"
#include "speller.h"
#include "velt.h"

namespace velt_tool {

void PrintSetOptions() {
  const int16_t session = VELT_OpenSession();
  std::printf(
      "\nChecking options for --set NAME=0|1, with their defaults (profile, "
      "-d):\n");
  for (const auto& name : OptionNames()) {
    const uint32_t bit = OptionBitByName(name);
    const int own = session >= 0 ? VELT_GetOption(session, bit) : -1;
    // An option the profile keeps no key for starts as in any session.
    std::string profile = own < 0 ? "?" : std::to_string(own);
    for (const auto& key : GeneralProfileKeys()) {
      if (key.option_bit == bit && !key.default_text.empty()) {
        profile = key.default_text;
      }
    }
    std::printf("  %-28s %s  %s\n", name.c_str(), profile.c_str(),
                own < 0 ? "?" : std::to_string(own).c_str());
  }
  if (session >= 0) VELT_CloseSession(session);
}

}  // namespace velt_tool
