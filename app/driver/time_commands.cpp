// Commands that move time: frames, wait, until, settle, clock.
#include <chrono>
#include <cmath>
#include <thread>

#include "app/driver/driver_commands.h"
#include "platform/motion.h"

namespace tivrel::driver {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr long long kMostFrames = 10'000'000;
constexpr double kMostSeconds = 24 * 3600.0;
constexpr double kDefaultUntilSeconds = 10;
/// The longest an animation may keep `wait` and `until` going after their own time.
constexpr double kMostMotionSeconds = 10;

void runFrames(Game& game, long long frames) {
  game.clock.setFrameStep(kFrameSeconds);
  for (long long i = 0; i < frames && !game.engine.quitRequested(); ++i) game.engine.step();
}

// Runs frames while an animation runs (at most `limit` seconds of game time), so that the next
// command sees the picture at rest.
void settle(Game& game, double limit = kMostMotionSeconds) {
  game.clock.setFrameStep(kFrameSeconds);
  const double start = game.clock.gameTime();
  while (motion::running() > 0 && !game.engine.quitRequested() &&
         game.clock.gameTime() - start < limit)
    game.engine.step();
}

Answer settleCommand(Game& game, const std::string& args) {
  double limit = kMostMotionSeconds;
  if (!trim(args).empty()) {
    auto seconds = readSeconds(trim(args), kMostSeconds);
    if (!seconds) return error("settle expects optional seconds, 0 to 86400");
    limit = *seconds;
  }
  // What the last command started begins with the next frame.
  runFrames(game, 1);
  settle(game, limit);
  return motion::running() > 0 ? line("timeout") : ok();
}

Answer frames(Game& game, const std::string& args) {
  auto n = readCount(args, 0, kMostFrames);
  if (!n) return error("frames expects a whole number of frames, 0 to 10000000");
  runFrames(game, *n);
  return ok();
}

Answer wait(Game& game, const std::string& args) {
  auto seconds = readSeconds(args, kMostSeconds);
  if (!seconds) return error("wait expects seconds, 0 to 86400");
  // Enough whole frames to cover the time, tolerant of rounding in the product.
  runFrames(game, static_cast<long long>(std::ceil(*seconds / kFrameSeconds - 1e-6)));
  settle(game);
  return ok();
}

// Runs frames until the object exists. Once the game time is up, frames keep coming at the
// real pace until the real time is up too, so work on other threads can finish. An object
// that appears during the wait (or before the first frame) gets one more frame, so that its
// scene has started, been laid out and been drawn before the next command looks at it, as a
// player would see it.
Answer until(Game& game, const std::string& args) {
  std::string name = args;
  double limit = kDefaultUntilSeconds;
  if (size_t space = args.find_last_of(" \t"); space != std::string::npos) {
    if (auto s = readSeconds(trim(args.substr(space)), kMostSeconds)) {
      name = trim(args.substr(0, space));
      limit = *s;
    }
  }
  if (name.empty()) return error("until expects an object name and optional seconds");
  game.clock.setFrameStep(kFrameSeconds);
  const double gameStart = game.clock.gameTime();
  const auto realStart = std::chrono::steady_clock::now();
  bool waited = false;
  while (!findActive(game.engine, name)) {
    if (game.engine.quitRequested()) return error("the game quit before " + name + " appeared");
    bool gameUp = game.clock.gameTime() - gameStart >= limit;
    if (gameUp) {
      std::chrono::duration<double> real = std::chrono::steady_clock::now() - realStart;
      if (real.count() >= limit) return line("timeout " + name);
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrameSeconds));
    }
    game.engine.step();
    waited = true;
  }
  // Before the first frame the first scene exists but has not started nor been drawn.
  if (waited || game.display.framesDrawn() == 0) game.engine.step();
  return ok();
}

Answer clock(Game& game, const std::string& args) {
  auto now = readUtc(args);
  if (!now) return error("clock expects a UTC time such as 2025-01-31T21:00:00Z");
  game.clock.setUtcNow(*now);
  return ok();
}

}  // namespace

void addTimeCommands(Driver& driver) {
  Game& game = driver.game();
  driver.add("frames", [&game](const std::string& a) { return frames(game, a); });
  driver.add("wait", [&game](const std::string& a) { return wait(game, a); });
  driver.add("until", [&game](const std::string& a) { return until(game, a); });
  driver.add("settle", [&game](const std::string& a) { return settleCommand(game, a); });
  driver.add("clock", [&game](const std::string& a) { return clock(game, a); });
}

}  // namespace tivrel::driver
