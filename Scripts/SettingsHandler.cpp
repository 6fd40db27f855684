// The settings screen's set-up, theme and music switches, confirmation popups, log-out and
// account deletion. The username edit and the avatar change are in their own files.
#include "Scripts/SettingsHandler.h"

#include "Scripts/AdsHandler.h"
#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/MusicHandler.h"
#include "Scripts/PopupQueue.h"
#include "Scripts/SceneNames.h"
#include "Scripts/SettingsHandlerShared.h"
#include "Scripts/UserPictureView.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace tivrel {

namespace {

// This text is also the key into didAdjustSafeArea and the folder in the music switch's sprite
// path, so a new spelling here changes which sprite files are asked for.
const char* themeName(Theme theme) { return theme == Theme::DARK ? "Dark" : "Light"; }

Theme otherTheme(Theme theme) { return theme == Theme::DARK ? Theme::LIGHT : Theme::DARK; }

}  // namespace

// Asks the shell rather than reading `theme`, and answers false without a shell. The profile
// picture and its loader are chosen by this answer, while the boxes, switches and popups go by
// `theme` through themed().
bool SettingsHandler::dark() const { return appHandler && appHandler->isDarkModeEnabled(); }

// The pick follows the `theme` field at the moment of the call, so code that changes `theme` must
// fetch the old object first. The result is null when the scene left that reference empty, and
// callers have to check it.
Object* SettingsHandler::themed(const Ref<Object>& light, const Ref<Object>& darkOne) const {
  return theme == Theme::DARK ? darkOne.get() : light.get();
}

void SettingsHandler::show(const Ref<Object>& light, const Ref<Object>& darkOne, bool shown,
                           const char* what) {
  if (Object* o = themed(light, darkOne))
    o->setActive(shown);
  else
    settings::missing(std::string(what) + " of the " + themeName(theme) + " theme");
}

// Without the shell this stops before reading the theme, the user or the backend; start() and
// changeColorMode() test appHandler again and do nothing in that case.
void SettingsHandler::awake() {
  didAdjustSafeArea.clear();
  Object* shell = engine().findByName(names::AppHandler);
  appHandler = shell ? shell->getComponent<AppHandler>() : nullptr;
  if (!appHandler) return settings::missing("the shell named \"AppHandler\"");
  theme = appHandler->getColorTheme();
  firebase = appHandler->firebase;
  // The theme on screen counts as padded already and the other as not. Starting in Light gives
  // Light true and Dark false, so the first change to Dark pads it and later changes skip that
  // step.
  didAdjustSafeArea[themeName(theme)] = true;
  didAdjustSafeArea[themeName(otherTheme(theme))] = false;
  const std::string username = appHandler->user ? appHandler->user->username.value_or("") : "";
  // Both boxes are filled, not only the visible one, so the hidden theme already has the name and
  // its resting sprite when it is switched in. Comparing the object with darkEditUsername decides
  // which sprite variant it gets.
  for (const Ref<Object>& box : {lightEditUsername, darkEditUsername}) {
    if (InputField* field = fieldOf(box.get())) field->setText(username);
    if (Image* image = box ? box->getComponent<Image>() : nullptr)
      image->setSprite(
          settings::inTheme(settings::kEditBoxAtRest, box.get() == darkEditUsername.get()));
  }
  // Reads the user through appHandler, so it has to come after the shell has been found.
  HandleProfilePhoto();
}

void SettingsHandler::start() {
  if (!appHandler) return;
  appHandler->HandleDarkMode(Light.get(), Dark.get());
  if (AdsHandler* ads = appHandler->getAdsHandler())
    ads->ShowBanner();
  else
    log::warning("[SettingsHandler] No advertising wrapper; no banner");
  Object* player = engine().findWithTag(tags::Music);
  music = player ? player->getComponent<MusicHandler>() : nullptr;
  // Only a muted player causes a redraw here. Otherwise the switch keeps the look and the button
  // binding the scene gave it until the first toggle or theme change.
  if (!music)
    settings::missing("the music player tagged \"Music\"");
  else if (music->isMute())
    changeSwitchImage(false);
  showReduceMotionSwitches();
  followUsernameFields();
}

