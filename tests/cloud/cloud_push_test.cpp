// The push client against the real service: a message that the operator's send-message
// command appends to the shared message log reaches the subscriber on the main thread.
#include "platform/cloud/cloud_push.h"

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/log.h"
#include "server/admin.h"
#include "server/storage/storage.h"
#include "tests/cloud/service_test.h"

namespace tivrel::testing {
namespace {

// Follows the push client's log lines: whether the stream opened, or why it did not.
class StreamWatch {
 public:
  StreamWatch() : state_(std::make_shared<State>()) {
    sink_ = log::addSink([state = state_](LogLevel level, std::string_view line) {
      if (line == "Push messages: connected") state->connected = true;
      if (level == LogLevel::Warning && line.rfind("Push messages:", 0) == 0) {
        std::lock_guard lock(state->mutex);
        state->problem = line;
      }
    });
  }
  ~StreamWatch() { log::removeSink(sink_); }
  bool connected() const { return state_->connected; }
  std::string problem() const {
    std::lock_guard lock(state_->mutex);
    return state_->problem;
  }

 private:
  struct State {
    std::atomic<bool> connected = false;
    mutable std::mutex mutex;
    std::string problem;
  };
  std::shared_ptr<State> state_;
  int sink_;
};

class CloudPushTest : public ServiceTest {};

TEST_F(CloudPushTest, SentMessageReachesTheSubscriberOnTheMainThread) {
  StreamWatch watch;
  cloud::CloudPush push(endpoint());
  std::vector<PushMessage> received;
  bool onMainThread = false;
  push.subscribe([&](const PushMessage& message) {
    onMainThread = mainthread::isMainThread();
    received.push_back(message);
  });
  drainUntil([&] { return watch.connected() || !watch.problem().empty(); });
  ASSERT_TRUE(watch.connected()) << watch.problem();

  auto storage = server::openSqliteStorage(
      (std::filesystem::path(service().dataDir()) / "tivrel.sqlite3").string());
  ASSERT_EQ(server::adminSendMessage(*storage, {"מילה חדשה", "Today's word is waiting"}), 0);
  drainUntil([&] { return !received.empty(); });
  EXPECT_EQ(received.front().title, "מילה חדשה");
  EXPECT_EQ(received.front().body, "Today's word is waiting");
  EXPECT_TRUE(onMainThread);
}

}  // namespace
}  // namespace tivrel::testing
