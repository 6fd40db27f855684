// Messages across instances on one database: an append anywhere wakes the message hubs of
// every instance, so subscribers of each get it at once (PostgreSQL notifies every listening
// instance; SQLite wakes in-process and sees another process's append within half a second).
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>

#include "backend_test.h"
#include "tests/server_accounts/stream_reader.h"

namespace tivrel::server::testing {
namespace {

using Clock = std::chrono::steady_clock;
// Far above what a wake takes; reaching it fails the test.
constexpr auto kBound = std::chrono::seconds(2);

class MessageWakeTest : public BackendTest {};

TEST_P(MessageWakeTest, AppendsThroughAnyHandleWakeTheWatchers) {
  auto watched = database().open();
  auto other = database().open();
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  const auto watch = watched->watchMessages([&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  for (Storage* appender : {watched.get(), other.get()}) {
    std::unique_lock lock(mutex);
    woken.wait_for(lock, kBound, [&] { return wakes > 0; });  // the watch's first wake
    wakes = 0;
    lock.unlock();
    appender->appendMessage("t", "b");
    lock.lock();
    EXPECT_TRUE(woken.wait_for(lock, kBound, [&] { return wakes > 0; }))
        << (appender == other.get() ? "another handle" : "the watched handle");
  }
}

TEST_P(MessageWakeTest, AMessageReachesTheSubscribersOfEveryInstanceQuickly) {
  auto first = std::make_unique<RunningServer>(database());
  auto second = std::make_unique<RunningServer>(database());
  StreamReader toFirst(first->port()), toSecond(second->port());
  ASSERT_TRUE(toFirst.waitFor(": subscribed"));
  ASSERT_TRUE(toSecond.waitFor(": subscribed"));
  auto sender = database().open();
  const auto sent = Clock::now();
  sender->appendMessage("מילה חדשה", "המילה של היום מחכה");
  for (StreamReader* reader : {&toFirst, &toSecond}) {
    ASSERT_TRUE(reader->waitFor("event: notification"));
    const auto took = Clock::now() - sent;
    std::cout << backendName(GetParam()) << ": reached a subscriber in "
              << std::chrono::duration<double, std::milli>(took).count() << " ms\n";
    EXPECT_LT(took, kBound);
    ASSERT_EQ(reader->notifications().size(), 1u);
    EXPECT_EQ(reader->notifications()[0]["title"], "מילה חדשה");
  }
  // Stopping the servers ends the streams, which the readers wait for as they close.
  first.reset();
  second.reset();
}

TIVREL_ON_EVERY_BACKEND(MessageWakeTest);

}  // namespace
}  // namespace tivrel::server::testing
