// Ending the program's child processes at its end, found through /proc: dialogs that SDL
// starts on its own (zenity, or a fork of the program for its X11 box) are known by no
// handle of ours.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/gallery/child_process.h"
#include "platform/log.h"

namespace tivrel::desktop {
namespace {

// The direct children of this process that are still running (an ended child waiting to be
// reaped is a zombie, state "Z"). A child's id is not reused before its own waiter in this
// process has reaped it.
std::vector<pid_t> runningChildren() {
  std::vector<pid_t> children;
  const pid_t self = ::getpid();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (name) state ppid ...": the name may hold spaces and parentheses.
    const size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos) continue;
    std::istringstream rest(line.substr(nameEnd + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent && parent == self && state != 'Z') {
      children.push_back(static_cast<pid_t>(std::stol(name)));
    }
  }
  return children;
}

// Waits up to `limit` for the children to end; those still running.
std::vector<pid_t> awaitEnd(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::vector<pid_t> left = runningChildren();
  while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = runningChildren();
  }
  return left;
}

}  // namespace

void endChildProcesses(std::chrono::milliseconds grace) {
  const std::vector<pid_t> children = runningChildren();
  if (children.empty()) return;
  for (pid_t pid : children) ::kill(pid, SIGTERM);
  log::info("[Programs] Closing " + std::to_string(children.size()) +
            " program(s) the game opened (dialogs, choosers)");
  const std::vector<pid_t> stubborn = awaitEnd(grace);
  if (stubborn.empty()) return;
  for (pid_t pid : stubborn) ::kill(pid, SIGKILL);
  if (!awaitEnd(grace).empty()) log::warning("[Programs] A program the game opened did not end");
}

}  // namespace tivrel::desktop
