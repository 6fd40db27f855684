/*
 * Turns the state of the user's two games, `solo` and `ad`, into what the main screen shows.
 * awake() finds the shell, start() fills the screen, and update() then either resets the buttons
 * once `solo` is back to not started or moves the countdown on. HandleTimerView() picks the
 * visible objects and HandleNewOrContinueButton() the sprite; both may write buttonStatus, which
 * update() reads. Without a shell or a user, update() does nothing.
 */
#include "Scripts/MainHandler.h"

#include <cstdio>
#include <string_view>

#include "Scripts/AdsHandler.h"
#include "Scripts/AppHandler.h"
#include "Scripts/Functions.h"
#include "Scripts/MusicHandler.h"
#include "Scripts/PopupQueue.h"
#include "Scripts/SceneNames.h"
#include "Scripts/StatsCard.h"
#include "Scripts/UserPictureView.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace tivrel {

using namespace std::chrono;

namespace {

// Sunday is 0 and Saturday 6, so subtracting the result from 7 or more cannot wrap around in
// unsigned arithmetic.
unsigned weekdayNumber(local_days day) { return weekday{day}.c_encoding(); }

// The window's bounds are midnights without a zone, compared with the UTC time itself.
sys_days asUtc(local_days day) { return sys_days{day.time_since_epoch()}; }

// A null object is passed over silently, so a scene reference that is not set does not stop the
// rest of the view from updating.
void setActive(Object* object, bool on) {
  if (object) object->setActive(on);
}

constexpr std::string_view kOwner = "MainHandler";

void missing(const std::string& what) { Functions::LogMissing(kOwner, what); }

// LOSE still counts as in progress and keeps the continue button; a lost game is finished only as
// LOSE_REVEALED. BLOCKED is neither in progress nor finished here, so HandleTimerView() tests for
// it separately.
bool inProgress(const GameState& game) {
  const GameStatus s = game.GameStatus;
  return s == GameStatus::NORMAL_PLAYABLE || s == GameStatus::TWO_MORE_TRIES_PLAYABLE ||
         s == GameStatus::LOSE;
}

bool wonOrRevealed(GameStatus s) { return s == GameStatus::WIN || s == GameStatus::LOSE_REVEALED; }

}  // namespace

IsraelTime MainHandler::GetIsraelTime() { return GetIsraelTime(utcNow()); }

// The year is taken from the UTC date, which is enough because the summer window lies far from New
// Year. On 27 October 2024 at 22:30 UTC the window is over, so two hours are added and the result
// is 00:30 on 28 October.
IsraelTime MainHandler::GetIsraelTime(UtcTime now) {
  const int year = static_cast<int>(year_month_day{floor<days>(now)}.year());
  const bool summer = now >= asUtc(GetDstStart(year)) && now < asUtc(GetDstEnd(year));
  return IsraelTime{now.time_since_epoch()} + hours{summer ? 3 : 2};
}

local_days MainHandler::GetDstStart(int year) {
  const local_days april2{std::chrono::year{year} / April / 2};
  return april2 - days{(12 - weekdayNumber(april2)) % 7};
}

// Moves forward from 25 October to the first Sunday, staying put if that day is one. In 2024 the
// 25th is a Friday, number 5, so (7 - 5) % 7 = 2 days are added, giving Sunday the 27th. The outer
// % 7 turns the 7 of a Sunday into 0.
local_days MainHandler::GetDstEnd(int year) {
  const local_days october25{std::chrono::year{year} / October / 25};
  return october25 + days{(7 - weekdayNumber(october25)) % 7};
}

std::string MainHandler::countdownText(IsraelTime israelNow) {
  const auto left = (floor<days>(israelNow) + days{1}) - israelNow;
  auto hoursLeft = duration_cast<hours>(left).count() % 24;
  // The division drops the seconds, and the 1 added counts the running minute as whole. At
  // 21:29:30 there are 2:30:30 left, shown as "0231".
  auto minutesLeft = duration_cast<minutes>(left).count() % 60 + 1;
  // Adding 1 can reach 60, which is carried into the hours: at 21:00:30 there are 2:59:30 left,
  // shown as "0300". Just after midnight the carry gives "2400".
  if (minutesLeft == 60) {
    minutesLeft = 0;
    hoursLeft += 1;
  }
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", static_cast<int>(hoursLeft),
                static_cast<int>(minutesLeft));
  return text;
}

void MainHandler::awake() {
  Object* shell = engine().findWithTag(tags::AppHandler);
  appHandler = shell ? shell->getComponent<AppHandler>() : nullptr;
  if (!appHandler) missing("the shell tagged \"AppHandler\"");
}

