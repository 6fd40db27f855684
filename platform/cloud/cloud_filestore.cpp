/*
 * Uploads files and looks up their download URLs. Both operations check the path, build a request
 * and hand it to fetchUrl, which adds the sign-in headers, sends it and takes the URL from the
 * JSON answer. An unfit path or an empty content type fails before anything is sent.
 */
#include "platform/cloud/cloud_filestore.h"

namespace tivrel::cloud {
namespace {

// A file path as the service's route expects it, or why it cannot name a file.
Result<std::string> filePath(const std::string& path) {
  // The empty check must come first, as front() and back() are undefined on an empty string.
  // "a/b.png" passes; "/a" and "a/" do not.
  if (path.empty() || path.front() == '/' || path.back() == '/')
    return Error{"malformed file path"};
  return "/v1/files/" + encodedPath(path);
}

}  // namespace

CloudFileStore::CloudFileStore(ServiceEndpoint endpoint, CloudAuth& auth)
    : endpoint_(std::move(endpoint)), auth_(auth) {}

Task<std::string> CloudFileStore::put(const std::string& path, std::vector<std::uint8_t> bytes,
                                      const std::string& contentType) {
  const auto route = filePath(path);
  if (!route) return Task<std::string>::fromError(route.error().message);
  if (contentType.empty()) return Task<std::string>::fromError("a file needs a content type");
  // Built by hand because the body is the file's raw bytes under the caller's content type, not
  // JSON. The range constructor keeps zero bytes.
  http::Request request{http::Method::Put,
                        endpoint_.baseUrl + route.value(),
                        {{"Content-Type", contentType}},
                        std::string(bytes.begin(), bytes.end()),
                        endpoint_.timeouts};
  return fetchUrl(std::move(request));
}

Task<std::string> CloudFileStore::downloadUrl(const std::string& path) {
  const auto route = filePath(path);
  if (!route) return Task<std::string>::fromError(route.error().message);
  return fetchUrl(serviceRequest(endpoint_, http::Method::Get, route.value() + "/url"));
}

Task<std::string> CloudFileStore::fetchUrl(http::Request request) {
  const auto headers = co_await auth_.authorization();
  if (!headers) co_return headers.error();
  request.headers.insert(request.headers.end(), headers.value().begin(), headers.value().end());
  const auto answer = co_await callService(std::move(request));
  if (!answer) co_return answer.error();
  const auto url = answer.value().find("downloadUrl");
  // An empty URL counts as malformed, so a successful result is never an empty string.
  if (url == answer.value().end() || !url->is_string() ||
      url->get_ref<const std::string&>().empty())
    co_return Error{"malformed answer from the service"};
  co_return url->get<std::string>();
}

}  // namespace tivrel::cloud
