/*
 * Builds an untaken name beside a file from a label and the current time in whole seconds; it only
 * picks the name and leaves the renaming to the caller.
 */
#include "platform/desktop/datafolder/kept_aside.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace tivrel::desktop {

std::string keptAsideName(const std::string& path, std::string_view label) {
  const auto seconds = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const std::string base =
      path + "." + std::string(label) + "-" + std::to_string(seconds.time_since_epoch().count());
  std::string aside = base;
  std::error_code ec;
  // With an error code, exists answers false when the lookup fails, which ends the loop instead of
  // throwing.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

}  // namespace tivrel::desktop
