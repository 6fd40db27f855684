#include "bench/faults/trial.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "bench/faults/child.h"
#include "bench/faults/fault_proxy.h"
#include "bench/faults/service.h"

namespace tivrel::faults {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::json;

// The game ended (killed, or it stopped answering) while it was being driven.
struct GameGone {};

const std::vector<std::string>& wordList(const std::string& resources) {
  static const std::vector<std::string> words = [&] {
    std::vector<std::string> list;
    std::ifstream in(resources + "/Words/words.txt");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) list.push_back(line);
    return list;
  }();
  return words;
}

// The characters of a UTF-8 word.
std::vector<std::string> characters(const std::string& word) {
  std::vector<std::string> out;
  for (unsigned char c : word) {
    if ((c & 0xC0) != 0x80 || out.empty()) out.emplace_back();
    out.back() += static_cast<char>(c);
  }
  return out;
}

// Today's date at the game's fixed UTC+3 offset, as the storage names days.
std::string gameDay(bool forStatistics) {
  const std::time_t now = std::time(nullptr) + 3 * 3600;
  std::tm day{};
  ::gmtime_r(&now, &day);
  char text[32];
  if (forStatistics)
    std::snprintf(text, sizeof text, "%d-%d-%d", day.tm_mday, day.tm_mon + 1, day.tm_year + 1900);
  else
    std::strftime(text, sizeof text, "%Y-%m-%d", &day);
  return text;
}

// The objects of the shipped scenes whose name holds "retry": a game that offers to try a
// failed sign-in again gets that offer taken, whatever the button is called.
const std::vector<std::string>& retryButtons(const std::string& resources) {
  static const std::vector<std::string> names = [&] {
    std::set<std::string> found;
    const std::regex name("\"name\"\\s*:\\s*\"([^\"]*[Rr]etry[^\"]*)\"");
    for (const auto& scene : std::filesystem::directory_iterator(resources + "/Scenes")) {
      std::ifstream in(scene.path());
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
        found.insert((*it)[1]);
    }
    return std::vector<std::string>(found.begin(), found.end());
  }();
  return names;
}

// A cell coloured with a result: in place, elsewhere, absent.
bool judgedColour(const std::string& colour) {
  const std::string rgb = colour.substr(0, 7);
  return rgb == "#30B800" || rgb == "#FFB800" || rgb == "#807E89";
}

std::string cellName(int row, int cell) {
  return "Cell_" + std::to_string(row) + "_" + std::to_string(cell);
}

// A judged row as the player saw it: each cell's letter and colour.
struct ShownRow {
  std::vector<std::string> letters, colours;
};

// Runs `act` once, on a thread of its own, `delay` after it is armed; joined when destroyed.
class Timer {
 public:
  explicit Timer(std::function<void()> act) : act_(std::move(act)) {}
  ~Timer() { join(); }
  void arm(std::chrono::milliseconds delay) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      act_();
    });
  }
  bool armed() const { return thread_.joinable(); }
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::function<void()> act_;
  std::thread thread_;
};

// What the trial's seed decides.
struct TrialPlan {
  KillAt kill;
  double faultRate;
  std::string solo, ad, username;
  std::vector<std::string> guesses;  // wrong ones first, then the day's word when it is won
  int killStep;                      // the driver command after the sign-up that arms the kill
  std::chrono::milliseconds killDelay, serverDown, restartKill;
};

