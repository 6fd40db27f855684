/*
 * Starts a program straight from an argument list and reports its exit status through a task,
 * leaving the wait to a worker thread so that the caller is not held up.
 */
#include "platform/desktop/app_info/program_launch.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace tivrel::appinfo::desktop {

Task<int> launchProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv.front().empty()) return Task<int>::fromError("no program to start");
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so strerror gets that and not errno.
  const int failure = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (failure != 0)
    return Task<int>::fromError(argv.front() + " cannot be started: " + std::strerror(failure));
  return runInBackground([pid]() -> Result<int> {
    int status = 0;
    // This wait also reaps the child, which would otherwise remain a zombie.
    if (waitpid(pid, &status, 0) != pid)
      return Error{std::string("waiting failed: ") + std::strerror(errno)};
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return Error{"ended by signal " + std::to_string(WTERMSIG(status))};
  });
}

}  // namespace tivrel::appinfo::desktop
