// Frame cost of the real scenes: the sign-in screen, the main screen of a signed-up guest and
// the game screen with rows filled, each at 540x1170 and 1080x2340. The game runs headless as
// the program runs it (its set-up, embedded service and resources), driven by the automation
// driver. "Idle" is a frame in which nothing was touched (timers and components still run);
// "FullRedraw" lays out and draws the whole scene again.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/driver/driver.h"
#include "app/game_services.h"
#include "app/game_setup.h"
#include "platform/audio.h"
#include "platform/engine/rect.h"
#include "platform/engine/ui/display.h"

namespace tivrel {
namespace {

enum class Scene { SignIn, Main, Game };

struct Size {
  int width;
  int height;
};

// Guesses typed on the game screen, one row each (words of the curated list).
const std::vector<std::string> kGuesses = {"אבנים", "אגדות", "אגמים"};

// One headless game in a data folder of its own, led from screen to screen.
class RealGame {
 public:
  explicit RealGame(Size size) : size_(size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tivrel-bench-XXXXXX").string();
    dataDir_ = ::mkdtemp(pattern.data());
    app::AppOptions options;
    options.headless = true;
    options.dataDir = dataDir_;
    options.resourcesDir = TIVREL_RESOURCES;
    options.width = size.width;
    options.height = size.height;
    display_ = ui::Display::open({size.width, size.height, true, "tivrel"});
    std::string why;
    lock_ = app::prepareFolders(options, why);
    if (!display_ || !lock_) fail("cannot set the game up: " + why);
    services_ = std::make_unique<app::GameServices>(options);
    auto clock = std::make_unique<VirtualClock>();
    VirtualClock& virtualClock = *clock;
    engine_ = std::make_unique<Engine>(std::move(clock));
    engine_->setFrameStages(display_.get());
    driver_ = std::make_unique<driver::Driver>(driver::Game{*engine_, *display_, virtualClock});
    app::registerComponentTypes();
    app::prepareEngine(*engine_);
    services_->configureComponents(*engine_);
    if (auto failed = app::loadFirstScene(*engine_)) fail(*failed);
    run({"until AnonymousSignInButton 20"});
    for (int i = 0; i < 600 && ask("active Loader") == "true"; ++i) ask("wait 0.1");
    run({"wait 1"});
  }

  ~RealGame() {
    driver_->execute("quit");
    app::closeDialogs();
    app::finishPendingWork();
    engine_->setFrameStages(nullptr);
    driver_.reset();
    engine_.reset();
    services_.reset();
    lock_.reset();
    display_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  const Size& size() const { return size_; }
  Scene scene() const { return scene_; }
  Engine& engine() { return *engine_; }

  /// Leads the game on to the given screen (never back).
  void goTo(Scene wanted) {
    if (scene_ == Scene::SignIn && wanted != Scene::SignIn) {
      run({"click AnonymousSignInButton", "frames 2", "type נועה", "click SaveUsernameButton",
           "until NewGameButton 20", "frames 2", "click InfoCloseButton", "wait 1"});
      scene_ = Scene::Main;
    }
    if (scene_ == Scene::Main && wanted == Scene::Game) {
      run({"click NewGameButton", "until EnterKey 20", "wait 1"});
      for (const auto& guess : kGuesses) run({"type " + guess, "click EnterKey", "wait 2"});
      const std::string lastRow = "Cell_" + std::to_string(kGuesses.size() - 1) + "_0";
      if (ask("text " + lastRow).empty()) fail("the guesses did not fill the rows");
      scene_ = Scene::Game;
    }
  }

 private:
  [[noreturn]] static void fail(const std::string& why) {
    std::cerr << "scenes_bench: " << why << "\n";
    std::exit(1);
  }
  std::string ask(const std::string& command) {
    const auto answer = driver_->execute(command);
    return answer && !answer->lines.empty() ? answer->lines.front() : "";
  }
  // Runs the commands; the first one that does not answer "ok" ends the benchmark.
  void run(const std::vector<std::string>& commands) {
    for (const auto& command : commands) {
      const std::string answer = ask(command);
      if (answer != "ok") fail("\"" + command + "\" answered \"" + answer + "\"");
    }
  }

  Size size_;
  Scene scene_ = Scene::SignIn;
  std::string dataDir_;
  std::unique_ptr<ui::Display> display_;
  std::optional<app::DataFolderLock> lock_;
  std::unique_ptr<app::GameServices> services_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<driver::Driver> driver_;
};

std::unique_ptr<RealGame>& currentGame() {
  static std::unique_ptr<RealGame> game;
  return game;
}

// The game at that size on that screen: a new one when the size differs or the screen has
// already been left.
RealGame& gameOn(Size size, Scene scene) {
  auto& game = currentGame();
  if (!game || game->size().width != size.width || game->scene() > scene) {
    game.reset();
    game = std::make_unique<RealGame>(size);
  }
  game->goTo(scene);
  return *game;
}

void IdleFrame(benchmark::State& state, Size size, Scene scene) {
  Engine& engine = gameOn(size, scene).engine();
  for (auto _ : state) engine.step();
}

void FullRedraw(benchmark::State& state, Size size, Scene scene) {
  Engine& engine = gameOn(size, scene).engine();
  for (auto _ : state) {
    engine.markSceneChanged();
    engine.step();
  }
}

void registerAll() {
  const std::pair<const char*, Scene> scenes[] = {
      {"SignIn", Scene::SignIn}, {"Main", Scene::Main}, {"Game", Scene::Game}};
  for (const Size size : {Size{540, 1170}, Size{1080, 2340}}) {
    std::string at("/");
    at.append(std::to_string(size.width)).append("x").append(std::to_string(size.height));
    for (const auto& [name, scene] : scenes) {
      benchmark::RegisterBenchmark((std::string(name) + "/IdleFrame" + at).c_str(), IdleFrame, size,
                                   scene)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark((std::string(name) + "/FullRedraw" + at).c_str(), FullRedraw,
                                   size, scene)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

}  // namespace
}  // namespace tivrel

int main(int argc, char** argv) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  tivrel::registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tivrel::currentGame().reset();
  tivrel::audio::shutdown();
  return 0;
}
