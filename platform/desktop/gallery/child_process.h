#pragma once
// Running the desktop's helper programs (file choosers, the picture viewer): found on PATH,
// started with an argument vector (never through a shell), standard output collected.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tivrel::desktop {

/// How a program ended: its exit code (-1 when it did not exit normally) and what it wrote
/// to standard output.
struct ProgramOutcome {
  int exitCode = -1;
  std::string output;
};

/// The full path of an executable file named name in a folder of PATH, or none.
std::optional<std::string> findProgram(const std::string& name);

/// Where a program's standard output goes: collected into the outcome, or shared with ours
/// (for programs that hand on to others that may outlive them, such as a viewer).
enum class Output { Collect, Inherit };

/// Runs the program at argv[0] with the rest as its arguments, standard input from
/// /dev/null, and waits for it to end (call it off the main thread). None, with the reason
/// logged, when it could not be started.
std::optional<ProgramOutcome> runProgram(const std::vector<std::string>& argv,
                                         Output output = Output::Collect);

/// At the program's end: ends the programs it started that are still running (dialogs, its
/// own and SDL's, and choosers), so that none outlives the game: asks each to stop, and kills
/// those still there after `grace`. The threads waiting for them reap them and go on as if
/// the player had closed them. Returns once none is left, or after twice `grace`.
void endChildProcesses(std::chrono::milliseconds grace);

}  // namespace tivrel::desktop
