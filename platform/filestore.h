#pragma once
// The hosted file store: bytes with a content type at a path such as "Profiles/<uid>", each
// fetched again through its download URL (a plain GET). Tasks resume on the main thread and
// fail with the service's or the transport's reason.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/task.h"

namespace tivrel {

class FileStore {
 public:
  virtual ~FileStore() = default;
  /// Stores bytes at a path, replacing what was there; completes with its download URL.
  virtual Task<std::string> put(const std::string& path, std::vector<std::uint8_t> bytes,
                                const std::string& contentType) = 0;
  /// The download URL of the file at a path.
  virtual Task<std::string> downloadUrl(const std::string& path) = 0;
};

}  // namespace tivrel
