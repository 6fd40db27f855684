/*
 * Switches from the default button to the container first, then registers the picture's bytes as a
 * sprite and gives that sprite to the tagged image. A missing container or image is logged and
 * ends the work there, leaving earlier changes in place; a null default button is skipped
 * silently.
 */
#include "Scripts/UserPictureView.h"

#include <string>

#include "Scripts/Functions.h"
#include "Scripts/SceneNames.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {

void showUserPicture(Object* defaultButton, Object* container, const UserPicture& picture,
                     std::string_view owner) {
  const auto missing = [owner](const std::string& what) { Functions::LogMissing(owner, what); };
  if (defaultButton) defaultButton->setActive(false);
  if (!container) return missing("a profile image container");
  container->setActive(true);
  Object* tagged = Functions::FindChildWithTag(container, tags::ProfileImage);
  Image* image = tagged ? tagged->getComponent<Image>() : nullptr;
  if (!image) return missing("the image tagged \"ProfileImage\" in " + container->name());
  // Registration comes first, so the path already stands for these bytes when the image is given
  // it.
  ui::registerImageBytes(kProfilePictureSprite, picture.bytes);
  image->setSprite(kProfilePictureSprite);
}

}  // namespace tivrel
