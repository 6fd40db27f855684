// Reachability follows the kernel's link and address changes: in a network namespace of its
// own (root only), adding and removing an interface wakes the main-thread queue, and the next
// read sees the change. Its own program, so that no earlier test opened the watch elsewhere.
#include <gtest/gtest.h>
#include <sched.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/app_info.h"
#include "platform/task.h"

namespace tivrel::appinfo {
namespace {

bool queueWokenWithin(std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!mainthread::pending()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  mainthread::drain();
  return true;
}

bool run(const std::string& command) {
  return std::system((command + " 2>/dev/null").c_str()) == 0;
}

// Runs on a thread that has left the machine's network namespace (namespaces are per thread).
void inOwnNamespace() {
  if (::unshare(CLONE_NEWNET) != 0) GTEST_SKIP() << "no network namespace can be made here";
  if (!run("ip link set lo up")) GTEST_SKIP() << "the ip command cannot run here";
  mainthread::drain();
  EXPECT_EQ(reachability(), Reachability::NotReachable);
  EXPECT_FALSE(mainthread::pending()) << "reading reachability posts nothing";

  ASSERT_TRUE(
      run("ip link add tv0 type veth peer name tv1 && ip addr add 10.77.0.1/24 dev tv0 && "
          "ip link set tv0 up"));
  ASSERT_TRUE(queueWokenWithin(std::chrono::seconds(10)));
  EXPECT_EQ(reachability(), Reachability::ViaLocalAreaNetwork);

  setReachabilityOverride(Reachability::NotReachable);
  EXPECT_EQ(reachability(), Reachability::NotReachable);
  setReachabilityOverride(std::nullopt);
  EXPECT_EQ(reachability(), Reachability::ViaLocalAreaNetwork);

  ASSERT_TRUE(run("ip link del tv0"));
  ASSERT_TRUE(queueWokenWithin(std::chrono::seconds(10)));
  EXPECT_EQ(reachability(), Reachability::NotReachable);
}

TEST(NetworkWatch, LinkAndAddressChangesAreSeenWhenTheKernelReportsThem) {
  mainthread::adoptCurrentThread();
  std::thread t([] {
    mainthread::adoptCurrentThread();
    inOwnNamespace();
  });
  t.join();
}

}  // namespace
}  // namespace tivrel::appinfo
