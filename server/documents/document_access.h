#pragma once
// Who may do what to which document. Players read and write only their own user document,
// read the day's words, the settings and the statistics, and change statistics only by
// creating the zero document or by +1/-1 on its eight counters. Admins may do everything.
// Internal collections (names starting with "_") are never reachable through routes.
#include <optional>
#include <string>
#include <vector>

#include "server/documents/document_validation.h"
#include "server/service_context.h"

namespace tivrel::server {

enum class DocumentOperation { Read, Write, Update, Increment, Create };

/// What a document route is asked to do, with its checked payload.
struct DocumentRequest {
  std::string collection;
  std::string id;
  DocumentOperation operation = DocumentOperation::Read;
  Json fields;                             ///< Write and Create
  std::vector<FieldIncrement> increments;  ///< Increment
};

/// Whether the collection is internal to the service.
bool isInternalCollection(const std::string& collection);
/// The statistics document as it is first created: eight zero counters.
Json zeroStatisticsDocument();
/// 401 without a caller, 403 when the rules refuse; nothing when allowed.
std::optional<Refusal> checkDocumentAccess(const std::optional<Caller>& caller,
                                           const DocumentRequest& request);

}  // namespace tivrel::server
