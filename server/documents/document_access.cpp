/*
 * Decides from the caller and an already parsed request whether a document operation may go ahead.
 * The first rule that matches answers, so their order matters: internal collections are refused
 * before the admin shortcut, and even an admin gets 403 there. After that each known collection
 * has its own branch, and a collection without one is refused.
 */
#include "server/documents/document_access.h"

#include <set>

namespace tivrel::server {

namespace {

// These three tables drive both the counter paths and the zero document, so the two cannot drift
// apart.
const char* const kGames[] = {"ad", "solo"};
const char* const kResults[] = {"wins", "loses"};
const char* const kColumns[] = {"regular", "extra"};

// Built once, on the first call: 2 x 2 x 2 gives eight paths such as "ad.wins.regular". The match
// is exact, so "ad.wins" is no counter.
bool isStatisticsCounter(const std::string& path) {
  static const std::set<std::string> counters = [] {
    std::set<std::string> paths;
    for (const char* game : kGames)
      for (const char* result : kResults)
        for (const char* column : kColumns)
          paths.insert(std::string(game) + "." + result + "." + column);
    return paths;
  }();
  return counters.count(path) > 0;
}

bool isAllowedStatisticsChange(const DocumentRequest& request) {
  switch (request.operation) {
    case DocumentOperation::Read:
      return true;
    case DocumentOperation::Create:
      // Whole-document equality: one extra field or one nonzero counter refuses the create.
      return request.fields == zeroStatisticsDocument();
    case DocumentOperation::Increment:
      for (const auto& [path, delta] : request.increments)
        if (!isStatisticsCounter(path) || (delta != 1 && delta != -1)) return false;
      // An empty list passes the loop untested, so it is refused here.
      return !request.increments.empty();
    default:
      return false;
  }
}

Refusal forbidden(const DocumentRequest& request) {
  return Refusal{403, "not allowed to change " + request.collection + "/" + request.id};
}

}  // namespace

bool isInternalCollection(const std::string& collection) {
  // The empty test comes first because front() needs at least one character.
  return !collection.empty() && collection.front() == '_';
}

Json zeroStatisticsDocument() {
  Json document = Json::object();
  for (const char* game : kGames)
    for (const char* result : kResults)
      for (const char* column : kColumns) document[game][result][column] = 0;
  return document;
}

std::optional<Refusal> checkDocumentAccess(const std::optional<Caller>& caller,
                                           const DocumentRequest& request) {
  if (isInternalCollection(request.collection))
    return Refusal{403, "collection " + request.collection + " is internal"};
  if (!caller) return Refusal{401, "sign-in required"};
  if (caller->admin) return std::nullopt;
  const bool reads = request.operation == DocumentOperation::Read;
  if (request.collection == "users") {
    // The player's own document is open to every operation, not just reads.
    if (request.id == caller->uid) return std::nullopt;
    return Refusal{403, "a player may only use its own user document"};
  }
  if (request.collection == "todays_words" || request.collection == "settings") {
    if (reads) return std::nullopt;
    return forbidden(request);
  }
  if (request.collection == "statistics") {
    if (isAllowedStatisticsChange(request)) return std::nullopt;
    return Refusal{403,
                   "statistics change only by creating the zero document or by +1/-1 "
                   "on its counters"};
  }
  if (reads) return Refusal{403, "not allowed to read " + request.collection + "/" + request.id};
  return forbidden(request);
}

}  // namespace tivrel::server