TrialPlan drawPlan(std::mt19937_64& rng, const std::vector<std::string>& words, bool calm) {
  std::uniform_real_distribution<double> unit(0, 1);
  auto pick = [&] { return words[rng() % words.size()]; };
  TrialPlan plan;
  const double where = unit(rng);
  plan.kill = where < 0.35   ? KillAt::GameWhilePlaying
              : where < 0.7  ? KillAt::ServerWhilePlaying
              : where < 0.85 ? KillAt::GameAtRestart
                             : KillAt::ServerAtRestart;
  const double rates[] = {0, 0.1, 0.2, 0.35};
  plan.faultRate = rates[rng() % 4];
  plan.solo = pick();
  do plan.ad = pick();
  while (plan.ad == plan.solo);
  plan.username = "שחקן" + std::to_string(rng() % 10000);
  const int wrong = static_cast<int>(rng() % 5);
  for (int i = 0; i < wrong; ++i) {
    std::string guess;
    do guess = pick();
    while (guess == plan.solo);
    plan.guesses.push_back(guess);
  }
  if (unit(rng) < 0.75 || wrong == 0) plan.guesses.push_back(plan.solo);
  plan.killStep = static_cast<int>(rng() % 90);
  plan.killDelay = std::chrono::milliseconds(rng() % 300);
  plan.serverDown = std::chrono::milliseconds(100 + rng() % 1400);
  plan.restartKill = std::chrono::milliseconds(rng() % 2500);
  if (calm) {
    plan.kill = KillAt::None;
    plan.faultRate = 0;
  }
  return plan;
}

// The game as a player drives it. Every command is a step; `onStep` sees each one.
class Player {
 public:
  Player(const RunSetup& setup, const std::string& dataDir, int proxyPort,
         const std::string& errors)
      : game_(setup.game,
              {"--headless", "--drive", "-", "--data-dir", dataDir, "--resources", setup.resources,
               "--size", "270x585", "--server", "http://127.0.0.1:" + std::to_string(proxyPort)},
              true, errors, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}) {}

  std::function<void()> onStep;
  Child& child() { return game_; }

  std::string ask(const std::string& command, std::chrono::milliseconds limit = 40s) {
    if (onStep) onStep();
    const std::string answer = game_.ask(command, limit);
    if (answer == "<eof>") throw GameGone{};
    return answer;
  }
  bool active(const std::string& name) { return ask("active " + name) == "true"; }
  // Real time passes with frames running, so work on the game's other threads goes on.
  void pause(double seconds) { ask("until __pause__ " + std::to_string(seconds)); }
  std::string savedUser() {
    const auto saved = Json::parse(ask("pref SavedLogin"), nullptr, false);
    return saved.is_object() && saved.contains("userId") && saved["userId"].is_string()
               ? saved["userId"].get<std::string>()
               : "";
  }
  // Asks the game to quit and waits for it to end; kills it after 15 s. False when it had to
  // be killed or did not exit with status 0.
  bool quit() {
    try {
      ask("quit", 15s);
    } catch (const GameGone&) {
    }
    return game_.finish(15s);
  }

 private:
  Child game_;
};

// Signs a guest up from the sign-in buttons, trying again while the save of the username
// fails; the user id saved, or "" when it did not work.
std::string signUp(Player& game, const std::string& username) {
  game.ask("net lan");
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (game.active("SaveUsernameButton")) {
      game.ask("click SaveUsernameButton");  // the popup stayed open after a failed save
    } else {
      if (game.ask("until AnonymousSignInButton 20") != "ok") return "";
      for (int i = 0; i < 200 && game.active("Loader"); ++i) game.pause(0.1);
      game.ask("click AnonymousSignInButton");
      game.ask("frames 2");
      // The field keeps what a failed attempt typed: a letter typed focuses it, then it is
      // cleared.
      game.ask("type א");
      for (int i = 0; i < 40; ++i) game.ask("key BackSpace");
      game.ask("type " + username);
      game.ask("click SaveUsernameButton");
    }
    if (game.ask("until NewGameButton 15") == "ok") return game.savedUser();
  }
  return "";
}

