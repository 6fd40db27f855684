// `tivrel-server send-message TITLE BODY`.
#include <exception>
#include <iostream>

#include "server/admin.h"

namespace tivrel::server {
namespace {

// Limits count bytes, not characters: a title of two-byte UTF-8 letters may hold 500 of them.
constexpr std::size_t kMaxTitleBytes = 1000;
constexpr std::size_t kMaxBodyBytes = 4000;
constexpr const char* kUsage =
    "usage: tivrel-server send-message TITLE BODY\n"
    "Sends a notification with this title and body to every subscriber of every instance\n"
    "that shares this storage.\n";

}  // namespace

int adminSendMessage(Storage& storage, const AdminArgs& args) {
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << kUsage;
    return 0;
  }
  // An empty title is refused but an empty body is accepted. Text with spaces must be quoted in
  // the shell, or it arrives as more than two arguments.
  if (args.size() != 2 || args[0].empty()) {
    std::cerr << kUsage;
    return 2;
  }
  if (args[0].size() > kMaxTitleBytes || args[1].size() > kMaxBodyBytes) {
    std::cerr << "send-message: the title may hold " << kMaxTitleBytes << " bytes and the body "
              << kMaxBodyBytes << "\n";
    return 2;
  }
  // Caught here, a failure is reported under this command's name and does not reach the general
  // handler in admin().
  try {
    const std::int64_t id = storage.appendMessage(args[0], args[1]);
    std::cout << "sent message " << id << "\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "send-message: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace tivrel::server
