#pragma once
// The names and tags of scene objects that code looks up, each spelled once. Every one stands
// in the shipped scene files; a test reads them all to keep it so.
#include <string_view>

// Each list holds the identifiers that are also the texts.
#define TIVREL_LOOKED_UP_NAMES(X) \
  X(AppHandler)                   \
  X(Dark)                         \
  X(Error)                        \
  X(GameHandler)                  \
  X(Light)                        \
  X(Loader)                       \
  X(MainHandler)                  \
  X(NewGameButton)                \
  X(NewVersionPopup)              \
  X(ObjectGroup)                  \
  X(SaveUsernameButton)           \
  X(SettingsHandler)              \
  X(SignInButtons)                \
  X(SoundHandler)                 \
  X(TwoMoreTriesButton)           \
  X(UI)                           \
  X(shareButton)
#define TIVREL_LOOKED_UP_TAGS(X) \
  X(AppHandler)                  \
  X(Backspace)                   \
  X(CancelSignIn)                \
  X(EnterKey)                    \
  X(FirebaseHandler)             \
  X(LetterKey)                   \
  X(Loader)                      \
  X(Music)                       \
  X(NoInternet)                  \
  X(ProfileImage)                \
  X(RevealedWord)                \
  X(SignInNotice)                \
  X(SignInPopup)                 \
  X(SignInRetry)                 \
  X(SoundHandler)                \
  X(StartupFailure)              \
  X(Tries)                       \
  X(profileContainer)            \
  X(profilePopup)

#define TIVREL_LOOKED_UP_TEXT(id) inline constexpr std::string_view id = #id;
#define TIVREL_LOOKED_UP_ITEM(id) id,

namespace tivrel {

/// Object names, as findByName and the child searches take them.
namespace names {
TIVREL_LOOKED_UP_NAMES(TIVREL_LOOKED_UP_TEXT)
/// Every name above.
inline constexpr std::string_view all[] = {TIVREL_LOOKED_UP_NAMES(TIVREL_LOOKED_UP_ITEM)};
}  // namespace names

/// Object tags, as findWithTag, findAllWithTag and the tag toggles take them.
namespace tags {
TIVREL_LOOKED_UP_TAGS(TIVREL_LOOKED_UP_TEXT)
/// Every tag above.
inline constexpr std::string_view all[] = {TIVREL_LOOKED_UP_TAGS(TIVREL_LOOKED_UP_ITEM)};
}  // namespace tags

}  // namespace tivrel

#undef TIVREL_LOOKED_UP_TEXT
#undef TIVREL_LOOKED_UP_ITEM
