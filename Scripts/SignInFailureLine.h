#pragma once
// The one line the sign-in screen shows after a Google or Apple sign-in failed: what failed,
// and what the player can do about it, from the provider's reason.
#include <string>
#include <string_view>

#include "Scripts/User.h"

namespace tivrel {

/// The line for a failed sign-in of `type` whose provider gave `providerFailure` (empty: the
/// provider gave a user and a later step failed); empty for the other login types.
std::string signInFailureLine(tivrel::loginType type, std::string_view providerFailure);

}  // namespace tivrel