void SettingsHandler::changeColorMode() {
  // A theme change during an edit would make themed() return the other box, and the edit's closing
  // steps would then restyle and refill the wrong one. The flag stays set until saving has ended,
  // so the change is refused for that time too.
  if (isEditingUsername || !appHandler) return;
  // Taken while `theme` still names the outgoing theme, so this is the field whose text must be
  // carried over.
  InputField* from = fieldOf(themed(lightEditUsername, darkEditUsername));
  if (theme == Theme::DARK) {
    preferences::setString("ColorMode", "light");
    appHandler->changeToLightMode(Light.get(), Dark.get());
  } else {
    preferences::setString("ColorMode", "dark");
    appHandler->changeToDarkMode(Light.get(), Dark.get());
  }
  // `theme` has not been turned over yet, so the choice is reversed on purpose: leaving Dark picks
  // the light field. Moving the assignment below above this line would copy the text onto itself.
  InputField* to = fieldOf(theme == Theme::DARK ? lightEditUsername.get() : darkEditUsername.get());
  if (from && to) to->setText(from->text());
  theme = otherTheme(theme);
  // Must follow the change of `theme`, because changeSwitchImage() draws only the current theme's
  // switch. This brings the incoming switch up to date with toggles made in the other theme.
  // Without a music player it is drawn as on.
  changeSwitchImage(!(music && music->isMute()));
  // A reference into the map, so setting it below records the padding for this theme.
  // HandleSafeArea() therefore runs at most once for a theme between two calls of awake().
  bool& padded = didAdjustSafeArea[themeName(theme)];
  if (!padded) {
    appHandler->HandleSafeArea();
    padded = true;
  }
}

// The switch is redrawn before the player is asked, so it changes its look and its next action
// even when no music player was found.
void SettingsHandler::toggleMusic(bool value) {
  if (value) Functions::playPop(engine(), 0.15f);
  changeSwitchImage(value);
  musicHandlerToggleMusic(value);
}

// Look and action are set from the same value so that they stay in step. With `value` true in
// Dark, the sprite is "Images/SettingsScene/Dark/switchOn" and the next press calls
// toggleMusic(false), which comes back here with false and arms toggleMusic(true). A missing
// button or image is logged and the other part is still updated.
void SettingsHandler::changeSwitchImage(bool value) {
  Object* s = themed(lightSwitch, darkSwitch);
  if (!s)
    return settings::missing(std::string("the music switch of the ") + themeName(theme) + " theme");
  if (Button* button = s->getComponent<Button>()) {
    // The switch carries exactly one action: the toggle to the opposite of what it shows.
    button->setBindings({});
    // The value is captured by copy, so the listener is right only for the state drawn now and
    // must be replaced at each redraw. The reference is tested because the button may outlive this
    // component.
    button->setListener([self = Ref<SettingsHandler>(this), value] {
      if (self) self->toggleMusic(!value);
    });
  } else {
    settings::missing("the button of " + s->name());
  }
  if (Image* image = s->getComponent<Image>())
    image->setSprite(std::string("Images/SettingsScene/") + themeName(theme) + "/switch" +
                     (value ? "On" : "Off"));
  else
    settings::missing("the image of " + s->name());
}

void SettingsHandler::musicHandlerToggleMusic(bool value) {
  if (!music) return settings::missing("the music player tagged \"Music\"");
  if (value)
    music->unmuteMusic();
  else
    music->muteMusic();
}

// The popup is looked up again at each call, so closing reaches the one that was opened only if
// the theme is still the same. Opening and closing must also name the same PopupShows kind.
void SettingsHandler::showPopup(const Ref<Object>& light, const Ref<Object>& darkOne, bool shown,
                                const char* what) {
  Object* popup = themed(light, darkOne);
  if (!popup)
    return settings::missing(std::string(what) + " of the " + themeName(theme) + " theme");
  if (shown)
    PopupQueue::open(popup, PopupShows::Object);
  else
    PopupQueue::close(popup, PopupShows::Object);
}

void SettingsHandler::openLogoutConfirmPopup() {
  showPopup(lightLogoutConfirmPopup, darkLogoutConfirmPopup, true, "the logout confirmation");
}

void SettingsHandler::closeLogoutConfirmPopup() {
  showPopup(lightLogoutConfirmPopup, darkLogoutConfirmPopup, false, "the logout confirmation");
}

