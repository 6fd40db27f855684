// The push client keeps its stream open: after each close it connects again, telling the peer
// the last message it saw, and hands every message to the main thread.
#include <gtest/gtest.h>

#include "platform/cloud/cloud_push.h"
#include "tests/cloud/await_task.h"
#include "tests/cloud/local_peer.h"

namespace tivrel::cloud {
namespace {

TEST(CloudPushReconnect, ReconnectsAfterTheStreamClosesAndResumesAfterTheLastMessage) {
  mainthread::adoptCurrentThread();
  testing::LocalPeer peer;
  std::vector<std::string> titles;
  bool onMainThread = true;
  {
    CloudPush push({peer.baseUrl(), {}},
                   CloudPush::Backoff{std::chrono::milliseconds(1), std::chrono::milliseconds(4)});
    push.subscribe([&](const PushMessage& message) {
      onMainThread = onMainThread && mainthread::isMainThread();
      titles.push_back(message.title);
    });
    testing::drainUntil([&] { return titles.size() >= 2; });
  }
  EXPECT_EQ(titles[0], "t1");
  EXPECT_EQ(titles[1], "t2");
  EXPECT_TRUE(onMainThread);
  const auto resumedAfter = peer.lastEventIdsSeen();
  ASSERT_GE(resumedAfter.size(), 2u);
  EXPECT_EQ(resumedAfter[0], "");
  EXPECT_EQ(resumedAfter[1], "1");
}

}  // namespace
}  // namespace tivrel::cloud
