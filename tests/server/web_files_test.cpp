// The web game's files at "/", against the real service on 127.0.0.1 over a small folder: their
// types, gzip siblings sent to clients that accept them, 304 for a known ETag, cache lives,
// the security headers, refused paths, and the service's own routes keeping their paths.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "server/server.h"
#include "tests/server/backends.h"
#include "tests/support/raw_connection.h"

namespace tivrel::server::testing {
namespace {

namespace fs = std::filesystem;
using ::tivrel::testing::RawConnection;
using ::tivrel::testing::readFile;
using ::tivrel::testing::writeFile;

// An HTTP answer taken apart for the checks. A header that is sent twice keeps only its last
// value, as the map holds one per name.
struct Answer {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  // An absent header and an empty one both read as "", which lets the tests check absence by
  // comparing with "".
  std::string header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? "" : found->second;
  }
};

// Splits the raw text at its first blank line. Without one, only the status is filled in. The body
// is taken as it came, with no chunk decoding or unpacking, so it can be compared with a file byte
// for byte.
Answer parseAnswer(const std::string& text) {
  Answer answer;
  answer.status = RawConnection::status(text);
  const auto end = text.find("\r\n\r\n");
  if (end == std::string::npos) return answer;
  // Steps over the status line to the first header.
  std::size_t at = text.find("\r\n") + 2;
  while (at < end) {
    // The last header's line end is the start of the blank-line mark, so lineEnd equals end there,
    // at becomes end + 2 and the loop stops.
    const auto lineEnd = text.find("\r\n", at);
    const std::string line = text.substr(at, lineEnd - at);
    const auto colon = line.find(':');
    std::string name = line.substr(0, colon);
    // tolower is undefined for negative values other than EOF, and a plain char may be negative,
    // hence the cast to unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    answer.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = lineEnd + 2;
  }
  answer.body = text.substr(end + 4);
  return answer;
}

// One request on a connection of its own; extra header lines end in "\r\n".
Answer request(int port, const std::string& method, const std::string& target,
               const std::string& headers = "") {
  RawConnection connection(port);
  // "Connection: close" has the server end the connection after its answer, so everything read is
  // that one answer and no length has to be worked out. The target goes out exactly as given,
  // which the tests of refused paths depend on.
  connection.send(method + " " + target + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n" +
                  headers + "\r\n");
  return parseAnswer(connection.read(std::chrono::seconds(10)));
}

// A small web build: a page, its script and WebAssembly with gzip siblings (made by gzip, as
// the build makes them), a hashed file, the app's own files, and what must never be served.
class WebFilesTest : public ::testing::Test {
 protected:
  // The order matters: gzip needs the files written before it, and the service starts once the
  // folder is complete.
  void SetUp() override {
    // Holds exactly one inline script and one inline handler, the two hashes that the policy check
    // counts later. The script with a src is not inline and adds none.
    writeFile(web() / "index.html",
              "<!doctype html><title>tivrel</title><script>var Module = {};</script>"
              "<script src=\"tivrel.js\"></script><canvas oncontextmenu=\"return false\">");
    writeFile(web() / "tivrel.js", "console.log('tivrel');\n" + std::string(2000, ' '));
    // The length is given because the literal starts with a NUL; built from the pointer alone, the
    // string would be empty.
    writeFile(web() / "tivrel.wasm", std::string("\0asm\1\0\0\0", 8) + std::string(4000, 'w'));
    // Gets no gzip sibling below, so it stands for files that have a single form.
    writeFile(web() / "tivrel.data", std::string(3000, 'd'));
    writeFile(web() / "tivrel.3fa9b0c2.js", "// hashed\n");
    writeFile(web() / "manifest.webmanifest", R"({"name": "תיבה"})");
    writeFile(web() / "service-worker.js", "self.addEventListener('fetch', () => {});\n");
    writeFile(web() / "icons" / "icon-192.png", "\x89PNG\r\n\x1a\n");
    writeFile(web() / "icon.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>");
    writeFile(web() / "favicon.ico", std::string(6, '\0'));
    writeFile(web() / "words.json", "[]");
    writeFile(web() / "v1" / "health", "a file that the health route hides");
    writeFile(web() / ".secret", "dotfile");
    writeFile(web() / "icons" / ".hidden", "dotfile in a folder");
    writeFile(dir_.path() / "outside.txt", "outside the folder");
    // One link leads out of the folder and must be refused; the other stays inside it and is
    // served like its target.
    fs::create_symlink(dir_.path() / "outside.txt", web() / "outside-link.txt");
    fs::create_symlink(web() / "index.html", web() / "inside-link.html");
    // -k keeps the plain files, since both forms are served, and -n leaves the name and time out
    // of the packed ones.
    const std::string gzip =
        "gzip -9 -n -k " + (web() / "tivrel.js").string() + " " + (web() / "tivrel.wasm").string();
    ASSERT_EQ(std::system(gzip.c_str()), 0);
    serve("");
  }

