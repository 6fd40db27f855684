#pragma once
// The file store client of tivrel-server: uploads carry the signed-in user's token; download
// URLs work without one (a plain GET).
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/service_call.h"
#include "platform/filestore.h"

namespace tivrel::cloud {

class CloudFileStore : public FileStore {
 public:
  /// A client of the service at endpoint, signed in through auth (which must outlive it).
  CloudFileStore(ServiceEndpoint endpoint, CloudAuth& auth);

  Task<std::string> put(const std::string& path, std::vector<std::uint8_t> bytes,
                        const std::string& contentType) override;
  Task<std::string> downloadUrl(const std::string& path) override;

 private:
  Task<std::string> fetchUrl(http::Request request);

  ServiceEndpoint endpoint_;
  CloudAuth& auth_;
};

}  // namespace tivrel::cloud