// Plays the guesses on the solo game; what was shown lands in `result` and `rows`.
void play(Player& game, const TrialPlan& plan, TrialResult& result, std::vector<ShownRow>& rows) {
  game.ask("frames 2");
  game.ask("click InfoCloseButton");  // the first run's information popup
  game.ask("click NewGameButton");
  if (game.ask("until EnterKey 20") != "ok") return;
  for (int row = 0; row < static_cast<int>(plan.guesses.size()); ++row) {
    const auto letters = characters(plan.guesses[row]);
    // Letters typed before the day's word has been read change nothing.
    for (int i = 0; i < 100 && game.ask("text " + cellName(row, 0)).empty(); ++i) {
      game.ask("type " + letters.front());
      game.pause(0.1);
    }
    if (game.ask("text " + cellName(row, 0)).empty()) return;
    std::string rest;
    for (size_t i = 1; i < letters.size(); ++i) rest += letters[i];
    game.ask("type " + rest);
    bool judged = false;
    for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
      game.ask("click EnterKey");
      for (int poll = 0; poll < 30 && !judged; ++poll) {
        judged = judgedColour(game.ask("color " + cellName(row, 4)));
        if (!judged) game.pause(0.1);
      }
    }
    if (!judged) return;
    ShownRow shown;
    for (int cell = 0; cell < 5; ++cell) {
      shown.colours.push_back(game.ask("color " + cellName(row, cell)));
      shown.letters.push_back(game.ask("text " + cellName(row, cell)));
    }
    rows.push_back(shown);
    ++result.guessesShown;
    if (plan.guesses[row] == plan.solo) {
      result.winShown = game.ask("until WinPopup 20") == "ok";
      break;
    }
  }
  game.ask("click CloseButton");
  game.ask("frames 2");
  game.ask("click HomeButton");
  game.ask("until NewGameButton 10");
}

// The restarted game, on a clean network: signed in as `uid`, with every shown row on its
// board. The board is read only when it signed in; false when it did not.
bool checkRestarted(Player& game, const std::string& resources, const std::string& uid,
                    const std::vector<ShownRow>& rows, TrialResult& result) {
  game.ask("net lan");
  bool atHome = false;
  // The sign-in buttons offered for 2 s (no loader turning) mean it gave up signing in.
  int offered = 0;
  for (int poll = 0; poll < 200 && !atHome && offered < 10; ++poll) {
    atHome = game.active("NewGameButton") || game.active("TimerView");
    if (atHome) break;
    offered = game.active("AnonymousSignInButton") && !game.active("Loader") ? offered + 1 : 0;
    if (poll % 10 == 9)
      for (const auto& retry : retryButtons(resources))
        if (game.active(retry)) game.ask("click " + retry);
    game.pause(0.2);
  }
  const std::string saved = game.savedUser();
  if (!saved.empty() && saved != uid) {
    result.replaced = true;
    result.notes.push_back("signed in as " + saved + " instead of " + uid);
    return false;
  }
  if (!atHome || saved.empty()) {
    result.signedOut = true;
    result.notes.push_back(std::string("not signed in after restart; saved login ") +
                           (saved.empty() ? "gone" : "kept") +
                           (game.active("AnonymousSignInButton") ? "; sign-in buttons shown" : ""));
    return false;
  }
  if (rows.empty()) return true;
  // The main screen sets its buttons from the user's games over its first frames.
  game.ask("frames 10");
  game.ask(game.active("PreviousGameButton") ? "click PreviousGameButton" : "click NewGameButton");
  if (game.ask("until EnterKey 20") != "ok") {
    result.notes.push_back(std::string("the solo game did not open after restart") +
                           (game.active("RewardedAd") ? " (the ad game's advertisement did)" : ""));
    result.guessesLost = static_cast<int>(rows.size());
    return true;
  }
  game.ask("frames 5");
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    bool same = true;
    for (int cell = 0; cell < 5; ++cell) {
      same = same && game.ask("text " + cellName(row, cell)) == rows[row].letters[cell] &&
             game.ask("color " + cellName(row, cell)) == rows[row].colours[cell];
    }
    if (!same) {
      ++result.guessesLost;
      result.notes.push_back("row " + std::to_string(row) + " lost after restart");
    }
  }
  return true;
}

