// The settings screen's in-place username edit: the edit box follows its field's focus, typing
// and end of editing; a valid new name is saved to the backend while the box is dimmed.
#include "Scripts/AppHandler.h"
#include "Scripts/FirebaseHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/SettingsHandler.h"
#include "Scripts/SettingsHandlerShared.h"
#include "platform/log.h"

namespace tivrel {

// Logs the missing field itself, so callers only need to skip their work on null.
InputField* SettingsHandler::fieldOf(Object* editBox) const {
  InputField* field = editBox ? editBox->getComponentInChildren<InputField>(true) : nullptr;
  if (!field) settings::missing("the username input field of an edit box");
  return field;
}

// Takes the light theme's path and converts it here: in Dark,
// "Images/SplashScreen/Light/enterUsernameGreen" becomes
// "Images/SplashScreen/Dark/enterUsernameGreen". Passing a dark path would leave it dark in both
// themes.
void SettingsHandler::styleEditBox(const char* sprite) {
  Object* box = themed(lightEditUsername, darkEditUsername);
  if (Image* image = box ? box->getComponent<Image>() : nullptr)
    image->setSprite(settings::inTheme(sprite, theme == Theme::DARK));
  else
    settings::missing("the image of the username edit box");
}

// Listeners are added, not replaced, so this should run once per screen; a second call would start
// each edit twice. Both fields are followed from the start, which is why a theme change does not
// have to connect anything.
void SettingsHandler::followUsernameFields() {
  const Ref<SettingsHandler> self(this);
  for (Object* box : {lightEditUsername.get(), darkEditUsername.get()}) {
    InputField* field = fieldOf(box);
    if (!field) continue;
    const Ref<InputField> held(field);
    field->onSelect().add([self] {
      if (self) self->startEditUsername();
    });
    // Only typing restyles the box; texts the screen itself puts in the field do not.
    field->onValueChanged().add([self, held](const std::string&) {
      if (self && held && held->focused()) self->checkUsernameValid(held.get());
    });
    field->onEndEdit().add([self, held](const std::string&) {
      // The flag lets through only the end of an edit that openUsernameEdit() has begun.
      if (self && held && self->isEditingUsername) self->endUsernameEdit(held.get());
    });
  }
}

void SettingsHandler::startEditUsername() { startRoutine(openUsernameEdit()); }

// The flag is set before the wait, so the theme cannot change from the moment the field takes
// focus. The field is held by reference and tested again because it may be gone after the wait.
// The selection's end is counted in characters, not bytes: "é" is one character but two bytes in
// UTF-8.
Routine SettingsHandler::openUsernameEdit() {
  const Ref<InputField> field(fieldOf(themed(lightEditUsername, darkEditUsername)));
  isEditingUsername = true;
  co_await waitSeconds(0.01);
  if (field) field->select(field->selectionStart(), ui::utf8Length(field->text()));
  styleEditBox(settings::kEditBoxValid);
}

void SettingsHandler::checkUsernameValid(InputField* inputField) {
  if (!inputField) return settings::missing("the username input field");
  styleEditBox(Functions::isUsernameValid(inputField->text()) ? settings::kEditBoxValid
                                                              : settings::kEditBoxInvalid);
}

void SettingsHandler::endUsernameEdit(InputField* inputField) {
  if (!inputField) return settings::missing("the username input field");
  startRoutine(finishUsernameEdit(inputField->text()));
}

// The shared way out for an invalid name and a failed save. The user's stored name is still the
// old one in both cases, so it can be put back from there, or as empty text when nobody is signed
// in.
void SettingsHandler::endEditAtRest() {
  const std::shared_ptr<User> user = appHandler ? appHandler->user : nullptr;
  if (InputField* field = fieldOf(themed(lightEditUsername, darkEditUsername)))
    field->setText(user ? user->username.value_or("") : "");
  styleEditBox(settings::kEditBoxAtRest);
  isEditingUsername = false;
}

// The name is taken by value because the routine still needs it after waiting for the backend.
// isEditingUsername stays true until the end, so themed() keeps giving the same box for dimming,
// loader and final style.
Routine SettingsHandler::finishUsernameEdit(std::string name) {
  if (!Functions::isUsernameValid(name)) {
    endEditAtRest();
    co_return;
  }
  const Ref<Object> box(themed(lightEditUsername, darkEditUsername));
  GroupOpacity* opacity = box ? box->getComponent<GroupOpacity>() : nullptr;
  if (!opacity) settings::missing("the group opacity of the username edit box");
  const auto dim = [held = Ref<GroupOpacity>(opacity)](float alpha) {
    if (held) held->setAlpha(alpha);
  };
  dim(0.4f);
  show(lightUsernameSavingLoader, darkUsernameSavingLoader, true, "the username saving loader");
  const std::shared_ptr<User> user = appHandler ? appHandler->user : nullptr;
  // Starting as an error sends a missing user or backend down the same path as a failed save. It
  // also means that success implies a user, so the assignment at the end needs no null test.
  Result<void> saved = Error{"nobody is signed in or the backend is missing"};
  if (user && firebase) {
    const Task<void> saving = firebase->saveUsername(*user, name);
    saved = co_await saving;
  }
  // The loader and the dimming are undone before the result is looked at, so success and failure
  // both leave the box usable.
  show(lightUsernameSavingLoader, darkUsernameSavingLoader, false, "the username saving loader");
  dim(1.0f);
  if (!saved) {
    log::error("[SettingsHandler] Saving the username failed: " + saved.error().message);
    endEditAtRest();
    co_return;
  }
  // The user in memory changes only after the backend has accepted the name.
  user->username = name;
  styleEditBox(settings::kEditBoxAtRest);
  isEditingUsername = false;
}

}  // namespace tivrel
