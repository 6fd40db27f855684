// Fault-injection run of the game and its service. Each trial has a tivrel-server of its own
// (`serve`, SQLite in the trial's folder or a PostgreSQL schema of its own) behind a proxy on
// 127.0.0.1 that, by the trial's seeded plan, passes, delays (0.3-4 s), drops (the request
// reached the service, the connection closes with no answer) or cuts (part of the answer,
// then the connection closes) each answer; 0, 10, 20 or 35 % of them. A new guest signs up in
// the real game (headless, over its driver), plays today's solo word (set with `schedule
// set`): up to four wrong guesses and, in most trials, the word itself. One kill -9 lands at a
// random point: of the game or of the service (restarted on the same data and port), while
// playing or during the game's next start. Then a game restarted on the same data folder, on
// a clean network, is checked:
//   signed out    it did not sign in by itself as the same user (sign-in buttons, a lost saved
//                 login, no user document);        replaced  it signed in as another user;
//   guesses lost  an acknowledged row is not on its board (letters and colours), or, when it
//                 did not sign in, not in the stored game;
//   wins lost     an acknowledged win is not in the stored winCount, comboCount and solo game;
//   disagreements the day's statistic (solo wins), winCount, comboCount and the stored solo
//                 game do not tell one story (one player per service, so they must match).
//
// Acknowledged means shown to the player: an account once the main screen is up after the
// sign-up with a saved login (pref SavedLogin); a guess once all five cells of its row show a
// result colour (the driver's `color`); a win once the win popup is up.
//
// Run (from the build folder; 200 trials, 8 at a time, SQLite; about 6 minutes):
//   bench/faults/fault_run --trials 200 --seed 1 -j 8
// On PostgreSQL (a schema of each trial's own): add --postgres postgresql://user@host:port/db
// A control run with no kill and no fault, which must lose nothing: --calm. One trial's plan
// again (its timing differs), keeping its folder: --only N --keep. Folders of trials that lost
// something stay under --work (notes.txt, the game's and the service's logs). Exit status 1
// when anything was lost or a trial could not run.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/faults/trial.h"

using namespace tivrel::faults;

namespace {

struct Options {
  int trials = 200;
  std::uint64_t seed = 1;
  int jobs = 8;
  int only = -1;
  RunSetup setup;
};

const char* const kUsage =
    "usage: fault_run [--trials N] [--seed S] [-j N] [--postgres URL] [--work DIR] [--keep]\n"
    "                 [--calm] [--only N] [--game PATH] [--server PATH] [--resources DIR]\n";

std::optional<long long> number(const std::string& text) {
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used == text.size() && value >= 0) return value;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  options.setup.game = TIVREL_GAME;
  options.setup.server = TIVREL_SERVER;
  options.setup.resources = TIVREL_RESOURCES;
  options.setup.workDir =
      (std::filesystem::temp_directory_path() / ("tivrel-faults-" + std::to_string(::getpid())))
          .string();
  if (const char* url = std::getenv("TIVREL_FAULTS_POSTGRES")) options.setup.postgresUrl = url;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    if (name == "--keep" || name == "--calm") {
      (name == "--keep" ? options.setup.keep : options.setup.calm) = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    const auto count = number(value);
    if (name == "--trials" && count && *count > 0)
      options.trials = static_cast<int>(*count);
    else if (name == "--seed" && count)
      options.seed = static_cast<std::uint64_t>(*count);
    else if (name == "-j" && count && *count > 0 && *count <= 64)
      options.jobs = static_cast<int>(*count);
    else if (name == "--only" && count)
      options.only = static_cast<int>(*count);
    else if (name == "--postgres")
      options.setup.postgresUrl = value;
    else if (name == "--work")
      options.setup.workDir = value;
    else if (name == "--game")
      options.setup.game = value;
    else if (name == "--server")
      options.setup.server = value;
    else if (name == "--resources")
      options.setup.resources = value;
    else
      return std::nullopt;
  }
  return options;
}

const char* killName(KillAt kill) {
  switch (kill) {
    case KillAt::GameWhilePlaying:
      return "game killed while playing";
    case KillAt::ServerWhilePlaying:
      return "service killed while playing";
    case KillAt::GameAtRestart:
      return "game killed during its restart";
    case KillAt::ServerAtRestart:
      return "service killed during the game's restart";
    case KillAt::None:
      return "nothing killed, no fault (control)";
  }
  return "";
}