int counter(const Json& fields, const std::string& name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_number_integer() ? found->get<int>() : 0;
}

// The stored user, game and day's statistic after the check: the shown win counted, and the
// statistic, the counters and the stored game telling one story.
void checkStorage(const Service& service, const std::string& uid, const std::vector<ShownRow>& rows,
                  bool boardChecked, TrialResult& result) {
  const auto user = service.show("users", uid);
  if (!user) {
    result.signedOut = true;
    result.notes.push_back("no stored user document " + uid);
    return;
  }
  const int wins = counter(*user, "winCount"), combo = counter(*user, "comboCount");
  Json solo = Json::object();
  if (user->contains("games") && (*user)["games"].is_string()) {
    const auto games = Json::parse((*user)["games"].get<std::string>(), nullptr, false);
    if (games.is_object() && games.contains("solo") && games["solo"].is_object())
      solo = games["solo"];
  }
  const bool soloWon = solo.value("GameStatus", 0) == 3;
  if (result.winShown && (wins < 1 || combo < 1 || !soloWon)) {
    result.winLost = true;
    result.notes.push_back("win shown, stored winCount " + std::to_string(wins) + " comboCount " +
                           std::to_string(combo) + (soloWon ? "" : ", solo game not won"));
  }
  if (!boardChecked) {
    // The player cannot see the board: what the service keeps of it is what is left.
    // The stored tries are the board's letters, five a row.
    const Json tries = solo.value("Tries", Json::array());
    for (size_t row = 0; row < rows.size(); ++row) {
      bool kept = tries.is_array();
      for (size_t cell = 0; kept && cell < 5; ++cell) {
        const size_t at = row * 5 + cell;
        kept = at < tries.size() && tries[at] == rows[row].letters[cell];
      }
      if (!kept) ++result.guessesLost;
    }
  }
  const auto statistic = service.show("statistics", gameDay(true));
  int statWins = 0;
  if (statistic && statistic->contains("solo") && (*statistic)["solo"].is_object() &&
      (*statistic)["solo"].contains("wins") && (*statistic)["solo"]["wins"].is_object()) {
    const Json& counted = (*statistic)["solo"]["wins"];
    statWins = counter(counted, "regular") + counter(counted, "extra");
  }
  if (statWins != wins || wins != (soloWon ? 1 : 0) || combo != wins) {
    result.countersDisagree = true;
    result.notes.push_back("statistic wins " + std::to_string(statWins) + ", winCount " +
                           std::to_string(wins) + ", comboCount " + std::to_string(combo) +
                           ", stored solo " + (soloWon ? "won" : "not won"));
  }
}

