#pragma once
// Showing the user's picture on a screen: the profile button's default look gives way to a
// container whose image tagged "ProfileImage" shows the picture held in memory.
#include <string_view>

#include "Scripts/UserPicture.h"
#include "platform/engine.h"

namespace tivrel {

/// The sprite path under which the user's picture is shown.
inline constexpr const char* kProfilePictureSprite = "UserPictures/profile";

/// Hides `defaultButton`, shows `container` and puts `picture` on its descendant tagged
/// "ProfileImage". What the scene lacks is logged as "[owner] Missing from the scene: …".
void showUserPicture(Object* defaultButton, Object* container, const UserPicture& picture,
                     std::string_view owner);

}  // namespace tivrel
