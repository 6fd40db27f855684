/*
 * Runs xdg-open through a PATH search and waits for it to end, so the result reflects its exit
 * code and the calling thread is blocked meanwhile.
 */
#include "platform/desktop/google_signin/browser_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

#include "platform/log.h"

extern char** environ;

namespace tivrel::desktop {

bool openInSystemBrowser(const std::string& url) {
  std::string program = "xdg-open";
  // argv holds char pointers to writable text, so the constant URL is copied into a string that
  // lives until the function returns.
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t child = 0;
  if (const int failed = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ)) {
    log::error(std::string("The browser could not be started: ") + std::strerror(failed));
    return false;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  // The number logged is the raw wait status, not the exit code: on Linux an exit code of 3 shows
  // as 768.
  log::error("The browser could not be opened (xdg-open status " + std::to_string(status) + ")");
  return false;
}

}  // namespace tivrel::desktop
