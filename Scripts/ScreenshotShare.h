#pragma once
// Sharing a picture of one UI object: the capture of the object's on-screen rectangle into the
// screenshot file of the data folder, the hand-over of that file with a text to the share
// library, the file-ready callback that puts the screen back as it was, and the share texts.
// The board share of the game screen and the profile share of the main screen both use it.
#include <functional>
#include <string>

#include "platform/engine.h"

namespace tivrel {

/// A rectangle of screen pixels; (x, y) is its bottom-left corner, y counted from the bottom.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class ScreenshotShare {
 public:
  /// The share library's Java class.
  static constexpr const char* kSharerClass = "com.lumetra.screenshotsharelibrary.ScreenshotSharer";
  /// The screenshot file's name, appended to the data folder's path.
  static constexpr const char* kFileName = "/ScreenshotSave.png";
  /// The first line of the text that asks friends for help with the board.
  static constexpr const char* kHelpLine = "עזרו לי למצוא את המילה ב-טיברלי! הטיברל של ישראל";
  /// The first line of the text that shows a solved board.
  static constexpr const char* kSolvedLine = "פתרתי את המילה היומית בטיברלי! הטיברל של ישראל";
  /// The first line of the text that shows the profile card.
  static constexpr const char* kProfileLine =
      "תראו כמה מילים כבר ניחשתי ברצף בטיברלי! הטיברל של ישראל";
  /// The invitation in front of the store link in the profile text.
  static constexpr const char* kProfileInvite = "בואו שחקו איתי, דרך החנות של גוגל: ";
  /// The store web link's host unless the deployment sets another.
  static constexpr const char* kDefaultStoreHost = "play.google.com";

  /// Sets the host of the store web link in this engine's share texts (a deployment setting);
  /// empty returns to the default.
  static void setStoreHost(Engine& engine, std::string host);
  /// The host of the store web link in use on this engine.
  static const std::string& storeHost(Engine& engine);
  /// The store web link: "https://" + host + "/store/apps/details?id=" + app identifier.
  static std::string storeLink(Engine& engine);
  /// The text of the board share that asks for help.
  static std::string helpText(Engine& engine);
  /// The text of the board share of a solved word.
  static std::string solvedText(Engine& engine);
  /// The text of the profile share.
  static std::string profileText(Engine& engine);
  /// The file-provider authority through which the library offers the file.
  static std::string fileProviderAuthority();
  /// The screenshot file: the data folder followed by kFileName.
  static std::string screenshotPath();

  /// The screen pixels to copy for `obj`: from the bottom-left corner of its rectangle in world
  /// space, the width and height taken between truncated corner coordinates.
  static ScreenRect captureRect(const Object& obj);
  /// A routine that waits for the end of the frame, copies `obj`'s rectangle from the finished
  /// picture, writes it as PNG to the screenshot file (replacing the last one) and calls
  /// `callback` with the file's path. A failure is logged and ends it without the callback.
  static Routine TakeSnapShotAndSave(Ref<Object> obj,
                                     std::function<void(const std::string&)> callback);
  /// Hands the picture and the text to the share library. The activity and the class are
  /// released however the call ends; a failure is thrown on as java::JavaError.
  static void handOver(const std::string& imagePath, const std::string& shareText);
  /// The file-ready callback of one share: runs `restore` (which undoes what the share changed
  /// on the screen for the picture), then `handOver` with the path; a failing hand-over is
  /// logged. When the share ends before its picture is ready (the callback is dropped uncalled,
  /// as a failed capture or a stopped routine does), `restore` runs then.
  static std::function<void(const std::string&)> whenFileReady(
      std::function<void()> restore, std::function<void(const std::string&)> handOver);
};

}  // namespace tivrel
