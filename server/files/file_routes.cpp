// PUT /v1/files/{path}, GET /v1/files/{path}/url and GET /v1/files/{path}?token=...
#include <algorithm>

#include "server/accounts/token_text.h"
#include "server/files/file_paths.h"
#include "server/http/http_reply.h"
#include "server/http/router.h"

namespace tivrel::server {
namespace {

// 5,242,880 bytes. It is the PUT route's body limit, so the server answers 413 to a larger upload
// before the handler runs.
constexpr std::size_t kMaxFileBytes = 5 * 1024 * 1024;
constexpr std::size_t kMaxContentTypeLength = 255;
constexpr std::size_t kDownloadTokenBytes = 24;

// Printable ASCII only, since the stored value is later sent back as a response header, which a CR
// or LF could end early. Bytes from 0x80 up fail whether char is signed (negative, so below 0x20)
// or unsigned (above 0x7E).
bool isValidContentType(const std::string& type) {
  return !type.empty() && type.size() <= kMaxContentTypeLength &&
         std::all_of(type.begin(), type.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// The path named by a route's first capture, or none, having answered 400.
std::optional<std::string> filePath(const http::Request& request, http::Response& response) {
  // The capture takes slashes too, so a nested path arrives whole. It comes from the path after
  // URL decoding, so the check sees the same text that storage is given.
  std::string path = request.matches[1];
  if (!isValidFilePath(path)) {
    replyError(response, 400, "the file path is not valid");
    return std::nullopt;
  }
  return path;
}

// The caller allowed to manage the request's file; otherwise none, having answered 401 or 403.
std::optional<Caller> fileManager(const ServiceContext& context, const http::Request& request,
                                  http::Response& response, const std::string& path) {
  const auto caller = context.caller(request);
  if (!caller) {
    replyError(response, 401, "this needs a valid access token");
    return std::nullopt;
  }
  if (!mayManageFile(*caller, path)) {
    replyError(response, 403, "a user may manage only its own profile picture");
    return std::nullopt;
  }
  return caller;
}

// The download URL of a stored file, or none, having answered 400 when no base is known.
std::optional<std::string> downloadUrl(const ServiceContext& context, const http::Request& request,
                                       http::Response& response, const std::string& path,
                                       const std::string& token) {
  const std::string base = downloadBaseUrl(context.config, request);
  if (base.empty()) {
    replyError(response, 400, "the request has no usable Host header");
    return std::nullopt;
  }
  // A path that passed filePath holds no character that needs escaping in a URL, so it is joined
  // as it is.
  return base + "/v1/files/" + path + "?token=" + token;
}

}  // namespace

void registerFileRoutes(http::Router& router, ServiceContext& context) {
  router.add("PUT", R"(/v1/files/(.+))", {kMaxFileBytes},
             [&context](const http::Request& request, http::Response& response) {
               const auto path = filePath(request, response);
               // The helpers have already written the refusal, so the handler just returns. The
               // path is checked first: a malformed one gets 400 even without an access token.
               if (!path || !fileManager(context, request, response, *path)) return;
               StoredFile file{request.header("Content-Type"), request.body,
                               randomUrlSafeToken(kDownloadTokenBytes)};
               // An absent header gets the default before the check, which refuses an empty type.
               if (file.contentType.empty()) file.contentType = "application/octet-stream";
               if (!isValidContentType(file.contentType)) {
                 replyError(response, 400, "the Content-Type is not valid");
                 return;
               }
               // Made before the file is stored, so a request refused for its Host leaves storage
               // untouched.
               const auto url = downloadUrl(context, request, response, *path, file.downloadToken);
               if (!url) return;
               context.storage.putFile(*path, file);
               replyJson(response, 200, {{"result", "stored"}, {"downloadUrl", *url}});
             });

  // Registered before the download route, which would otherwise take ".../url" as a path.
  router.get(R"(/v1/files/(.+)/url)",
             [&context](const http::Request& request, http::Response& response) {
               const auto path = filePath(request, response);
               if (!path || !fileManager(context, request, response, *path)) return;
               // Looked up after the permission check, so a caller without rights gets 403 whether
               // or not the file exists.
               const auto file = context.storage.getFile(*path);
               if (!file) {
                 replyError(response, 404, "no file is stored at this path");
                 return;
               }
               // Uses the token saved at upload instead of drawing a new one, so asking for the
               // URL does not invalidate one handed out earlier.
               const auto url = downloadUrl(context, request, response, *path, file->downloadToken);
               if (url) replyJson(response, 200, {{"downloadUrl", *url}});
             });

  // No caller is looked up here: the token in the URL is the whole permission, so the link works
  // for whoever holds it.
  router.get(R"(/v1/files/(.+))",
             [&context](const http::Request& request, http::Response& response) {
               const auto path = filePath(request, response);
               if (!path) return;
               const auto file = context.storage.getFile(*path);
               if (!file) {
                 replyError(response, 404, "no file is stored at this path");
                 return;
               }
               // An empty stored token is refused first, because an empty token in the request
               // would equal it.
               if (file->downloadToken.empty() ||
                   !constantTimeEquals(request.param("token"), file->downloadToken)) {
                 replyError(response, 403, "the download token is missing or wrong");
                 return;
               }
               // The bytes are the uploader's: never let a browser run them as a page of this
               // service.
               response.setHeader("X-Content-Type-Options", "nosniff");
               // With no allowances listed, sandbox gives the content an opaque origin and stops
               // its scripts and forms.
               response.setHeader("Content-Security-Policy", "sandbox");
               response.setContent(file->bytes, file->contentType);
             });
}

}  // namespace tivrel::server