  // (Re)starts the service on the folder, accepting Google sign-in for this client id.
  void serve(const std::string& googleClientId) {
    // The running service is destroyed before the next one starts on the same database; assigning
    // over it would have both alive for a while.
    server_.reset();
    ServerConfig config = database_.serverConfig();
    config.webDir = web().string();
    config.hspellCommand = "/nonexistent/hspell";
    config.googleClientId = googleClientId;
    // Differs from the host of Google's sign-in script, so a test can tell which of the two
    // reaches the policy.
    config.googleIssuer = "https://issuer.test";
    server_ = std::make_unique<Server>(config);
    ASSERT_TRUE(server_->start());
  }

  fs::path web() const { return dir_.path() / "web"; }
  Answer get(const std::string& target, const std::string& headers = "") const {
    return request(server_->port(), "GET", target, headers);
  }

  TestDatabase database_{Backend::Sqlite};
  TempDir dir_;
  // Declared last and therefore destroyed first, while the database and the folder it serves still
  // exist.
  std::unique_ptr<Server> server_;
};

TEST_F(WebFilesTest, ServesEachFileWithItsTypeAndCacheLife) {
  struct Case {
    const char* target;
    const char* file;  // the file whose bytes are the body
    const char* type;
    const char* cache;
  };
  // The type follows the file's extension, with .data falling to the general octet-stream.
  // "no-cache" lets a client keep a copy but makes it ask again each time. Only the name that
  // carries a hash is kept without asking, for 31536000 s = 365 days, as changed content would get
  // a new name.
  const Case cases[] = {
      {"/", "index.html", "text/html; charset=utf-8", "no-cache"},
      {"/index.html", "index.html", "text/html; charset=utf-8", "no-cache"},
      {"/tivrel.js", "tivrel.js", "text/javascript; charset=utf-8", "no-cache"},
      {"/tivrel.wasm", "tivrel.wasm", "application/wasm", "no-cache"},
      {"/tivrel.data", "tivrel.data", "application/octet-stream", "no-cache"},
      {"/tivrel.3fa9b0c2.js", "tivrel.3fa9b0c2.js", "text/javascript; charset=utf-8",
       "public, max-age=31536000, immutable"},
      {"/manifest.webmanifest", "manifest.webmanifest", "application/manifest+json", "no-cache"},
      {"/service-worker.js", "service-worker.js", "text/javascript; charset=utf-8", "no-cache"},
      {"/icons/icon-192.png", "icons/icon-192.png", "image/png", "no-cache"},
      {"/icon.svg", "icon.svg", "image/svg+xml", "no-cache"},
      {"/favicon.ico", "favicon.ico", "image/x-icon", "no-cache"},
      {"/words.json", "words.json", "application/json", "no-cache"},
      {"/inside-link.html", "index.html", "text/html; charset=utf-8", "no-cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Answer answer = get(c.target);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, readFile(web() / c.file));
    EXPECT_EQ(answer.header("content-type"), c.type);
    EXPECT_EQ(answer.header("cache-control"), c.cache);
    // The request names no accepted encoding, so even the two files with gzip siblings come plain.
    EXPECT_EQ(answer.header("content-encoding"), "");
    EXPECT_NE(answer.header("etag"), "");
    EXPECT_EQ(answer.header("x-content-type-options"), "nosniff");
    EXPECT_EQ(answer.header("referrer-policy"), "strict-origin-when-cross-origin");
    const std::string policy = answer.header("content-security-policy");
    // The semicolon after connect-src 'self' shows that no further source follows it. The
    // script-src part is left open, because on a page the hashes come after it.
    for (const char* part :
         {"default-src 'self'", "script-src 'self' 'wasm-unsafe-eval'", "connect-src 'self';",
          "frame-src 'none'", "frame-ancestors 'none'", "object-src 'none'"})
      EXPECT_NE(policy.find(part), std::string::npos) << part << " in " << policy;
    EXPECT_EQ(policy.find("google"), std::string::npos) << "no sign-in script without a client id";
    // "wasm-" has 5 characters, so the first "unsafe-eval'" has to be the tail of
    // "wasm-unsafe-eval'". A bare 'unsafe-eval' placed before it would be found first and break
    // the equality.
    EXPECT_EQ(policy.find("unsafe-eval'"), policy.find("wasm-unsafe-eval'") + 5)
        << "no eval beyond WebAssembly's";
    // Looks only at the directive that ends right before connect-src, because style-src does carry
    // 'unsafe-inline'.
    EXPECT_EQ(policy.find("unsafe-inline'; connect-src"), std::string::npos) << "no inline script";
    // The page's own inline script and handler by their hashes, no other file's.
    const bool page = std::string(c.type).rfind("text/html", 0) == 0;
    std::size_t hashes = 0;
    for (auto at = policy.find("'sha256-"); at != std::string::npos;
         at = policy.find("'sha256-", at + 1))
      ++hashes;
    EXPECT_EQ(hashes, page ? 2u : 0u) << policy;
    // Browsers apply a hash to an inline event handler only when 'unsafe-hashes' is present, so
    // the page needs it for its oncontextmenu, and other types go without.
    EXPECT_EQ(policy.find("'unsafe-hashes'") != std::string::npos, page) << policy;
  }
}

TEST_F(WebFilesTest, SendsTheGzipSiblingToClientsThatAcceptIt) {
  struct Case {
    const char* acceptEncoding;  // nullptr: no header
    bool gzipped;
  };
  // A coding named outright wins over the star, so "*, gzip;q=0" gets the plain file while "*"
  // alone gets the packed one. A q of 0 means refused, names are matched without regard to case,
  // and x-gzip counts as gzip.
  const Case cases[] = {
      {nullptr, false},
      {"gzip", true},
      {"gzip, deflate, br", true},
      {"br;q=1.0, gzip;q=0.8", true},
      {"GZIP", true},
      {"*", true},
      {"gzip;q=0", false},
      {"*;q=0", false},
      {"identity", false},
      {"deflate, br", false},
      {"*, gzip;q=0", false},
      {"x-gzip", true},
  };
  for (const char* file : {"tivrel.js", "tivrel.wasm"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(file) + " " + (c.acceptEncoding ? c.acceptEncoding : "(none)"));
      const Answer answer =
          get(std::string("/") + file,
              c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n" : "");
      EXPECT_EQ(answer.status, 200);
      // The body is compared with the .gz file itself, so the sibling must be sent as it lies on
      // disk.
      EXPECT_EQ(answer.body, readFile(web() / (c.gzipped ? file + std::string(".gz") : file)));
      EXPECT_EQ(answer.header("content-encoding"), c.gzipped ? "gzip" : "");
      // The type stays that of the unpacked file; only content-encoding tells of the packing.
      EXPECT_EQ(answer.header("content-type"), std::string(file) == "tivrel.wasm"
                                                   ? "application/wasm"
                                                   : "text/javascript; charset=utf-8");
      // Expected on the plain answers too: a shared cache that stored one without it could hand
      // the wrong form to the next client.
      EXPECT_EQ(answer.header("vary"), "Accept-Encoding");
    }
  }
  EXPECT_EQ(get("/tivrel.data", "Accept-Encoding: gzip\r\n").header("vary"), "")
      << "a file without a sibling has one form";
}

TEST_F(WebFilesTest, AnswersAKnownEtagWith304AndAChangedFileWithItsNewContent) {
  const std::string gzip = "Accept-Encoding: gzip\r\n";
  const Answer plain = get("/tivrel.wasm");
  const Answer packed = get("/tivrel.wasm", gzip);
  // With one tag for both, a client that holds the plain bytes could be told that they are current
  // for a gzip request.
  ASSERT_NE(plain.header("etag"), packed.header("etag")) << "each form has a tag of its own";
  struct Case {
    std::string headers;
    int status;
  };
  // A tag matches with or without the W/ prefix, anywhere in a list, and the star matches whatever
  // is there. The tag of one form sent with a request for the other gives 200, since those are not
  // the bytes the client holds.
  const Case cases[] = {
      {"If-None-Match: " + plain.header("etag") + "\r\n", 304},
      {"If-None-Match: W/" + plain.header("etag") + "\r\n", 304},
      {"If-None-Match: \"other\", " + plain.header("etag") + "\r\n", 304},
      {"If-None-Match: *\r\n", 304},
      {gzip + "If-None-Match: " + packed.header("etag") + "\r\n", 304},
      {gzip + "If-None-Match: " + plain.header("etag") + "\r\n", 200},
      {"If-None-Match: " + packed.header("etag") + "\r\n", 200},
      {"If-None-Match: \"other\"\r\n", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.headers);
    const Answer answer = get("/tivrel.wasm", c.headers);
    EXPECT_EQ(answer.status, c.status);
    if (c.status == 304) {
      EXPECT_EQ(answer.body, "");
      // A 304 has no body but still carries the tag and cache life, with which the client renews
      // its stored copy.
      EXPECT_NE(answer.header("etag"), "");
      EXPECT_EQ(answer.header("cache-control"), "no-cache");
    }
  }
  // The file changes under a running service, so a tag or content remembered from the earlier
  // requests would show here. The .gz sibling stays old, which does not matter, as the next
  // request does not accept gzip.
  writeFile(web() / "tivrel.wasm", "a new build");
  const Answer rebuilt = get("/tivrel.wasm", "If-None-Match: " + plain.header("etag") + "\r\n");
  EXPECT_EQ(rebuilt.status, 200);
  EXPECT_EQ(rebuilt.body, "a new build");
  EXPECT_NE(rebuilt.header("etag"), plain.header("etag"));
}

TEST_F(WebFilesTest, HeadAnswersTheHeadersAlone) {
  const Answer answer = request(server_->port(), "HEAD", "/tivrel.js");
  EXPECT_EQ(answer.status, 200);
  // The length is that of the body a GET would have sent, although none follows.
  EXPECT_EQ(answer.header("content-length"), std::to_string(readFile(web() / "tivrel.js").size()));
  EXPECT_EQ(answer.header("content-type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(answer.body, "");
}

TEST_F(WebFilesTest, RefusesPathsThatLeaveTheFolderOrNameNoFile) {
  // Covers parent steps, plain and percent-encoded, dotfiles, the outward link, NUL bytes, empty
  // segments, folders and a slash after a file name. "/icons/../index.html" is refused though it
  // would end inside the folder. The answer is the same for all, so it does not tell a hidden file
  // from a missing one.
  for (const char* target :
       {"/../outside.txt", "/%2e%2e/outside.txt", "/icons/../index.html", "/./index.html",
        "/.secret", "/%2esecret", "/icons/.hidden", "/outside-link.txt", "/index.html%00.png",
        "/%00", "//index.html", "/icons/", "/icons", "/missing.js", "/tivrel.js/",
        "/icons%2f..%2f..%2foutside.txt"}) {
    SCOPED_TRACE(target);
    const Answer answer = get(target);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body, R"({"error":"no such file"})");
    EXPECT_EQ(answer.header("x-content-type-options"), "nosniff");
  }
}

TEST_F(WebFilesTest, TheServiceKeepsItsOwnRoutes) {
  const Answer health = get("/v1/health");
  EXPECT_EQ(health.status, 200);
  // The folder has a file at this very path; the route has to win over it.
  EXPECT_NE(health.body, readFile(web() / "v1" / "health"));
  EXPECT_EQ(health.header("content-type"), "application/json");
  EXPECT_EQ(request(server_->port(), "POST", "/index.html", "Content-Length: 0\r\n").status, 404)
      << "files are only read";
}

// The page learns from the service whether and where Google sign-in is, and its policy lets
// Google's sign-in script in only when the service accepts Google's tokens.
TEST_F(WebFilesTest, GoogleSignInIsOpenToThePageOnlyWithAClientId) {
  for (const std::string clientId : {"", "web-client-7"}) {
    SCOPED_TRACE("client id \"" + clientId + "\"");
    // Restarts the service with this id, since the settings are read from its configuration; the
    // port may change, and get() asks the new server for it.
    serve(clientId);
    const Answer settings = get("/v1/web-settings");
    EXPECT_EQ(settings.status, 200);
    // With exceptions off, bad JSON gives a discarded value instead of a throw, so the next check
    // fails with the body in its message.
    const auto json = nlohmann::json::parse(settings.body, nullptr, false);
    ASSERT_TRUE(json.is_object()) << settings.body;
    // The "?" differs from both ids, so a missing key fails even where the expected id is empty.
    EXPECT_EQ(json.value("googleClientId", "?"), clientId);
    EXPECT_EQ(json.value("googleIssuer", "?"), "https://issuer.test");

    const std::string policy = get("/").header("content-security-policy");
    // The leading space makes this match only as a further source straight after the directive's
    // text.
    const std::string google = " https://accounts.google.com";
    for (const char* directive : {"script-src 'self' 'wasm-unsafe-eval'", "connect-src 'self'",
                                  "style-src 'self' 'unsafe-inline'"}) {
      const auto at = policy.find(directive);
      ASSERT_NE(at, std::string::npos) << directive << " in " << policy;
      const bool allowed = policy.compare(at + std::strlen(directive), google.size(), google) == 0;
      EXPECT_EQ(allowed, !clientId.empty()) << directive << " in " << policy;
    }
    // The semicolon after the Google source shows that frames may come from there and nowhere
    // else.
    EXPECT_NE(policy.find(clientId.empty() ? "frame-src 'none'"
                                           : "frame-src https://accounts.google.com;"),
              std::string::npos)
        << policy;
    EXPECT_EQ(policy.find("issuer.test"), std::string::npos) << "only the script's origin";
  }
}

TEST(WebFiles, WithoutAFolderNothingIsServedAtTheRoot) {
  TestDatabase database(Backend::Sqlite);
  Server server(database.serverConfig());
  ASSERT_TRUE(server.start());
  const Answer answer = request(server.port(), "GET", "/");
  EXPECT_EQ(answer.status, 404);
  // Another text than the "no such file" given for a bad path in a folder: here no file route
  // answers at all.
  EXPECT_EQ(answer.body, R"({"error":"no such route"})");
}

// The port a started `tivrel-server serve` logged, or 0 when it did not start in time.
int loggedPort(const fs::path& log) {
  const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
  // Polls up to 1000 times with 20 ms between, so about 20 s before giving up. The program is
  // started with port 0, and its log is where the chosen port can be learnt.
  for (int i = 0; i < 1000; ++i) {
    std::smatch found;
    const std::string text = readFile(log);
    if (std::regex_search(text, found, listening)) return std::stoi(found[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// An installed layout: the program in a folder with the web game beside it, started with no
// web option, serves that folder.
TEST(WebFiles, ServeFindsTheWebFolderBesideTheProgram) {
  TempDir dir;
  const fs::path program = dir.path() / "bin" / "tivrel-server";
  fs::create_directories(program.parent_path());
  std::error_code noLink;
  // A hard link keeps the program's path inside bin, whereas a symbolic link could be resolved
  // back to where it was built. It fails across file systems, and then the file is copied.
  fs::create_hard_link(TIVREL_SERVER_COMMAND, program, noLink);
  if (noLink) fs::copy_file(TIVREL_SERVER_COMMAND, program);
  writeFile(dir.path() / "bin" / "web" / "index.html", "<title>beside the program</title>");
  const std::string data = (dir.path() / "data").string();
  const std::string programText = program.string();
  // The pointers lead into programText and data, which must therefore live until the spawn, and
  // the null entry ends the list.
  const char* const arguments[] = {programText.c_str(),
                                   "serve",
                                   "--listen",
                                   "127.0.0.1:0",
                                   "--data-dir",
                                   data.c_str(),
                                   "--hspell",
                                   "/nonexistent/hspell",
                                   nullptr};
  pid_t server = 0;
  // posix_spawn returns its error number instead of setting errno. A failure leaves the test here,
  // so kill below is not called with pid 0, which would signal the whole process group.
  ASSERT_EQ(posix_spawn(&server, programText.c_str(), nullptr, nullptr,
                        const_cast<char* const*>(arguments), environ),
            0);
  const int port = loggedPort(dir.path() / "data" / "server.log");
  // Only an EXPECT, because leaving the test at this point would skip the kill and wait and let
  // the child run on.
  EXPECT_NE(port, 0);
  if (port != 0) {
    EXPECT_EQ(request(port, "GET", "/").body, "<title>beside the program</title>");
  }
  kill(server, SIGTERM);
  int status = 0;
  // Waits until the child has really exited and is reaped, before its folder goes out of scope.
  waitpid(server, &status, 0);
}

}  // namespace
}  // namespace tivrel::server::testing
