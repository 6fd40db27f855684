// Increments of one document that wait together are applied as one summed write.
#include "server/storage/increment_combiner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "server/storage/field_paths.h"

namespace tivrel::server {
namespace {

// A document in memory that applies gathered sums the way storage does.
struct MemoryDocument {
  std::mutex mutex;
  Json fields = Json::object();
  std::atomic<int> applies{0};

  // Gathers while holding the mutex, so taking the sums and adding them to the fields is one step
  // to other appliers. The true it returns stands for "document found" and comes back to the
  // callers as their own result.
  bool apply(const IncrementCombiner::Gather& gather) {
    std::lock_guard lock(mutex);
    ++applies;
    for (const auto& [path, delta] : gather()) addToFieldPath(fields, splitFieldPath(path), delta);
    return true;
  }
};

TEST(IncrementCombiner, ConcurrentCallersLoseNothingAndSeeTheOutcome) {
  IncrementCombiner combiner;
  MemoryDocument document;
  constexpr int kThreads = 16;
  constexpr int kEach = 200;
  std::atomic<int> found{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        // Even threads touch one path and odd threads two, so calls with different sets of paths
        // can meet in one group.
        const std::vector<FieldIncrement> deltas =
            t % 2 == 0
                ? std::vector<FieldIncrement>{{"solo.wins.regular", 1}}
                : std::vector<FieldIncrement>{{"solo.wins.regular", 1}, {"ad.loses.extra", -1}};
        if (combiner.increment("statistics", "d", deltas,
                               [&](const auto& gather) { return document.apply(gather); }))
          ++found;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(found.load(), kThreads * kEach);
  // The fields are read without the mutex, which is fine only after the joins above. Wins get 16 *
  // 200 = 3200 from all threads; extra gets -1 from the 8 odd ones, -8 * 200 = -1600.
  EXPECT_EQ(document.fields["solo"]["wins"]["regular"], kThreads * kEach);
  EXPECT_EQ(document.fields["ad"]["loses"]["extra"], -kThreads / 2 * kEach);
  // Only an upper bound, since how many calls share a write depends on timing; with no sharing at
  // all there is one apply per call, 3200.
  EXPECT_LE(document.applies.load(), kThreads * kEach);
}

TEST(IncrementCombiner, GatherSumsOncePerPathAndFailuresReachTheCaller) {
  IncrementCombiner combiner;
  int gathered = 0;
  const bool found = combiner.increment(
      "c", "d", {{"a", 1}, {"b", 2}, {"a", 3}}, [&](const IncrementCombiner::Gather& gather) {
        // Gathering twice must give the same sums, so an apply that calls it again does not count
        // a delta twice. The two entries for "a" merge into 1 + 3 = 4.
        const auto first = gather();
        const auto again = gather();
        EXPECT_EQ(first, again);
        EXPECT_EQ(first, (std::vector<FieldIncrement>{{"a", 4}, {"b", 2}}));
        ++gathered;
        // Not an error: false passes through as the result of increment, unlike the exception
        // below, which is rethrown to the caller.
        return false;
      });
  EXPECT_FALSE(found);
  EXPECT_EQ(gathered, 1);
  EXPECT_THROW(combiner.increment("c", "d", {{"a", 1}},
                                  [](const IncrementCombiner::Gather&) -> bool {
                                    throw std::runtime_error("database down");
                                  }),
               std::runtime_error);
  // A failed group leaves nothing behind: the next caller leads a fresh one.
  EXPECT_TRUE(combiner.increment("c", "d", {{"a", 1}}, [](const IncrementCombiner::Gather& gather) {
    return gather().size() == 1;
  }));
}

}  // namespace
}  // namespace tivrel::server
