#pragma once
// The service's accounts, files and messages routes on 127.0.0.1 with SQLite in a temporary
// folder, a clock the test can move forward, and a message hub with a short heartbeat.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/accounts/accounts.h"
#include "server/http/http_server.h"
#include "server/messages/message_hub.h"
#include "server/service_context.h"
#include "tests/desktop/temp_dir.h"

namespace tivrel::server::testing {

using ::tivrel::testing::TempDir;

/// Real time plus whatever the test has added.
class TestClock {
 public:
  std::chrono::system_clock::time_point now() const {
    return std::chrono::system_clock::now() + std::chrono::seconds(offset_.load());
  }
  void advance(std::chrono::seconds by) { offset_ += by.count(); }

 private:
  std::atomic<std::int64_t> offset_{0};
};

/// One instance of the service over shared storage.
class ServiceInstance {
 public:
  ServiceInstance(const ServerConfig& config, Storage& storage, TestClock& clock);
  ~ServiceInstance();
  /// "http://127.0.0.1:port".
  std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(port()); }
  /// The port listened on.
  int port() const { return http_->port(); }
  /// A client of this instance.
  httplib::Client client() const;
  /// The instance's accounts service.
  Accounts& accounts() { return accounts_; }
  /// The instance's message fan-out.
  MessageHub& hub() { return hub_; }

 private:
  Accounts accounts_;
  MessageHub hub_;
  ServiceContext context_;
  std::unique_ptr<http::HttpServer> http_;
};

/// A status and the JSON body that came with it (null when the body was not JSON).
struct JsonReply {
  int status = 0;
  nlohmann::json body;
};

class ServiceUnderTest {
 public:
  explicit ServiceUnderTest(ServerConfig base = {});
  /// Another instance over the same storage and signing key.
  std::unique_ptr<ServiceInstance> secondInstance();

  /// POSTs this JSON (with a bearer token when one is given) to the first instance.
  JsonReply post(const std::string& path, const nlohmann::json& body,
                 const std::string& token = "");
  /// Signs up a new anonymous user and returns the answer's body.
  nlohmann::json signUpAnonymous();

  TempDir dir;                                ///< the data folder
  ServerConfig config;                        ///< the settings of every instance
  TestClock clock;                            ///< the clock of every instance
  std::unique_ptr<Storage> storage;           ///< SQLite in the data folder
  std::unique_ptr<ServiceInstance> instance;  ///< the first instance
};

/// The JSON of a reply's body, or null.
JsonReply jsonReply(const httplib::Result& result);

}  // namespace tivrel::server::testing
