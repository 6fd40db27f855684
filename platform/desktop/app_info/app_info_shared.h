#pragma once
// The reachability that the driver (or a test) fixes in place of the machine's, shared by the
// desktop's and the browser's app information.
#include <optional>

#include "platform/app_info.h"

namespace tivrel::appinfo::detail {

/// The fixed reachability, or none when the machine's own is reported.
std::optional<Reachability>& reachabilityOverride();

}  // namespace tivrel::appinfo::detail
