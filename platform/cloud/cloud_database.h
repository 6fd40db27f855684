#pragma once
// The document database client of tivrel-server. Requests carry the signed-in user's token
// (when someone is signed in), which the service's access rules judge.
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/service_call.h"
#include "platform/database.h"

namespace tivrel::cloud {

class CloudDatabase : public db::Database {
 public:
  /// A client of the service at endpoint, signed in through auth (which must outlive it).
  CloudDatabase(ServiceEndpoint endpoint, CloudAuth& auth);

  Task<db::Document> get(const std::string& collection, const std::string& id) override;
  Task<void> set(const std::string& collection, const std::string& id, db::Value fields) override;
  Task<void> update(const std::string& collection, const std::string& id,
                    db::Value fields) override;
  Task<void> increment(const std::string& collection, const std::string& id, std::string path,
                       std::int64_t delta,
                       std::optional<std::string> idempotencyKey = std::nullopt) override;
  Task<bool> createIfAbsent(const std::string& collection, const std::string& id,
                            db::Value fields) override;

 private:
  /// Sends an authenticated request about one document; suffix follows its path.
  Task<Json> call(http::Method method, std::string documentPath, std::string suffix, Json body,
                  http::Headers extraHeaders = {});

  ServiceEndpoint endpoint_;
  CloudAuth& auth_;
};

}  // namespace tivrel::cloud
