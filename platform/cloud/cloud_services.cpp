/*
 * Builds the clients of one service around a shared sign-in and asks the service for its health.
 * The database and file clients keep a reference to auth_, so it must stay declared before them:
 * built first, destroyed after them.
 */
#include "platform/cloud/cloud_services.h"

namespace tivrel::cloud {
namespace {

Task<void> healthOf(Task<Json> call) {
  Promise<void> answered;
  call.then([answered](const Result<Json>& answer) {
    if (!answer) return answered.reject(answer.error().message);
    const auto status = answer.value().find("status");
    // A missing status is rejected like a wrong one.
    if (status == answer.value().end() || *status != "ok")
      return answered.reject("the service is not healthy");
    answered.resolve();
  });
  return answered.task();
}

}  // namespace

CloudServices::CloudServices(ServiceEndpoint endpoint, const std::string& dataFolder)
    : endpoint_(endpoint),
      auth_(endpoint, dataFolder),
      database_(endpoint, auth_),
      files_(endpoint, auth_),
      push_(endpoint) {}

Task<void> CloudServices::checkHealth() {
  return healthOf(callService(serviceRequest(endpoint_, http::Method::Get, "/v1/health")));
}

}  // namespace tivrel::cloud