bool MainHandler::dark() const { return appHandler && appHandler->isDarkModeEnabled(); }

void MainHandler::start() {
  // awake() has already logged the missing shell, so this return is silent.
  if (!appHandler) return;
  if (appHandler->isFirstTime())
    showInfoPopup();
  else
    showBanner();
  Object* music = engine().findWithTag(tags::Music);
  if (MusicHandler* player = music ? music->getComponent<MusicHandler>() : nullptr)
    player->changeMusic("home");
  else
    missing("the music player tagged \"Music\"");
  appHandler->HandleDarkMode(Light.get(), Dark.get());
  NewGameButton = engine().findByName(names::NewGameButton);
  if (!NewGameButton) missing("NewGameButton");
  // This shares the shell's record instead of copying it, so changes to its games show up here
  // until the shell switches to another record.
  user = appHandler->user;
  if (!user) {
    log::warning("[MainHandler] Nobody is signed in");
    return;
  }
  if (user->userImage) OnImageLoaded(*user->userImage);
  HandleTimerView();
  // Runs after HandleTimerView() so that a game in progress leaves buttonStatus at 1, even if the
  // timer view has just set it to 2.
  HandleNewOrContinueButton();
  HandleProfilePopup(user->userImage);
  // The callback holds its own reference to the shell and tests it when called, so it does not
  // rely on this component still existing.
  startRoutine(appHandler->CheckForceUpdate([shell = appHandler] {
    if (shell) shell->AskForRating();
  }));
}

void MainHandler::update() {
  if (!appHandler || !user) return;
  // Once the shell holds a different record, only the games are copied over; the name and picture
  // shown stay those of the record taken in start().
  if (appHandler->user && appHandler->user != user) user->games = appHandler->user->games;
  if (buttonStatus != 0 && user->games.solo.GameStatus == GameStatus::NOT_STARTED) {
    HandleTimerView();
    HandleNewOrContinueButton();
    // The reset comes last because both calls above can set buttonStatus. A value other than 0
    // would make this branch run again on every update while `solo` is not started.
    buttonStatus = 0;
  } else if (NewGameButton && !NewGameButton->activeSelf()) {
    updateTimer();
    // The Israel clock is a whole number of hours ahead of UTC, so both turn the minute together
    // and the wait can be worked out from UTC.
    engine().wakeWithin(Functions::SecondsUntilNextMinute(utcNow()));
  }
}

void MainHandler::updateTimer() {
  if (digitContainers.empty())
    digitContainers = dark() ? darkDigitContainers : lightDigitContainers;
  const std::string text = countdownText(GetIsraelTime());
  // The text has four characters, so the list needs four boxes in the order of the digits. A
  // missing box or label is logged and the other digits are still written.
  for (std::size_t i = 0; i < text.size(); ++i) {
    Object* box = i < digitContainers.size() ? digitContainers[i].get() : nullptr;
    Label* label = box ? box->getComponentInChildren<Label>(true) : nullptr;
    if (label)
      label->setText(text.substr(i, 1));
    else
      missing("countdown digit " + std::to_string(i));
  }
}

void MainHandler::HandleTimerView() {
  const GameStatus solo = user->games.solo.GameStatus;
  const GameStatus ad = user->games.ad.GameStatus;
  Object* previous = dark() ? darkPreviousGameButton.get() : lightPreviousGameButton.get();
  Object* timer = dark() ? darkTimerView.get() : lightTimerView.get();
  const bool soloDone = wonOrRevealed(solo) || solo == GameStatus::BLOCKED;
  const bool adOpen = ad == GameStatus::NOT_STARTED || inProgress(user->games.ad);
  // With `solo` won and `ad` not started, the finished game can be reopened and no countdown
  // shows; NewGameButton is left as it was. With `ad` won or revealed, the second branch hides
  // NewGameButton, which is also what makes update() run the countdown. Otherwise, for example
  // with `solo` in progress and `ad` not started, only NewGameButton shows.
  if (soloDone && adOpen) {
    setActive(previous, true);
    setActive(timer, false);
  } else if (wonOrRevealed(ad)) {
    buttonStatus = 2;
    setActive(previous, true);
    setActive(NewGameButton.get(), false);
    setActive(timer, true);
  } else {
    setActive(previous, false);
    setActive(NewGameButton.get(), true);
    setActive(timer, false);
  }
}