struct Figures {
  int trials = 0, setupFailures = 0, killsLanded = 0;
  long requests = 0, delayed = 0, dropped = 0, cut = 0;
  int accounts = 0, guesses = 0, wins = 0;
  int signedOut = 0, replaced = 0, guessesLost = 0, winsLost = 0, disagree = 0, lossTrials = 0;
  double seconds = 0;

  void add(const TrialResult& r) {
    ++trials;
    seconds += r.seconds;
    if (!r.setupFailure.empty()) {
      ++setupFailures;
      return;
    }
    killsLanded += r.killLanded;
    requests += r.requests;
    delayed += r.delayed;
    dropped += r.dropped;
    cut += r.cut;
    accounts += r.accountShown;
    guesses += r.guessesShown;
    wins += r.winShown;
    signedOut += r.signedOut;
    replaced += r.replaced;
    guessesLost += r.guessesLost;
    winsLost += r.winLost;
    disagree += r.countersDisagree;
    lossTrials += r.lostSomething();
  }
};

void printFigures(const std::string& title, const Figures& f) {
  std::printf("%-42s %4d trials (%d not run), %d kills landed\n", title.c_str(), f.trials,
              f.setupFailures, f.killsLanded);
  std::printf("  proxy: %ld requests, %ld delayed, %ld dropped, %ld cut\n", f.requests, f.delayed,
              f.dropped, f.cut);
  std::printf("  shown: %d accounts, %d guesses, %d wins\n", f.accounts, f.guesses, f.wins);
  std::printf(
      "  lost:  %d signed out, %d replaced, %d guesses, %d wins, %d statistic/counter "
      "disagreements (%d trials lost something)\n",
      f.signedOut, f.replaced, f.guessesLost, f.winsLost, f.disagree, f.lossTrials);
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  ::signal(SIGPIPE, SIG_IGN);
  std::filesystem::create_directories(options->setup.workDir);
  std::vector<int> numbers;
  if (options->only >= 0)
    numbers.push_back(options->only);
  else
    for (int i = 0; i < options->trials; ++i) numbers.push_back(i);

  std::vector<TrialResult> results(numbers.size());
  std::atomic<size_t> next{0};
  std::mutex printing;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int w = 0; w < options->jobs; ++w) {
    workers.emplace_back([&] {
      for (size_t i; (i = next++) < numbers.size();) {
        results[i] = runTrial(options->setup, options->seed, numbers[i]);
        const TrialResult& r = results[i];
        std::lock_guard lock(printing);
        std::printf(
            "trial %d: %s, faults %.2f: %s%s (%.1f s)\n", r.number, killName(r.kill), r.faultRate,
            !r.setupFailure.empty() ? ("not run: " + r.setupFailure).c_str()
            : r.lostSomething()     ? "LOST"
                                    : "kept",
            r.killLanded || r.kill == KillAt::None ? "" : ", the kill found nothing running",
            r.seconds);
        for (const auto& note : r.notes) std::printf("    %s\n", note.c_str());
        std::fflush(stdout);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  Figures all;
  std::map<KillAt, Figures> byKill;
  std::map<int, Figures> byRate;  // percent of answers faulted
  for (const auto& r : results) {
    all.add(r);
    byKill[r.kill].add(r);
    byRate[static_cast<int>(r.faultRate * 100 + 0.5)].add(r);
  }
  std::printf("\nseed %llu, %s, %.0f s wall, %.1f s per trial\n",
              static_cast<unsigned long long>(options->seed),
              options->setup.postgresUrl.empty() ? "SQLite" : "PostgreSQL", wall,
              all.trials ? all.seconds / all.trials : 0.0);
  for (const auto& [kill, figures] : byKill) printFigures(killName(kill), figures);
  for (const auto& [percent, figures] : byRate)
    printFigures("proxy faulting " + std::to_string(percent) + " % of answers", figures);
  printFigures("all", all);
  std::error_code ignored;
  std::filesystem::remove(options->setup.workDir, ignored);  // only when no trial folder stayed
  if (std::filesystem::exists(options->setup.workDir))
    std::printf("trial folders kept under %s\n", options->setup.workDir.c_str());
  return all.lossTrials > 0 || all.setupFailures > 0 ? 1 : 0;
}
