#include "server/documents/idempotent_increment.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "server/storage/field_paths.h"

namespace tivrel::server {

namespace {

const char* const kMarkers = "_increment_keys";

std::int64_t unixSeconds(std::chrono::system_clock::time_point time) {
  return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

// What a key stands for: the document and the amounts, so that a key reused for another
// increment is told apart from a replay.
Json fingerprint(const DocumentRequest& request) {
  Json increments = Json::object();
  for (const auto& [path, delta] : request.increments) increments[path] = delta;
  return {{"collection", request.collection}, {"id", request.id}, {"increments", increments}};
}

// Drops markers older than the retention, then the oldest beyond the count limit (leaving
// room for one more).
void purge(Json& keys, std::int64_t now) {
  const std::int64_t oldest = now - std::int64_t{kIdempotencyKeyDays} * 24 * 60 * 60;
  std::vector<std::pair<std::int64_t, std::string>> kept;
  for (auto it = keys.begin(); it != keys.end();) {
    const auto at = it->find("at");
    if (at == it->end() || !at->is_number_integer() || at->get<std::int64_t>() < oldest) {
      it = keys.erase(it);
    } else {
      kept.emplace_back(at->get<std::int64_t>(), it.key());
      ++it;
    }
  }
  if (kept.size() < kMaxIdempotencyKeys) return;
  std::sort(kept.begin(), kept.end());
  for (std::size_t i = 0; i + kMaxIdempotencyKeys <= kept.size(); ++i) keys.erase(kept[i].second);
}

// One run of the transaction; none when the caller has no markers document yet.
std::optional<IncrementAnswer> applyOnce(DocumentTransaction& transaction, const std::string& uid,
                                         const std::string& key, const DocumentRequest& request,
                                         std::int64_t now) {
  // The markers are locked first: keyed increments of one caller take turns, also across
  // instances, so two tries of one key cannot both find it unused.
  auto markers = transaction.getForUpdate(kMarkers, uid);
  if (!markers) return std::nullopt;
  if (!markers->is_object()) *markers = Json::object();
  Json& keys = (*markers)["keys"];
  if (!keys.is_object()) keys = Json::object();
  const Json asked = fingerprint(request);
  if (const auto seen = keys.find(key); seen != keys.end()) {
    if (seen->value("request", Json()) != asked)
      return IncrementAnswer{409,
                             {{"error", "this Idempotency-Key was used for another increment"}}};
    return IncrementAnswer{seen->value("status", 200), seen->value("answer", Json::object())};
  }
  auto document = transaction.getForUpdate(request.collection, request.id);
  if (!document)
    return IncrementAnswer{404,
                           {{"error", "no document " + request.collection + "/" + request.id}}};
  for (const auto& [path, delta] : request.increments)
    addToFieldPath(*document, splitFieldPath(path), delta);
  transaction.put(request.collection, request.id, *document);
  const IncrementAnswer answer{200, {{"result", "incremented"}}};
  purge(keys, now);
  keys[key] = {{"at", now}, {"request", asked}, {"status", answer.status}, {"answer", answer.body}};
  transaction.put(kMarkers, uid, *markers);
  return answer;
}

}  // namespace

std::optional<Refusal> checkIdempotencyKey(std::string_view key) {
  const bool printable =
      std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
  if (key.empty() || key.size() > 128 || !printable)
    return Refusal{400, "Idempotency-Key must be 1 to 128 printable ASCII characters"};
  return std::nullopt;
}

IncrementAnswer incrementOnce(Storage& storage, const std::string& uid, const std::string& key,
                              const DocumentRequest& request,
                              std::chrono::system_clock::time_point now) {
  // The first keyed increment of a caller makes its markers document, which later
  // transactions can then lock.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::optional<IncrementAnswer> answer;
    storage.transact([&](DocumentTransaction& transaction) {
      answer = applyOnce(transaction, uid, key, request, unixSeconds(now));
    });
    if (answer) return *answer;
    storage.createIfAbsent(kMarkers, uid, {{"keys", Json::object()}});
  }
  throw std::runtime_error("the idempotency keys of " + uid + " cannot be stored");
}

}  // namespace tivrel::server
