#pragma once
// The clients of one tivrel-server, built together: the game chooses them once (the embedded
// server's address or a remote one) and hands each component the interface it needs.
#include <string>

#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_database.h"
#include "platform/cloud/cloud_filestore.h"
#include "platform/cloud/cloud_push.h"

namespace tivrel::cloud {

class CloudServices {
 public:
  /// Clients of the service at endpoint; the sign-in session is kept in dataFolder.
  CloudServices(ServiceEndpoint endpoint, const std::string& dataFolder);
  CloudServices(const CloudServices&) = delete;
  CloudServices& operator=(const CloudServices&) = delete;

  /// The authentication client.
  Auth& auth() { return auth_; }
  /// The document database client.
  db::Database& database() { return database_; }
  /// The file store client.
  FileStore& files() { return files_; }
  /// The push-message client.
  Push& push() { return push_; }
  /// For the program's end: the message stream gives up as soon as its connection closes.
  void stopStreams() { push_.stop(); }
  /// Asks the service whether it is up: done when it answers its health check with "ok",
  /// else the reason it is not available.
  Task<void> checkHealth();

 private:
  ServiceEndpoint endpoint_;
  CloudAuth auth_;
  CloudDatabase database_;
  CloudFileStore files_;
  CloudPush push_;
};

}  // namespace tivrel::cloud
