#include "platform/cloud/auth_session_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace tivrel::cloud {
namespace {

using Json = nlohmann::json;

constexpr const char* kFileName = "auth-session.json";
constexpr size_t kMaxFileBytes = 64 * 1024;

bool isText(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string();
}

std::optional<KeptSession> parse(const std::string& text) {
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object() || !isText(json, "uid") || !isText(json, "refreshToken") || !isText(json, "displayName") ||
      !isText(json, "email") || !json.contains("anonymous") || !json["anonymous"].is_boolean())
    return std::nullopt;
  KeptSession session;
  session.user.uid = json["uid"];
  session.user.displayName = json["displayName"];
  session.user.email = json["email"];
  session.user.anonymous = json["anonymous"];
  if (isText(json, "photoUrl")) session.user.photoUrl = json["photoUrl"].get<std::string>();
  session.refreshToken = json["refreshToken"];
  if (session.user.uid.empty() || session.refreshToken.empty()) return std::nullopt;
  return session;
}

bool writeAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

AuthSessionFile::AuthSessionFile(const std::string& folder)
    : folder_(folder), path_((std::filesystem::path(folder) / kFileName).string()) {}

std::optional<KeptSession> AuthSessionFile::load() const {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path_, error);
  std::optional<KeptSession> session;
  if (!error && size <= kMaxFileBytes) {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    session = parse(text.str());
  }
  if (!session) {
    log::warning("Sign-in session file is unreadable; starting signed out");
    remove();
  }
  return session;
}

bool AuthSessionFile::save(const KeptSession& session) const {
  Json json = {{"uid", session.user.uid},
               {"displayName", session.user.displayName},
               {"email", session.user.email},
               {"photoUrl", session.user.photoUrl ? Json(*session.user.photoUrl) : Json(nullptr)},
               {"anonymous", session.user.anonymous},
               {"refreshToken", session.refreshToken}};
  std::error_code dirError;
  std::filesystem::create_directories(folder_, dirError);
  const std::string temporary = path_ + ".tmp";
  auto fail = [&](int fd) {
    log::error(std::string("Could not keep the sign-in session: ") + std::strerror(errno));
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  };
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(fd);
  if (::fchmod(fd, 0600) != 0 || !writeAll(fd, json.dump()) || ::fsync(fd) != 0) return fail(fd);
  if (::close(fd) != 0) return fail(-1);
  if (std::rename(temporary.c_str(), path_.c_str()) != 0) return fail(-1);
  return true;
}

void AuthSessionFile::remove() const {
  std::error_code error;
  std::filesystem::remove(path_, error);
}

}  // namespace tivrel::cloud
