#include "platform/cloud/cloud_database.h"

namespace tivrel::cloud {
namespace {

// Collection and id as one path, or why they cannot name a document.
Result<std::string> documentPath(const std::string& collection, const std::string& id) {
  if (collection.empty() || id.empty()) return Error{"a document needs a collection and an id"};
  // The parts are encoded separately and joined afterwards, so the slash between them does not
  // pass through the encoder.
  return "/v1/documents/" + http::percentEncode(collection) + "/" + http::percentEncode(id);
}

constexpr const char* kMalformed = "malformed answer from the service";

// The task is taken by value so that it lives in the coroutine's frame while the answer is
// awaited.
Task<db::Document> toDocument(Task<Json> call) {
  const auto answer = co_await call;
  if (!answer) co_return answer.error();
  const Json& body = answer.value();
  const auto exists = body.find("exists");
  if (exists == body.end() || !exists->is_boolean()) co_return Error{kMalformed};
  db::Document document;
  document.exists = exists->get<bool>();
  // A document that does not exist is a success, not an error, and needs no fields: {"exists":
  // false} gives an empty document, while {"exists": true} without a fields object is malformed.
  if (document.exists) {
    const auto fields = body.find("fields");
    if (fields == body.end() || !fields->is_object()) co_return Error{kMalformed};
    document.fields = *fields;
  }
  co_return document;
}

Task<bool> toCreated(Task<Json> call) {
  const auto answer = co_await call;
  if (!answer) co_return answer.error();
  const auto result = answer.value().find("result");
  // Both words are successful answers: "exists" means the document was already there and nothing
  // was created. A missing result or any other value, such as the number 1, compares unequal to
  // both and ends as malformed.
  if (result != answer.value().end() && *result == "created") co_return true;
  if (result != answer.value().end() && *result == "exists") co_return false;
  co_return Error{kMalformed};
}

}  // namespace

CloudDatabase::CloudDatabase(ServiceEndpoint endpoint, CloudAuth& auth)
    : endpoint_(std::move(endpoint)), auth_(auth) {}

// Strings and bodies come by value because the callers' locals are gone once this coroutine has
// been suspended. endpoint_ is read after the wait, so this client must still exist then.
Task<Json> CloudDatabase::call(http::Method method, std::string path, std::string suffix, Json body,
                               http::Headers extraHeaders) {
  auto headers = co_await auth_.authorization();
  // Only a failed token refresh stops the request here; when nobody is signed in the headers are
  // empty and it is sent without them.
  if (!headers) co_return headers.error();
  http::Headers all = std::move(headers.value());
  all.insert(all.end(), extraHeaders.begin(), extraHeaders.end());
  co_return co_await callService(
      serviceRequest(endpoint_, method, path + suffix, body, std::move(all)));
}

Task<db::Document> CloudDatabase::get(const std::string& collection, const std::string& id) {
  const auto path = documentPath(collection, id);
  if (!path) return Task<db::Document>::fromError(path.error().message);
  return toDocument(call(http::Method::Get, path.value(), "", nullptr));
}

Task<void> CloudDatabase::set(const std::string& collection, const std::string& id,
                              db::Value fields) {
  const auto path = documentPath(collection, id);
  if (!path) return Task<void>::fromError(path.error().message);
  if (!fields.is_object()) return Task<void>::fromError("document fields must be a JSON object");
  return withoutValue(
      call(http::Method::Put, path.value(), "", Json{{"fields", std::move(fields)}}));
}

Task<void> CloudDatabase::update(const std::string& collection, const std::string& id,
                                 db::Value fields) {
  const auto path = documentPath(collection, id);
  if (!path) return Task<void>::fromError(path.error().message);
  // Stricter than set, which accepts an empty object: an update with no keys would change nothing.
  if (!fields.is_object() || fields.empty())
    return Task<void>::fromError("an update needs at least one key");
  return withoutValue(
      call(http::Method::Patch, path.value(), "", Json{{"fields", std::move(fields)}}));
}

Task<void> CloudDatabase::increment(const std::string& collection, const std::string& id,
                                    std::string fieldPath, std::int64_t delta,
                                    std::optional<std::string> idempotencyKey) {
  const auto path = documentPath(collection, id);
  if (!path) return Task<void>::fromError(path.error().message);
  if (fieldPath.empty()) return Task<void>::fromError("an increment needs a field path");
  http::Headers headers;
  // The key travels as a header, and only when the caller gave one.
  if (idempotencyKey) headers.emplace_back("Idempotency-Key", std::move(*idempotencyKey));
  // The nested braces make an object inside an object: field path "stats.wins" with delta 3
  // becomes {"increments": {"stats.wins": 3}}. The path stays one key and is not split here.
  return withoutValue(call(http::Method::Post, path.value(), "/increment",
                           Json{{"increments", {{std::move(fieldPath), delta}}}},
                           std::move(headers)));
}

Task<bool> CloudDatabase::createIfAbsent(const std::string& collection, const std::string& id,
                                         db::Value fields) {
  const auto path = documentPath(collection, id);
  if (!path) return Task<bool>::fromError(path.error().message);
  if (!fields.is_object()) return Task<bool>::fromError("document fields must be a JSON object");
  return toCreated(
      call(http::Method::Post, path.value(), "/create", Json{{"fields", std::move(fields)}}));
}

}  // namespace tivrel::cloud