void SettingsHandler::openDeleteAccountConfirmPopup() {
  showPopup(lightDeleteAccountConfirmPopup, darkDeleteAccountConfirmPopup, true,
            "the account-deletion confirmation");
}

void SettingsHandler::closeDeleteAccountConfirmPopup() {
  showPopup(lightDeleteAccountConfirmPopup, darkDeleteAccountConfirmPopup, false,
            "the account-deletion confirmation");
}

void SettingsHandler::logOut() {
  if (appHandler)
    appHandler->logOut();
  else
    settings::missing("the shell named \"AppHandler\"");
}

void SettingsHandler::logOutAndDelete() {
  if (appHandler)
    appHandler->logOutAndDelete();
  else
    settings::missing("the shell named \"AppHandler\"");
}

// Leaves the default button alone when nobody is signed in or the user has no picture address. An
// address without a loaded picture is logged, since a picture was expected. It runs at set-up and
// again after an avatar change, which must have stored both values by then.
void SettingsHandler::HandleProfilePhoto() {
  const std::shared_ptr<User> user = appHandler ? appHandler->user : nullptr;
  if (!user || user->profileImage.empty()) return;
  if (!user->userImage) {
    log::warning("[SettingsHandler] The user's picture has not been fetched; the default stays");
    return;
  }
  if (dark())
    showUserPicture(darkProfileButton.get(), darkProfileImageContainer.get(), *user->userImage,
                    "SettingsHandler");
  else
    showUserPicture(lightProfileButton.get(), lightProfileImageContainer.get(), *user->userImage,
                    "SettingsHandler");
}

void SettingsHandler::describe(Describer& d) {
  d.field("Light", Light);
  d.field("Dark", Dark);
  d.field("lightEditUsername", lightEditUsername);
  d.field("darkEditUsername", darkEditUsername);
  d.field("lightUsernameSavingLoader", lightUsernameSavingLoader);
  d.field("darkUsernameSavingLoader", darkUsernameSavingLoader);
  d.field("lightSwitch", lightSwitch);
  d.field("darkSwitch", darkSwitch);
  d.field("darkLogoutConfirmPopup", darkLogoutConfirmPopup);
  d.field("darkDeleteAccountConfirmPopup", darkDeleteAccountConfirmPopup);
  d.field("lightMotionSwitch", lightMotionSwitch);
  d.field("darkMotionSwitch", darkMotionSwitch);
  d.field("lightLogoutConfirmPopup", lightLogoutConfirmPopup);
  d.field("lightDeleteAccountConfirmPopup", lightDeleteAccountConfirmPopup);
  d.field("lightProfileButton", lightProfileButton);
  d.field("darkProfileButton", darkProfileButton);
  d.field("lightProfileImageContainer", lightProfileImageContainer);
  d.field("darkProfileImageContainer", darkProfileImageContainer);
  d.field("lightProfileLoader", lightProfileLoader);
  d.field("darkProfileLoader", darkProfileLoader);
  d.command("changeColorMode", [this] { changeColorMode(); });
  d.command("startEditUsername", [this] { startEditUsername(); });
  // Bound commands hand over an object, while the edit methods want its input field. A null object
  // or one without a field becomes null, which both methods log before returning. The lambda
  // captures nothing and is copied into the commands, so it may outlive this call.
  const auto withField = [](Object* o) {
    return o ? o->getComponentInChildren<InputField>(true) : nullptr;
  };
  d.command("checkUsernameValid",
            [this, withField](Object* o) { checkUsernameValid(withField(o)); });
  d.command("endUsernameEdit", [this, withField](Object* o) { endUsernameEdit(withField(o)); });
  d.command("openLogoutConfirmPopup", [this] { openLogoutConfirmPopup(); });
  d.command("toggleReduceMotion", [this] { toggleReduceMotion(); });
  d.command("closeLogoutConfirmPopup", [this] { closeLogoutConfirmPopup(); });
  d.command("openDeleteAccountConfirmPopup", [this] { openDeleteAccountConfirmPopup(); });
  d.command("closeDeleteAccountConfirmPopup", [this] { closeDeleteAccountConfirmPopup(); });
  d.command("logOut", [this] { logOut(); });
  d.command("logOutAndDelete", [this] { logOutAndDelete(); });
  d.command("editAvatar", [this] { editAvatar(); });
}

}  // namespace tivrel
