// What the configuration layer asks of the system: the version that picks
// the profile store, the engine module's own path, the process id, and where
// the INI store lives when no path was set.
#ifndef VELT_PLATFORM_SYSTEM_INFO_H_
#define VELT_PLATFORM_SYSTEM_INFO_H_

#include <cstdint>

namespace velt {

// False where the system has no registry (POSIX): the INI store is then the
// only one.
bool System_HasRegistry();
// The GetVersion layout: top bit clear for the NT family, low byte the major
// and the next byte the minor version.
uint32_t System_GetVersion();
// Full path of the library's own module (at most size - 1 characters); ""
// when the system cannot tell.
void System_ModulePath(char* out, int32_t size);
uint32_t System_ProcessId();
// The INI file the store uses when none was set: on Windows the "VELT.INI"
// beside the module, else the "VELTProfileFile" of the system profile; on
// POSIX $VELT_INI, else $XDG_CONFIG_HOME/velt/VELT.INI, else
// $HOME/.config/velt/VELT.INI. At most size - 1 characters.
void System_DefaultIniPath(char* out, int32_t size);

}  // namespace velt

#endif  // VELT_PLATFORM_SYSTEM_INFO_H_
