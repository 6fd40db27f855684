// The settings screen's avatar change: a picture from the gallery, re-encoded as PNG, uploaded
// by the backend and fetched back onto the screen, with the profile loader shown meanwhile.
#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/SettingsHandler.h"
#include "Scripts/SettingsHandlerShared.h"
#include "platform/capture.h"
#include "platform/gallery.h"
#include "platform/image_file.h"
#include "platform/log.h"

namespace tivrel {

void SettingsHandler::editAvatar() { startRoutine(ChooseAndUploadAvatar()); }

// Ends one frame after asking, whether or not a picture has been picked, so the "finished" log
// line says nothing about the outcome. The answer arrives in onImagePicked(), guarded by a
// reference in case the screen has gone by then.
Routine SettingsHandler::ChooseAndUploadAvatar() {
  log::info("ChooseAndUploadAvatar has started");
  engine().services().gallery()->pickImage(
      [self = Ref<SettingsHandler>(this)](std::optional<std::string> path) {
        if (self) self->onImagePicked(path);
      },
      "", "image/*");
  co_await nextFrame();
  log::info("ChooseAndUploadAvatar has finished");
}

void SettingsHandler::hideProfileLoader() {
  // Both themes': the theme may have changed while the picture was on its way.
  for (Object* loader : {lightProfileLoader.get(), darkProfileLoader.get()})
    if (loader) loader->setActive(false);
}

// The loader goes up first, so each early return below has to take it down again. Once the upload
// has begun, that duty passes to the callbacks.
void SettingsHandler::onImagePicked(const std::optional<std::string>& path) {
  if (Object* loader = dark() ? darkProfileLoader.get() : lightProfileLoader.get())
    loader->setActive(true);
  else
    settings::missing("the profile loader");
  if (!path) {
    hideProfileLoader();
    log::info("No image has been chosen");
    return;
  }
  log::info("An image has been chosen");
  const std::optional<RgbImage> image = imagefile::read(*path);
  // A file that cannot be read and a picture that cannot be encoded both end as an empty buffer,
  // so the one test below covers both.
  const std::vector<std::uint8_t> png =
      image ? capture::encodePng(*image) : std::vector<std::uint8_t>();
  if (png.empty()) {
    hideProfileLoader();
    log::error("[SettingsHandler] The chosen picture cannot be used: " + *path);
    return;
  }
  log::info("The image has been encoded");
  const std::shared_ptr<User> user = appHandler ? appHandler->user : nullptr;
  if (!user || !firebase) {
    hideProfileLoader();
    log::error("[SettingsHandler] No signed-in user or backend to upload the picture to");
    return;
  }
  const Ref<SettingsHandler> self(this);
  // The outcome comes back by two routes: the address goes to onAvatarUploaded(), and the finished
  // task is examined below for failure.
  firebase
      ->uploadAvatar(user->id, png,
                     [self](const std::string& url) {
                       if (self) self->onAvatarUploaded(url);
                     })
      .then([self](const Result<std::optional<std::string>>& uploaded) {
        // A result that holds an address is success, and onAvatarUploaded() looks after the loader
        // from there. Two cases go on: an error, whose message is added to the log, and a result
        // without an address, which has no message to add.
        if (!self || (uploaded && uploaded.value())) return;
        self->hideProfileLoader();
        log::error("[SettingsHandler] The picture was not uploaded; the old one stays" +
                   (uploaded ? std::string() : ": " + uploaded.error().message));
      });
}

void SettingsHandler::onAvatarUploaded(const std::string& url) {
  if (url.empty()) return;
  log::info("The image has been uploaded");
  const Ref<SettingsHandler> self(this);
  // Both callbacks run later, so they hold their own copy of the address and a reference to test.
  // A failed fetch leaves the user's previous picture and address in memory.
  startRoutine(User::LoadImage(
      url,
      [self, url](UserPicture picture) {
        if (!self) return;
        if (const std::shared_ptr<User> user =
                self->appHandler ? self->appHandler->user : nullptr) {
          // Picture and address are replaced together and before HandleProfilePhoto(), which reads
          // both. If the user has gone meanwhile, nothing is stored and that call returns early,
          // but the loader is still hidden.
          user->userImage = std::move(picture);
          user->profileImage = url;
        }
        self->HandleProfilePhoto();
        self->hideProfileLoader();
        log::info("The user's avatar has been changed");
      },
      [self](const std::string& reason) {
        if (!self) return;
        self->hideProfileLoader();
        log::error("[SettingsHandler] The new picture could not be fetched: " + reason);
      }));
}

}  // namespace tivrel
