#pragma once
// A TCP proxy on 127.0.0.1 in front of one tivrel-server that reads each HTTP/1.1 request and
// answer on a connection and, by a seeded plan drawn per request in arrival order, passes the
// answer, delays it, drops it (the request reached the service, the connection closes with no
// answer), or cuts it (part of the answer, then the connection closes). Streams (the message
// stream, answers without a length) are passed through untouched.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tivrel::faults {

enum class Fate { Pass, Delay, Drop, Cut };

/// What happens to one answer.
struct Plan {
  Fate fate = Fate::Pass;
  int delayMs = 0;   // Delay: how long the answer is held
  double share = 0;  // Cut: the share of the answer's bytes sent before the cut
};

struct ProxyCounts {
  std::atomic<int> requests{0}, delayed{0}, dropped{0}, cut{0};
};

class FaultProxy {
 public:
  /// Listens on an ephemeral port of 127.0.0.1; faults nothing until setFaultRate.
  FaultProxy(int upstreamPort, std::uint64_t seed);
  ~FaultProxy();
  FaultProxy(const FaultProxy&) = delete;
  FaultProxy& operator=(const FaultProxy&) = delete;

  /// The port to give the game; 0 when the proxy could not listen.
  int port() const { return port_; }
  /// Where requests go from now on (the service came back on another port).
  void setUpstream(int port) { upstreamPort_ = port; }
  /// The share of requests (0 to 1) whose answer meets a fault; 0 passes everything.
  void setFaultRate(double rate);
  /// From now on the answer of every request whose head holds `part` (a path such as
  /// "/increment") is dropped after the request reached the service; "" ends that.
  void setDropAnswersOf(std::string part);
  const ProxyCounts& counts() const { return counts_; }

 private:
  void acceptLoop();
  void serve(int client);
  Plan draw(const std::string& request);
  void countFate(Fate fate);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> upstreamPort_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;  // guards the plan and the open connections
  std::mt19937_64 plan_;
  double faultRate_ = 0;
  std::string dropAnswersOf_;
  std::vector<int> open_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
  ProxyCounts counts_;
};

}  // namespace tivrel::faults
