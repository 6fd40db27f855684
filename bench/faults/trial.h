#pragma once
// One trial of the fault run: a new guest signs up and plays today's solo word through the
// fault proxy, the game or the service is killed at a random point, and a restarted game on
// the same data folder is checked for everything the player was shown.
#include <cstdint>
#include <string>
#include <vector>

namespace tivrel::faults {

struct RunSetup {
  std::string game;         // the tivrel program
  std::string server;       // the tivrel-server program
  std::string resources;    // the game's resources folder
  std::string workDir;      // a folder of trial folders
  std::string postgresUrl;  // empty: SQLite
  bool keep = false;        // keep every trial's folder (those that lost something always stay)
  bool calm = false;        // no kill and no proxy fault: the control run
};

/// Where the one kill of a trial lands.
enum class KillAt { GameWhilePlaying, ServerWhilePlaying, GameAtRestart, ServerAtRestart, None };

struct TrialResult {
  int number = 0;
  KillAt kill = KillAt::GameWhilePlaying;
  bool killLanded = false;  // the kill found the process still running
  double faultRate = 0;
  int requests = 0, delayed = 0, dropped = 0, cut = 0;
  // What the player was shown before the kill.
  bool accountShown = false;
  int guessesShown = 0;
  bool winShown = false;
  // What the restarted game and the storage lost of it.
  bool signedOut = false;  // the restarted game did not sign in by itself
  bool replaced = false;   // it signed in as another user
  int guessesLost = 0;
  bool winLost = false;
  bool countersDisagree = false;   // the day's statistic, the counters and the stored game
  std::string setupFailure;        // the trial could not run (the service did not start, ...)
  std::vector<std::string> notes;  // what was found, for the report of a failed trial
  double seconds = 0;

  bool lostSomething() const {
    return signedOut || replaced || guessesLost > 0 || winLost || countersDisagree;
  }
};

TrialResult runTrial(const RunSetup& setup, std::uint64_t seed, int number);

}  // namespace tivrel::faults
