/*
 * Stores one sign-in session as a JSON object in a single file and reads it back. Loading checks
 * that the file exists, then its size, then its fields, and gives either a complete session or
 * none. A file that fails the size or field check goes through keepAside, so the next load finds
 * no file at that path. The keys that save writes are the ones parse looks for, so the two have to
 * change together.
 */
#include "platform/cloud/auth_session_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/atomic_file.h"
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
  // With exceptions turned off, invalid text gives a discarded value. is_object() is false for it,
  // so broken JSON and a wrong shape leave by the same return.
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object() || !isText(json, "uid") || !isText(json, "refreshToken") ||
      !isText(json, "displayName") || !isText(json, "email") || !json.contains("anonymous") ||
      !json["anonymous"].is_boolean())
    return std::nullopt;
  KeptSession session;
  session.user.uid = json["uid"];
  session.user.displayName = json["displayName"];
  session.user.email = json["email"];
  session.user.anonymous = json["anonymous"];
  // The photo is the one optional field: save writes null when there is none, and null is not
  // text, so photoUrl stays unset here.
  if (isText(json, "photoUrl")) session.user.photoUrl = json["photoUrl"].get<std::string>();
  session.refreshToken = json["refreshToken"];
  // An empty uid or refresh token cannot resume a session and counts as unreadable; an empty
  // display name or email is accepted.
  if (session.user.uid.empty() || session.refreshToken.empty()) return std::nullopt;
  return session;
}

}  // namespace

AuthSessionFile::AuthSessionFile(const std::string& folder)
    : folder_(folder), path_((std::filesystem::path(folder) / kFileName).string()) {
  files::removeStaleTemporaries(path_);
}

std::optional<KeptSession> AuthSessionFile::load() const {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(path_, error);
  std::optional<KeptSession> session;
  // The size is checked before reading, so an oversized file is not brought into memory: 65536
  // bytes are still read, 65537 are not. A failed size query takes the same way out.
  if (!error && size <= kMaxFileBytes) {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    session = parse(text.str());
  }
  // The input stream ended with the block above, so the file is already closed when it is moved.
  if (!session) keepAside("corrupt", "it is unreadable");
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
  // The error code overload keeps a failure here from throwing; the write below alone decides what
  // save returns.
  std::filesystem::create_directories(folder_, dirError);
  if (files::writeFileAtomically(path_, json.dump())) return true;
  log::error("Could not keep the sign-in session in " + path_);
  return false;
}

void AuthSessionFile::keepAside(std::string_view label, const std::string& why) const {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return;
  if (const auto aside = files::moveFileAside(path_, label)) {
    log::warning("The sign-in session file " + path_ + " is not used, as " + why + "; kept as " +
                 *aside);
  } else {
    log::error("The sign-in session file " + path_ + " is not used, as " + why +
               ", and cannot be moved aside: " + std::strerror(errno));
  }
}

void AuthSessionFile::remove() const { files::removeFile(path_); }

}  // namespace tivrel::cloud
