// GET (and HEAD) of any other path: the web game's files, from the folder the configuration
// names. Files are sent as they lie on disk: a file's ".gz" sibling, made when the game was
// built, is sent with Content-Encoding: gzip to a client that accepts it; nothing is
// compressed per request. Registered after the service's routes, so those keep their paths.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/google_signin.h"
#include "platform/log.h"
#include "server/http/json_reply.h"
#include "server/http/router.h"
#include "server/service_context.h"
#include "server/web_files/inline_scripts.h"
#include "server/web_files/web_headers.h"
#include "server/web_files/web_paths.h"

namespace tivrel::server {
namespace {

namespace fs = std::filesystem;

// The file's validator: its size and modification time, so a rebuilt file gets a new one
// without reading it.
std::optional<std::string> etagOf(const fs::path& file, bool gzipped) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  char tag[80];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx%s\"", static_cast<unsigned long long>(info.st_size),
                static_cast<unsigned long long>(info.st_mtim.tv_sec) * 1000000000ULL +
                    static_cast<unsigned long long>(info.st_mtim.tv_nsec),
                gzipped ? "-gz" : "");
  return std::string(tag);
}

std::optional<std::string> contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0) return std::nullopt;
  std::string content(static_cast<std::size_t>(size), '\0');
  if (!in.seekg(0) || !in.read(content.data(), size)) return std::nullopt;
  return content;
}

// The largest page whose inline scripts are let run by their hashes; a larger one runs only
// its script files.
constexpr std::uintmax_t kLargestHashedPage = 256 * 1024;

class WebFiles {
 public:
  WebFiles(fs::path root, std::string signInUrl)
      : root_(std::move(root)), signInUrl_(std::move(signInUrl)) {}

  void answer(const http::Request& request, http::Response& response) const {
    response.setHeader("X-Content-Type-Options", "nosniff");
    response.setHeader("Referrer-Policy", "strict-origin-when-cross-origin");
    const std::string path = request.path == "/" ? "/" + std::string(kWebIndexFile) : request.path;
    const auto file = webFileFor(root_, path);
    response.setHeader(
        "Content-Security-Policy",
        webSecurityPolicy(signInUrl_, file ? inlineSourcesOf(*file) : std::vector<std::string>{}));
    if (!file) {
      replyError(response, 404, "no such file");
      return;
    }
    const auto compressed = webFileFor(root_, path + ".gz");
    if (compressed) response.setHeader("Vary", "Accept-Encoding");
    const bool gzipped = compressed && acceptsGzip(request.header("Accept-Encoding"));
    const fs::path& sent = gzipped ? *compressed : *file;
    const auto etag = etagOf(sent, gzipped);
    if (!etag) {
      replyError(response, 404, "no such file");
      return;
    }
    const std::string name = fs::path(path).filename().string();
    response.setHeader("ETag", *etag);
    response.setHeader("Cache-Control", webCacheControl(name));
    if (matchesEtag(request.header("If-None-Match"), *etag)) {
      response.status = 304;
      return;
    }
    auto content = contentOf(sent);
    if (!content) {
      log::error("[WebFiles] cannot read " + sent.string());
      replyError(response, 500, "the file cannot be read");
      return;
    }
    if (gzipped) response.setHeader("Content-Encoding", "gzip");
    response.setContent(std::move(*content), webContentType(name));
  }

 private:
  // The inline code of a page (none for other files), read from the page as it is on disk,
  // whichever form of it is sent.
  static std::vector<std::string> inlineSourcesOf(const fs::path& file) {
    std::error_code error;
    if (webContentType(file.filename().string()).rfind("text/html", 0) != 0 ||
        fs::file_size(file, error) > kLargestHashedPage || error)
      return {};
    const auto page = contentOf(file);
    return page ? inlineScriptSources(*page) : std::vector<std::string>{};
  }

  const fs::path root_;
  const std::string signInUrl_;
};

}  // namespace

void registerWebFileRoutes(http::Router& router, ServiceContext& context) {
  if (context.config.webDir.empty()) return;
  std::error_code error;
  const auto root = fs::canonical(context.config.webDir, error);
  if (error || !fs::is_directory(root, error)) {
    log::error("[WebFiles] the web folder \"" + context.config.webDir +
               "\" is not a folder; the web game is not served");
    return;
  }
  // The page's settings: where Google sign-in is, when this service accepts it.
  const nlohmann::json settings = {{"googleClientId", context.config.googleClientId},
                                   {"googleIssuer", context.config.googleIssuer}};
  router.get("/v1/web-settings", [settings](const http::Request&, http::Response& response) {
    response.setHeader("Cache-Control", "no-cache");
    replyJson(response, 200, settings);
  });
  // The page may load Google's sign-in script only when this service accepts its tokens.
  const std::string signInScript =
      context.config.googleClientId.empty() ? "" : std::string(kGoogleIdentityScript);
  const auto files = std::make_shared<WebFiles>(root, signInScript);
  router.get("/.*", [files](const http::Request& request, http::Response& response) {
    files->answer(request, response);
  });
  log::info("[WebFiles] serving the web game from " + root.string());
}

}  // namespace tivrel::server
