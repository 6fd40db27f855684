/*
 * Opens, renews and revokes sign-in sessions, each change being one storage transaction over two
 * collections: token digests that name their session, and sessions that hold the digests of their
 * token family. A renewal hashes the presented token, follows its digest to the session, loads the
 * family from it and lets the digest's place there decide what happens. The two collections must
 * change together, because a digest that still names a session but is neither current nor a
 * successor is taken as retired and ends that session.
 */
#include "server/accounts/sessions.h"

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "server/accounts/token_text.h"

namespace tivrel::server {
namespace {

constexpr const char* kRefreshTokens = "_refresh_tokens";
constexpr const char* kSessions = "_sessions";
constexpr std::size_t kRefreshTokenBytes = 32;
constexpr std::size_t kMaxRefreshTokenLength = 128;

// A missing field and one of another type both give "", which callers treat as no value.
std::string stringField(const Json& fields, const char* name) {
  const auto found = fields.find(name);
  return found != fields.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<std::string> stringList(const Json& fields, const char* name) {
  std::vector<std::string> list;
  const auto found = fields.find(name);
  if (found == fields.end() || !found->is_array()) return list;
  for (const auto& each : *found)
    if (each.is_string()) list.push_back(each.get<std::string>());
  return list;
}

bool contains(const std::vector<std::string>& list, const std::string& digest) {
  return std::find(list.begin(), list.end(), digest) != list.end();
}

// The digests of one session's refresh tokens (see sessions.h).
struct Family {
  std::string current;
  std::vector<std::string> successors;
  std::vector<std::string> retired;

  // A session stored before successors and retired tokens were kept has only the current one.
  static Family of(const Json& session) {
    return {stringField(session, "refreshHash"), stringList(session, "successors"),
            stringList(session, "retired")};
  }

  // The session document with this family in it; other fields stay as they were.
  Json storedIn(Json session) const {
    session["refreshHash"] = current;
    session["successors"] = successors;
    session["retired"] = retired;
    return session;
  }

  // The successor used becomes the current token; the rest of the family retires.
  void advanceTo(const std::string& successor) {
    retired.push_back(current);
    for (const auto& other : successors)
      if (other != successor) retired.push_back(other);
    successors.clear();
    current = successor;
  }

  // Keeps the lists within their bounds; answers the digests that are forgotten.
  std::vector<std::string> trim() {
    // Successors go first because their overflow lands in retired. With 8 successors and 16
    // retired, a ninth successor moves the oldest one over, and the 17th retired digest is then
    // forgotten.
    while (successors.size() > Sessions::kMaxSuccessors) {
      retired.push_back(successors.front());
      successors.erase(successors.begin());
    }
    std::vector<std::string> forgotten;
    while (retired.size() > Sessions::kMaxRetired) {
      forgotten.push_back(retired.front());
      retired.erase(retired.begin());
    }
    return forgotten;
  }

  std::vector<std::string> all() const {
    std::vector<std::string> digests = successors;
    digests.insert(digests.end(), retired.begin(), retired.end());
    if (!current.empty()) digests.push_back(current);
    return digests;
  }
};

// Deletes the token documents along with the session, so the family's tokens become unknown rather
// than pointing at nothing.
void removeSession(DocumentTransaction& tx, const std::string& sessionId, const Json& session) {
  for (const auto& digest : Family::of(session).all()) tx.remove(kRefreshTokens, digest);
  tx.remove(kSessions, sessionId);
}

}  // namespace

Sessions::Sessions(Storage& storage) : storage_(storage) {}

Sessions::Opened Sessions::open(const std::string& uid) {
  Opened opened{randomUrlSafeToken(18), randomUrlSafeToken(kRefreshTokenBytes)};
  // Only the digest is stored; the token itself leaves in the return value and cannot be recovered
  // later.
  const std::string digest = sha256Hex(opened.refreshToken);
  storage_.transact([&](DocumentTransaction& tx) {
    tx.put(kRefreshTokens, digest, Json{{"uid", uid}, {"sid", opened.sessionId}});
    tx.put(kSessions, opened.sessionId, Json{{"uid", uid}, {"refreshHash", digest}});
  });
  return opened;
}

std::optional<Sessions::Rotated> Sessions::rotate(std::string_view refreshToken) {
  // Turns away oversized input before any hashing or storage access.
  if (refreshToken.empty() || refreshToken.size() > kMaxRefreshTokenLength) return std::nullopt;
  const std::string digest = sha256Hex(refreshToken);
  std::optional<Rotated> rotated;
  std::string revokedUid;  // set when a retired token ended its session
  storage_.transact([&](DocumentTransaction& tx) {
    // Clears the outcome of an earlier run, should the storage run this function more than once.
    rotated.reset();
    revokedUid.clear();
    const auto token = tx.get(kRefreshTokens, digest);
    const std::string sessionId = token ? stringField(*token, "sid") : "";
    // The session is held to the end: renewals of one family take their turns.
    const auto session = sessionId.empty() ? std::nullopt : tx.getForUpdate(kSessions, sessionId);
    if (!session) return;
    const std::string uid = stringField(*session, "uid");
    if (uid.empty()) return;
    Family family = Family::of(*session);
    // If A is current, using A keeps it current and merely adds a successor; using successor B
    // first makes B current. Any other digest that still leads to this session is a retired one,
    // so the whole family goes.
    if (contains(family.successors, digest)) {
      family.advanceTo(digest);
    } else if (digest != family.current) {
      removeSession(tx, sessionId, *session);
      revokedUid = uid;
      return;
    }
    Rotated next{uid, sessionId, randomUrlSafeToken(kRefreshTokenBytes)};
    const std::string nextDigest = sha256Hex(next.refreshToken);
    family.successors.push_back(nextDigest);
    // A forgotten digest loses its token document as well, so presenting it later finds nothing
    // and no longer revokes the session.
    for (const auto& forgotten : family.trim()) tx.remove(kRefreshTokens, forgotten);
    tx.put(kRefreshTokens, nextDigest, Json{{"uid", uid}, {"sid", sessionId}});
    tx.put(kSessions, sessionId, family.storedIn(*session));
    rotated = std::move(next);
  });
  // Logged after the transaction, so the warning reflects its final outcome.
  if (!revokedUid.empty())
    log::warning("[Accounts] A retired refresh token was presented again: the session of " +
                 revokedUid + " is revoked");
  return rotated;
}

void Sessions::revoke(const std::string& uid, const std::string& sessionId) {
  if (sessionId.empty()) return;
  storage_.transact([&](DocumentTransaction& tx) {
    const auto session = tx.getForUpdate(kSessions, sessionId);
    // The user must match, so a session id belonging to someone else changes nothing.
    if (session && stringField(*session, "uid") == uid) removeSession(tx, sessionId, *session);
  });
}

}  // namespace tivrel::server
