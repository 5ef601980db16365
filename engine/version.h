// The engine's revision string, from which VELT_Version takes its text and
// which the debug log's banner shows whole.
#ifndef VELT_ENGINE_VERSION_H_
#define VELT_ENGINE_VERSION_H_

namespace velt {

constexpr char kRevision[] = "$Revision: 5.12 $";

}  // namespace velt

#endif  // VELT_ENGINE_VERSION_H_