void MainHandler::HandleNewOrContinueButton() {
  std::string suffix = "/newGameButton";
  if (inProgress(user->games.solo) || inProgress(user->games.ad)) {
    // Set before the image is looked up, so update() can still notice a new day when the image is
    // missing.
    buttonStatus = 1;
    suffix = "/continueGameButton";
  }
  Image* image = NewGameButton ? NewGameButton->getComponentInChildren<Image>(true) : nullptr;
  if (!image) return missing("the image of NewGameButton");
  // In dark mode with a game in progress the path is "Images/MainScene/Dark/continueGameButton".
  image->setSprite(std::string("Images/MainScene/") + (dark() ? "Dark" : "Light") + suffix);
}

void MainHandler::OnImageLoaded(const UserPicture& sprite) {
  if (dark())
    showUserPicture(darkProfileButton.get(), darkProfileImageContainer.get(), sprite, kOwner);
  else
    showUserPicture(lightProfileButton.get(), lightProfileImageContainer.get(), sprite, kOwner);
}

void MainHandler::HandleProfilePopup(const std::optional<UserPicture>& image) {
  Object* popup = engine().findWithTag(tags::profilePopup);
  if (!popup) return missing("the popup tagged \"profilePopup\"");
  // Without a picture the popup's profile button keeps the look it has; name and statistics are
  // filled in either way.
  if (image) {
    if (dark())
      showUserPicture(popupDarkProfileButton.get(), popupDarkProfileImageContainer.get(), *image,
                      kOwner);
    else
      showUserPicture(popupLightProfileButton.get(), popupLightProfileImageContainer.get(), *image,
                      kOwner);
  }
  const auto setLabel = [popup](std::string_view name, const std::string& text) {
    Object* o = Functions::FindChildByName(popup, name);
    Label* label = o ? o->getComponentInChildren<Label>(true) : nullptr;
    if (label)
      label->setText(text);
    else
      missing(std::string(name) + " in the profile popup");
  };
  setLabel("UsernameText", Functions::ReverseIfEnglishLettersOnly(user->username.value_or("")));
  StatsCard* card = popup->getComponentInChildren<StatsCard>(true);
  if (!card) return missing("the statistics card in the profile popup");
  // The card marks the bar of today's latest finished game, when it was won.
  const std::optional<std::string> latest = user->games.getPreviousGame();
  // No finished game passes null, "ad" selects the ad game and any other name the solo game. The
  // pointer leads into the record that `user` keeps alive.
  card->show(*user, !latest ? nullptr : *latest == "ad" ? &user->games.ad : &user->games.solo);
}

void MainHandler::showInfoPopup() {
  Object* popup = dark() ? darkInfoPopup.get() : lightInfoPopup.get();
  if (!popup) return missing("the information popup");
  PopupQueue::open(popup, PopupShows::Object);
}

void MainHandler::hideInfoPopup() {
  Object* popup = dark() ? darkInfoPopup.get() : lightInfoPopup.get();
  if (!popup) return missing("the information popup");
  PopupQueue::close(popup, PopupShows::Object);
  // Makes up for the banner that start() leaves out when it opens this popup on the first run.
  showBanner();
}

void MainHandler::showBanner() {
  if (AdsHandler* ads = appHandler ? appHandler->getAdsHandler() : nullptr)
    ads->ShowBanner();
  else
    log::warning("[MainHandler] No advertising wrapper; no banner");
}

// Lists only what the scene supplies. NewGameButton, appHandler, digitContainers, buttonStatus and
// user are left out because they are filled in at run time.
void MainHandler::describe(Describer& d) {
  d.field("Light", Light);
  d.field("Dark", Dark);
  d.field("lightTimerView", lightTimerView);
  d.field("darkTimerView", darkTimerView);
  d.field("lightPreviousGameButton", lightPreviousGameButton);
  d.field("darkPreviousGameButton", darkPreviousGameButton);
  d.field("lightInfoPopup", lightInfoPopup);
  d.field("darkInfoPopup", darkInfoPopup);
  d.field("lightProfileButton", lightProfileButton);
  d.field("lightProfileImageContainer", lightProfileImageContainer);
  d.field("darkProfileButton", darkProfileButton);
  d.field("darkProfileImageContainer", darkProfileImageContainer);
  d.field("popupLightProfileButton", popupLightProfileButton);
  d.field("popupLightProfileImageContainer", popupLightProfileImageContainer);
  d.field("popupDarkProfileButton", popupDarkProfileButton);
  d.field("popupDarkProfileImageContainer", popupDarkProfileImageContainer);
  d.field("lightDigitContainers", lightDigitContainers);
  d.field("darkDigitContainers", darkDigitContainers);
}

}  // namespace tivrel
