// Routes of /v1/documents: read, whole write, update of dotted keys, increments and
// create-if-absent. Each request is checked in this order: its path, its caller, its body,
// then the access rules; only then does it reach storage.
#include <stdexcept>

#include "platform/log.h"
#include "server/documents/document_access.h"
#include "server/documents/document_validation.h"
#include "server/documents/idempotent_increment.h"
#include "server/http/http_reply.h"
#include "server/http/router.h"
#include "server/service_context.h"

namespace tivrel::server {

namespace {

// Empty pieces are kept: "a//b" gives "a", "" and "b", and an empty text gives one empty piece.
// The result therefore has at least one element, and empty names reach checkId instead of
// vanishing.
std::vector<std::string> splitSlashes(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = text.find('/', start);
    // For the last piece slash is npos, and npos - start is still larger than what is left, so
    // substr takes the rest.
    parts.push_back(text.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// The collection and id of "/v1/documents/<collection>/<id>[/<action>]".
std::optional<Refusal> parseTarget(const std::string& rest, bool withAction,
                                   DocumentRequest& request) {
  auto parts = splitSlashes(rest);
  if (withAction) {
    // An action needs a collection and an id before it. With "statistics/create" there are only
    // two parts, so "create" is not taken as an action and the answer is 404.
    const std::string action = parts.size() >= 3 ? parts.back() : std::string();
    if (action == "increment")
      request.operation = DocumentOperation::Increment;
    else if (action == "create")
      request.operation = DocumentOperation::Create;
    else
      return Refusal{404, "unknown document action: use increment or create"};
    // "users/u1/increment" is now "users" and "u1", the same shape as a path without an action.
    parts.pop_back();
  }
  if (parts.size() < 2) return Refusal{400, "a document path is <collection>/<id>"};
  if (auto refusal = checkId(parts[0], "collection")) return refusal;
  request.collection = parts[0];
  // Anything after the collection is the id, which must not hold "/".
  std::string id = parts[1];
  // Extra parts are joined back, not dropped: "users/a/b" gives the id "a/b", which checkId
  // refuses. Dropping them would silently address "users/a".
  for (std::size_t i = 2; i < parts.size(); ++i) id += "/" + parts[i];
  if (auto refusal = checkId(id, "document id")) return refusal;
  request.id = id;
  return std::nullopt;
}

// The body's payload for the operation, checked.
std::optional<Refusal> parsePayload(const http::Request& http, DocumentRequest& request,
                                    std::vector<FieldUpdate>& updates) {
  if (request.operation == DocumentOperation::Read) return std::nullopt;
  Json body;
  if (auto refusal = parseBody(http.body, body)) return refusal;
  // Must agree with the switch below: only an increment reads "increments", the other operations
  // with a body read "fields".
  const char* key = request.operation == DocumentOperation::Increment ? "increments" : "fields";
  const auto found = body.find(key);
  if (found == body.end()) return Refusal{400, std::string("the body needs \"") + key + "\""};
  switch (request.operation) {
    case DocumentOperation::Update:
      return checkFieldUpdates(*found, updates);
    case DocumentOperation::Increment:
      return checkIncrements(*found, request.increments);
    default:
      // Write and Create land here, as both carry a whole document. It is checked before the move,
      // which empties the value inside the local body.
      if (auto refusal = checkFields(*found)) return refusal;
      request.fields = std::move(*found);
      return std::nullopt;
  }
}

// Runs the checked request on storage and answers which of the outcomes happened.
void perform(Storage& storage, const DocumentRequest& request,
             const std::vector<FieldUpdate>& updates, http::Response& response) {
  // std::tie holds references, so both names refer to the request's own strings without copying
  // them.
  const auto& [collection, id] = std::tie(request.collection, request.id);
  switch (request.operation) {
    case DocumentOperation::Read: {
      const auto document = storage.get(collection, id);
      // A missing document is a normal answer to a read, 200 with "exists" false, while an update
      // or increment of one answers 404.
      if (document)
        replyJson(response, 200, {{"exists", true}, {"fields", *document}});
      else
        replyJson(response, 200, {{"exists", false}});
      return;
    }
    case DocumentOperation::Write:
      storage.put(collection, id, request.fields);
      replyJson(response, 200, {{"result", "written"}});
      return;
    case DocumentOperation::Update:
      if (storage.update(collection, id, updates))
        replyJson(response, 200, {{"result", "updated"}});
      else
        replyError(response, 404, "no document " + collection + "/" + id);
      return;
    case DocumentOperation::Increment:
      if (storage.increment(collection, id, request.increments))
        replyJson(response, 200, {{"result", "incremented"}});
      else
        replyError(response, 404, "no document " + collection + "/" + id);
      return;
    case DocumentOperation::Create:
      // Both outcomes answer 200, so a repeated create is no error. The client tells them apart by
      // "created" or "exists".
      if (storage.createIfAbsent(collection, id, request.fields))
        replyJson(response, 200, {{"result", "created"}});
      else
        replyJson(response, 200, {{"result", "exists"}});
      return;
  }
}

// Builds the handler for one HTTP method. Without an operation the last word of the path chooses
// it, as POST needs. The context is captured by reference and must outlive the handler. All
// request state lives in locals of the lambda, so calls share nothing but the context.
http::Handler documentHandler(ServiceContext& context, std::optional<DocumentOperation> operation) {
  return [&context, operation](const http::Request& http, http::Response& response) {
    DocumentRequest request;
    if (operation) request.operation = *operation;
    std::vector<FieldUpdate> updates;
    std::optional<Caller> caller;
    std::optional<std::string> key;  // an increment's Idempotency-Key
    auto refusal = parseTarget(http.matches[1], !operation, request);
    if (!refusal) {
      caller = context.caller(http);
      // A request without a caller stops here, before its body is parsed.
      if (!caller) refusal = Refusal{401, "sign-in required"};
      if (!refusal) refusal = parsePayload(http, request, updates);
      // The header counts for increments only and is ignored on other operations. The assignment
      // inside the call also fills key, which later selects the once-only path.
      if (!refusal && request.operation == DocumentOperation::Increment &&
          http.headers.count(kIdempotencyKeyHeader))
        refusal = checkIdempotencyKey(*(key = http.header(kIdempotencyKeyHeader)));
      // Runs after the payload is parsed because the statistics rule looks at the fields and the
      // increment amounts.
      if (!refusal) refusal = checkDocumentAccess(caller, request);
    }
    if (refusal) return replyError(response, refusal->status, refusal->why);
    try {
      if (key) {
        // The caller is present here, since a missing one has already been answered with 401. Its
        // uid keeps the keys of different callers apart.
        const auto answer = incrementOnce(context.storage, caller->uid, *key, request,
                                          std::chrono::system_clock::now());
        replyJson(response, answer.status, answer.body);
      } else {
        perform(context.storage, request, updates, response);
      }
    } catch (const DocumentRefused& refused) {
      // A write that storage refused is the client's to correct and gets 413 or 400 with the
      // reason. Other failures are logged in full below, and the client sees only a general 500.
      const Refusal refusal = refusalOf(refused);
      replyError(response, refusal.status, refusal.why);
    } catch (const std::exception& failure) {
      log::error("[Documents] " + request.collection + "/" + request.id + ": " + failure.what());
      replyError(response, 500, "storage failed");
    }
  };
}

}  // namespace

// The four methods share one pattern, whose single group hands everything after "/v1/documents/"
// to parseTarget. The methods that carry a body are registered with the body limit, which
// parseBody also checks.
void registerDocumentRoutes(http::Router& router, ServiceContext& context) {
  const std::string pattern = R"(/v1/documents/(.*))";
  router.get(pattern, documentHandler(context, DocumentOperation::Read));
  router.add("PUT", pattern, {kMaxDocumentBody},
             documentHandler(context, DocumentOperation::Write));
  router.add("PATCH", pattern, {kMaxDocumentBody},
             documentHandler(context, DocumentOperation::Update));
  router.add("POST", pattern, {kMaxDocumentBody}, documentHandler(context, std::nullopt));
}

}  // namespace tivrel::server
