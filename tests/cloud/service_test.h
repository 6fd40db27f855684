#pragma once
// A fixture for tests of the clients against the real service: one server per test suite, a
// fresh client data folder per test, and a way to ask the service directly why it refuses a
// request (so a test compares the client's error with the service's own words).
#include <gtest/gtest.h>

#include <memory>

#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/service_call.h"
#include "tests/cloud/await_task.h"
#include "tests/cloud/running_service.h"

namespace tivrel::testing {

class ServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { service_ = std::make_unique<RunningService>(); }
  static void TearDownTestSuite() { service_.reset(); }
  void SetUp() override { mainthread::adoptCurrentThread(); }

  /// Where the running service answers.
  static cloud::ServiceEndpoint endpoint() { return {service_->baseUrl(), {}}; }
  /// The running service.
  static RunningService& service() { return *service_; }

  /// Signs auth in anonymously; the test fails when that fails.
  static AuthUser signInAnonymously(cloud::CloudAuth& auth) {
    const auto user = awaitTask(auth.signInAnonymously());
    if (!user) ADD_FAILURE() << "anonymous sign-in failed: " << user.error().message;
    return user ? user.value() : AuthUser{};
  }

  /// The "error" text the service answers to this request, sent directly over HTTP.
  static std::string serviceRefusal(http::Request request) {
    const auto answer = awaitTask(http::send(std::move(request)));
    if (!answer || answer.value().ok()) {
      ADD_FAILURE() << "the service did not refuse the request";
      return "";
    }
    const auto body = nlohmann::json::parse(answer.value().body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body.contains("error")) << answer.value().body;
    return body.value("error", "");
  }

  /// A data folder of this test's client.
  TempDir clientData;

 private:
  static inline std::unique_ptr<RunningService> service_;
};

}  // namespace tivrel::testing