// The whole trial: plan, service, proxy, the runs of the game, the checks.
TrialResult playTrial(const RunSetup& setup, std::uint64_t seed, int number) {
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(number));
  const auto& words = wordList(setup.resources);
  TrialResult result;
  result.number = number;
  if (words.size() < 2) {
    result.setupFailure = "no word list in " + setup.resources;
    return result;
  }
  const TrialPlan plan = drawPlan(rng, words, setup.calm);
  result.kill = plan.kill;
  result.faultRate = plan.faultRate;
  const std::filesystem::path dir =
      std::filesystem::path(setup.workDir) / ("trial-" + std::to_string(number));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string playerDir = (dir / "player").string(), gameErrors = (dir / "game.err").string();
  {
    Service service(setup.server, (dir / "server").string(), setup.resources + "/Words/words.txt",
                    setup.postgresUrl,
                    "faults_" + std::to_string(::getpid()) + "_" + std::to_string(number));
    if (!service.problem().empty())
      result.setupFailure = service.problem();
    else if (!service.admin({"schedule", "set", gameDay(false), plan.solo, plan.ad}))
      result.setupFailure = "the schedule could not be set";
    else if (!service.start())
      result.setupFailure = "the service did not start";
    if (!result.setupFailure.empty()) return result;
    FaultProxy proxy(service.port(), rng());
    if (proxy.port() == 0) {
      result.setupFailure = "the proxy could not listen";
      return result;
    }
    const auto killServer = [&] {
      service.kill();
      result.killLanded = true;
      std::this_thread::sleep_for(plan.serverDown);
      if (service.start())
        proxy.setUpstream(service.port());
      else
        result.notes.push_back("the service did not come back");
    };

    // The first run: sign-up and play, with the kill while playing.
    std::string uid;
    std::vector<ShownRow> rows;
    proxy.setFaultRate(plan.faultRate);
    {
      Player game(setup, playerDir, proxy.port(), gameErrors);
      Timer kill([&] {
        if (plan.kill == KillAt::ServerWhilePlaying) return killServer();
        result.killLanded = !game.child().ended();
        game.child().signalKill();
      });
      const bool killsWhilePlaying =
          plan.kill == KillAt::GameWhilePlaying || plan.kill == KillAt::ServerWhilePlaying;
      try {
        uid = signUp(game, plan.username);
        if (uid.empty()) {
          // Faults can keep a sign-up from finishing; the trial is about what comes after.
          result.notes.push_back("the sign-up needed a clean network");
          proxy.setFaultRate(0);
          uid = signUp(game, plan.username);
          proxy.setFaultRate(plan.faultRate);
        }
        result.accountShown = !uid.empty();
        int steps = 0;
        if (killsWhilePlaying && result.accountShown)
          game.onStep = [&] {
            if (steps++ == plan.killStep) kill.arm(plan.killDelay);
          };
        if (result.accountShown) play(game, plan, result, rows);
        // A kill not reached by then lands during the quit and its save.
        if (killsWhilePlaying && result.accountShown) kill.arm(plan.killDelay);
        game.onStep = nullptr;
        game.quit();
      } catch (const GameGone&) {
      }
      kill.join();
      game.child().kill();
    }
    if (!result.accountShown) {
      result.setupFailure = "the guest sign-up did not finish";
      return result;
    }
    // A restart of the game with a kill during its start.
    if (plan.kill == KillAt::GameAtRestart || plan.kill == KillAt::ServerAtRestart) {
      Player game(setup, playerDir, proxy.port(), gameErrors);
      Timer kill([&] {
        if (plan.kill == KillAt::ServerAtRestart) return killServer();
        result.killLanded = !game.child().ended();
        game.child().signalKill();
      });
      kill.arm(plan.restartKill);
      try {
        game.ask("net lan");
        game.ask("until NewGameButton 20");
        kill.join();
        game.ask("until NewGameButton 20");
        game.quit();
      } catch (const GameGone&) {
      }
      kill.join();
    }

    // The check, on a clean network.
    proxy.setFaultRate(0);
    bool boardChecked = false;
    {
      Player game(setup, playerDir, proxy.port(), gameErrors);
      try {
        boardChecked = checkRestarted(game, setup.resources, uid, rows, result);
        if (!game.quit()) result.notes.push_back("the checked game did not quit by itself");
      } catch (const GameGone&) {
        result.notes.push_back("the restarted game ended or hung during the check");
        result.signedOut = true;
      }
    }
    checkStorage(service, uid, rows, boardChecked, result);
    const ProxyCounts& counts = proxy.counts();
    result.requests = counts.requests;
    result.delayed = counts.delayed;
    result.dropped = counts.dropped;
    result.cut = counts.cut;
  }
  if (!result.lostSomething() && !setup.keep) {
    std::filesystem::remove_all(dir);
  } else {
    std::ofstream notes(dir / "notes.txt");
    for (const auto& note : result.notes) notes << note << "\n";
  }
  return result;
}

}  // namespace

TrialResult runTrial(const RunSetup& setup, std::uint64_t seed, int number) {
  const auto started = std::chrono::steady_clock::now();
  TrialResult result = playTrial(setup, seed, number);
  result.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return result;
}

}  // namespace tivrel::faults
