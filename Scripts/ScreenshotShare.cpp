/*
 * Captures an object's rectangle to a PNG file and passes that file with a text to a Java class
 * for sharing. TakeSnapShotAndSave makes the picture and calls its callback with the path;
 * whenFileReady builds a callback of that shape, which puts the screen back and then hands the
 * file over. The restore lives in an object shared by all copies of the callback, so it also runs
 * when they are dropped uncalled. The share texts join fixed lines with a link built from the
 * engine's store host and the app identifier.
 */
#include "Scripts/ScreenshotShare.h"

#include <array>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/app_info.h"
#include "platform/capture.h"
#include "platform/java_bridge.h"
#include "platform/log.h"

namespace tivrel {

namespace {

constexpr const char* kLogPrefix = "[Share] ";

// The store web link's host of an engine's share texts, kept in its services.
struct StoreHost {
  std::string host = ScreenshotShare::kDefaultStoreHost;
};

std::string& storeHostOf(Engine& engine) { return engine.services().kept<StoreHost>().host; }

// A corner coordinate truncated toward zero; none when it is no screen coordinate at all.
std::optional<int> whole(float coordinate) {
  // Up to 2^24 (16777216) a float holds every whole number exactly. The bound also keeps the cast
  // to int defined and the later subtraction of two coordinates free of overflow.
  constexpr float kLargest = 1 << 24;
  // NaN needs the isfinite test, as it compares false with the limit.
  if (!std::isfinite(coordinate) || std::fabs(coordinate) > kLargest) return std::nullopt;
  return static_cast<int>(coordinate);
}

// Runs a share's restore once: when the picture is ready, or else when the last copy of the
// file-ready callback goes away.
class PendingRestore {
 public:
  explicit PendingRestore(std::function<void()> restore) : restore_(std::move(restore)) {}
  PendingRestore(const PendingRestore&) = delete;
  PendingRestore& operator=(const PendingRestore&) = delete;
  ~PendingRestore() {
    // Already empty when run was called before, so a share that went well ends without the
    // warning.
    if (!restore_) return;
    log::warning(std::string(kLogPrefix) +
                 "The share ended before its picture was ready; the screen is put back");
    run();
  }

  void run() noexcept {
    // Emptied before the call, so a second run does nothing, even one made from inside the
    // restore. Standard exceptions are logged here because the destructor calls this too and must
    // not throw.
    const std::function<void()> restore = std::exchange(restore_, {});
    if (!restore) return;
    try {
      restore();
    } catch (const std::exception& e) {
      log::error(std::string(kLogPrefix) + "Could not put the screen back: " + e.what());
    }
  }

 private:
  std::function<void()> restore_;
};

}  // namespace

void ScreenshotShare::setStoreHost(Engine& engine, std::string host) {
  storeHostOf(engine) = host.empty() ? std::string(kDefaultStoreHost) : std::move(host);
}

const std::string& ScreenshotShare::storeHost(Engine& engine) { return storeHostOf(engine); }

std::string ScreenshotShare::storeLink(Engine& engine) {
  return "https://" + storeHost(engine) + "/store/apps/details?id=" + appinfo::identifier();
}

std::string ScreenshotShare::helpText(Engine& engine) {
  return std::string(kHelpLine) + "\n" + storeLink(engine);
}

std::string ScreenshotShare::solvedText(Engine& engine) {
  return std::string(kSolvedLine) + "\n" + storeLink(engine);
}

std::string ScreenshotShare::profileText(Engine& engine) {
  return std::string(kProfileLine) + "\n" + kProfileInvite + storeLink(engine);
}

std::string ScreenshotShare::fileProviderAuthority() {
  return appinfo::identifier() + ".fileprovider";
}

std::string ScreenshotShare::screenshotPath() { return datafolder::path() + kFileName; }

ScreenRect ScreenshotShare::captureRect(const Object& obj) {
  const std::array<Vec2, 4> corners = obj.rect().worldCorners();
  // Three corners are enough for an upright rectangle: the left and bottom edges come from the
  // first, the top from the second and the right from the last.
  const Vec2 bottomLeft = corners[0], topLeft = corners[1], bottomRight = corners[3];
  const std::optional<int> x0 = whole(bottomLeft.x), y0 = whole(bottomLeft.y);
  const std::optional<int> right = whole(bottomRight.x), top = whole(topLeft.y);
  // One unusable coordinate gives the all-zero rectangle instead of a partly valid one.
  if (!x0 || !y0 || !right || !top) return {};
  // Each edge is truncated before subtracting: a left edge at 10.6 and a right edge at 20.4 give
  // 20 - 10 = 10 pixels, not the 9 of a truncated difference.
  return {*x0, *y0, *right - *x0, *top - *y0};
}

Routine ScreenshotShare::TakeSnapShotAndSave(Ref<Object> obj,
                                             std::function<void(const std::string&)> callback) {
  // The object may be destroyed during this wait, which is why the reference is tested only
  // afterwards.
  co_await endOfFrame();
  if (!obj) {
    log::error(std::string(kLogPrefix) + "The object to capture is gone; nothing is shared");
    co_return;
  }
  const ScreenRect r = captureRect(*obj);
  const std::optional<RgbImage> image = capture::screenRect(r.x, r.y, r.width, r.height);
  // The early ends from here on leave the callback uncalled; one made by whenFileReady then
  // restores the screen once its last copy is dropped.
  if (!image) {
    log::error(std::string(kLogPrefix) + "Could not capture \"" + obj->path() + "\" at (" +
               std::to_string(r.x) + ", " + std::to_string(r.y) + ") size " +
               std::to_string(r.width) + "x" + std::to_string(r.height) +
               ": it is not inside the drawn screen");
    co_return;
  }
  const std::string path = screenshotPath();
  if (const Result<void> written = capture::writePng(*image, path); !written) {
    log::error(std::string(kLogPrefix) + "Could not write the screenshot to " + path + ": " +
               written.error().message);
    co_return;
  }
  if (callback) callback(path);
}

void ScreenshotShare::handOver(const std::string& imagePath, const std::string& shareText) {
  java::JavaClass sharer = java::JavaClass::open(kSharerClass);
  java::JavaObject activity;
  // Releases the activity and then the class, also when a step below throws.
  struct Release {
    java::JavaObject& activity;
    java::JavaClass& sharer;
    ~Release() {
      activity.release();
      sharer.release();
    }
  } release{activity, sharer};
  // Fetched only once the guard exists: if this throws, the class is still released. The guard
  // holds references, so it releases the activity assigned here and not the empty object it was
  // made with.
  activity = java::currentActivity();
  sharer.callStatic("shareScreenshot", {activity, imagePath, fileProviderAuthority(), shareText});
}

std::function<void(const std::string&)> ScreenshotShare::whenFileReady(
    std::function<void()> restore, std::function<void(const std::string&)> handOver) {
  // Shared, because a std::function must be copyable while the restore may run only once: every
  // copy of the callback points to the same pending restore.
  auto pending = std::make_shared<PendingRestore>(std::move(restore));
  return [pending, handOver = std::move(handOver)](const std::string& path) {
    // Comes first, so the screen is back before the share library is called and a failing
    // hand-over cannot prevent it. Calling the callback again would hand over again but not
    // restore again.
    pending->run();
    if (!handOver) return;
    try {
      handOver(path);
    } catch (const std::exception& e) {
      log::error(std::string(kLogPrefix) + "Could not share " + path + ": " + e.what());
    }
  };
}

}  // namespace tivrel
