/*
 * Runs the service inside the test process, over real loopback HTTP. ServiceUnderTest owns the
 * folder, settings, clock and storage, and each ServiceInstance builds its own accounts service,
 * hub, context and HTTP server on top of them. Requests from post() go to the first instance and
 * come back as a status with parsed JSON. Instances borrow the storage and clock by reference, so
 * one from secondInstance() must be destroyed before its ServiceUnderTest.
 */
#include "tests/server_accounts/service_under_test.h"

#include <stdlib.h>

#include <stdexcept>

#include "server/storage/storage.h"

namespace tivrel::server::testing {
namespace {

MessageHub::Timing fastTiming() { return {std::chrono::milliseconds(100)}; }

}  // namespace

// The clock is captured by reference and handed to the accounts service; the hub gets no clock, so
// advancing the test's time does not hurry its 100 ms timing.
ServiceInstance::ServiceInstance(const ServerConfig& config, Storage& storage, TestClock& clock)
    : accounts_(config, storage, [&clock] { return clock.now(); }),
      hub_(storage, fastTiming()),
      context_{config, storage, accounts_, &hub_} {
  http::Router router;
  registerAccountRoutes(router, context_);
  registerFileRoutes(router, context_);
  registerMessageRoutes(router, context_);
  http_ = std::make_unique<http::HttpServer>(std::move(router), http::TransportLimits{},
                                             config.httpThreads);
  hub_.start();
  // Port 0 lets the system pick a free port, so several instances can run at once; port() reports
  // the choice.
  if (!http_->listen("127.0.0.1", 0))
    throw std::runtime_error("the service cannot listen on 127.0.0.1");
}

// The body runs before the members are destroyed, so the server stops while the accounts service
// and hub its routes use still exist.
ServiceInstance::~ServiceInstance() { http_->stop(); }

httplib::Client ServiceInstance::client() const {
  httplib::Client client("127.0.0.1", port());
  client.set_read_timeout(10, 0);
  return client;
}

ServiceUnderTest::ServiceUnderTest(ServerConfig base) : config(std::move(base)) {
  config.dataDir = dir.path().string();
  storage = openSqliteStorage((dir.path() / "service.sqlite").string());
  instance = std::make_unique<ServiceInstance>(config, *storage, clock);
}

std::unique_ptr<ServiceInstance> ServiceUnderTest::secondInstance() {
  return std::make_unique<ServiceInstance>(config, *storage, clock);
}

JsonReply jsonReply(const httplib::Result& result) {
  // A request that got no response yields status 0.
  if (!result) return {};
  auto body = nlohmann::json::parse(result->body, nullptr, false);
  return {result->status, body.is_discarded() ? nlohmann::json() : body};
}

JsonReply ServiceUnderTest::post(const std::string& path, const nlohmann::json& body,
                                 const std::string& token) {
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  return jsonReply(instance->client().Post(path.c_str(), headers, body.dump(), "application/json"));
}

nlohmann::json ServiceUnderTest::signUpAnonymous() {
  const auto reply = post("/v1/accounts/anonymous", nlohmann::json::object());
  if (reply.status != 200) throw std::runtime_error("anonymous sign-up failed");
  return reply.body;
}

}  // namespace tivrel::server::testing
