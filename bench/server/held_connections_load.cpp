// Load driver: a normal request's latency while hostile connections are held. Times normal
// requests (a document read, each on a fresh connection) on a quiet server, then again while
// three kinds of connections are held open: idle ones that send nothing, slow ones that send
// one header line every 2 s, and ones that ask for a file and never read. Reports the
// percentiles, their ratio, and what the server answered each kind.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "bench_options.h"
#include "raw_http.h"
#include "server_process.h"

using namespace tivrel::bench;

namespace {

// kKinds stands last so that its value, 3, is the number of real kinds; it sizes the arrays and
// deals out the kinds by remainder.
enum Kind { Idle, SlowHeader, NeverReading, kKinds };
const char* const kKindNames[kKinds] = {"idle", "slow-header", "never-reading"};

// One held connection and what the server did with it.
struct Held {
  // Stays -1 when the connection could not be made; every loop over the held connections skips
  // such an entry before using its socket.
  int fd = -1;
  Kind kind = Idle;
  Clock::time_point opened;
  int status = 0;          // the status of the server's answer, once one came
  double answeredAt = -1;  // seconds after opening
  double closedAt = -1;    // seconds after opening, when the server ended it
};

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Latencies {
  // Holds failed requests as well, so a request that ran into the timeout raises the percentiles
  // instead of vanishing from them.
  std::vector<double> seconds;
  long failed = 0;  // no answer in time, or not 200
};

// Normal requests one after another until `count` are done or `until` passes.
Latencies probe(int port, const std::string& target, const std::string& auth, int count,
                Clock::time_point until, std::chrono::milliseconds timeout) {
  Latencies latencies;
  // The deadline is looked at only between requests, so the last one may run past it by as much as
  // its own timeout.
  for (int i = 0; i < count && Clock::now() < until; ++i) {
    const Answer answer = requestOnce(port, "GET", target, auth, timeout);
    latencies.seconds.push_back(answer.seconds);
    if (answer.status != 200) ++latencies.failed;
    // This pause lies outside the measured time; it only spaces the requests out.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return latencies;
}

void printLatencies(const char* when, const Latencies& latencies) {
  std::printf(
      "normal request %-28s %5zu done, %4ld failed or timed out: p50 %8.2f ms  "
      "p99 %8.2f ms  max %8.2f ms\n",
      when, latencies.seconds.size(), latencies.failed, percentile(latencies.seconds, 50) * 1000,
      percentile(latencies.seconds, 99) * 1000, percentile(latencies.seconds, 100) * 1000);
}

// What the server did with the held connections of one kind.
void printOutcomes(Kind kind, const std::vector<Held>& held, long connectFailures) {
  // Grouped by status code, so each code the server gave gets its own count and median, in
  // ascending order.
  std::map<int, std::vector<double>> answered;
  std::vector<double> closedUnanswered;
  long open = 0;
  for (const Held& connection : held) {
    if (connection.kind != kind || connection.fd < 0) continue;
    // The answer is tested before the close: a connection that was answered and then closed counts
    // as answered only, and each connection lands in exactly one group.
    if (connection.status != 0)
      answered[connection.status].push_back(connection.answeredAt);
    else if (connection.closedAt >= 0)
      closedUnanswered.push_back(connection.closedAt);
    else
      ++open;
  }
  std::printf("  %-14s %5ld still open without an answer, %5ld not connected", kKindNames[kind],
              open, connectFailures);
  if (!closedUnanswered.empty())
    std::printf(", %zu closed unanswered (median after %.1f s)", closedUnanswered.size(),
                percentile(closedUnanswered, 50));
  for (const auto& [status, when] : answered) {
    if (kind == NeverReading)  // peeked at the end: when it came is not known
      std::printf(", %zu answered %d", when.size(), status);
    else
      std::printf(", %zu answered %d (median after %.1f s)", when.size(), status,
                  percentile(when, 50));
  }
  std::printf("\n");
}

// A never-reading client reads nothing; what the server sent is peeked at, left unread.
void peekNeverReading(std::vector<Held>& held, Clock::time_point now) {
  for (Held& connection : held) {
    if (connection.kind != NeverReading || connection.fd < 0) continue;
    char head[16];
    // MSG_PEEK leaves the bytes in the receive buffer, so the client still has read nothing;
    // MSG_DONTWAIT returns at once when nothing has come. 16 bytes cover the start of a status
    // line, as "HTTP/1.1 200" takes 12.
    const ssize_t got = ::recv(connection.fd, head, sizeof head, MSG_PEEK | MSG_DONTWAIT);
    if (got > 0) {
      connection.status = statusOf(std::string_view(head, static_cast<std::size_t>(got)));
      connection.answeredAt = std::chrono::duration<double>(now - connection.opened).count();
    }
    // POLLRDHUP reports that the server has shut down its side, which can be seen without reading.
    // The zero timeout makes this a plain look at the present state.
    pollfd state{connection.fd, POLLRDHUP, 0};
    if (connection.status == 0 && ::poll(&state, 1, 0) == 1)
      connection.closedAt = std::chrono::duration<double>(now - connection.opened).count();
  }
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options(
      "Times a normal request to tivrel-server serve on 127.0.0.1 on a quiet server and while\n"
      "idle, slow-header and never-reading connections are held; says what the server\n"
      "answered those.");
  options.add("held", "1000", "connections of each kind to hold");
  options.add("held-addresses", "100",
              "client addresses the held connections come from, spread evenly");
  options.add("hold-seconds", "30", "how long to hold them while timing normal requests");
  options.add("probes", "200", "normal requests timed on the quiet server");
  options.add("timeout-ms", "10000", "a normal request not answered by then counts as failed");
  options.add("file-kib", "256", "size of the file the never-reading connections ask for");
  addServerOptions(options, "PostgreSQL URL (a schema of its own); default SQLite");
  if (const auto exitCode = options.parse(argc, argv)) return *exitCode;
  const int perKind = options.number("held");
  const int addresses = options.number("held-addresses");
  const auto hold = std::chrono::seconds(options.number("hold-seconds"));
  const auto timeout = std::chrono::milliseconds(options.number("timeout-ms"));

  // With the defaults this process holds 3 x 1000 sockets at once, so the limit is raised before
  // any of them is opened.
  raiseOpenFileLimit();
  BenchStorage storage("held", options.text("postgres"));
  ServerProcess server(options.text("server"), storage, options.serverArgs());
  if (!server.start()) return 1;
  std::printf(
      "%d idle, %d slow-header and %d never-reading connections from %d addresses (%s); "
      "server open-file limit %ld\n",
      perKind, perKind, perKind, addresses, storage.backendName().c_str(), server.openFileLimit());

  std::printf("machine: %s\n", machineLoad().c_str());
  // A player's token, and a file for the never-reading connections to ask for.
  constexpr std::chrono::seconds kSetupTimeout{30};
  HttpConnection setup(server.port());
  const Answer signedUp = setup.request("POST", "/v1/accounts/anonymous", "", "", kSetupTimeout);
  if (signedUp.status != 200) {
    std::fprintf(stderr, "sign-up failed: %d\n", signedUp.status);
    return 1;
  }
  // The answer supplies both the token for the normal requests and the uid that the upload path is
  // built from.
  const auto account = nlohmann::json::parse(signedUp.body);
  // Ends with its own line break because further header lines are appended straight to it, as in
  // the upload below.
  const std::string auth =
      "Authorization: Bearer " + account.at("idToken").get<std::string>() + "\r\n";
  const Answer stored = setup.request(
      "PUT", "/v1/files/Profiles/" + account.at("uid").get<std::string>(),
      auth + "Content-Type: application/octet-stream\r\n",
      std::string(static_cast<std::size_t>(options.number("file-kib")) * 1024, 'x'), kSetupTimeout);
  if (stored.status != 200) {
    std::fprintf(stderr, "the file upload failed: %d\n", stored.status);
    return 1;
  }
  const std::string downloadUrl = nlohmann::json::parse(stored.body).at("downloadUrl");
  // Keeps only the path, from "/v1/files/" on, because the never-reading clients write it into a
  // request line on a connection that is already open.
  const std::string fileTarget = downloadUrl.substr(downloadUrl.find("/v1/files/"));
  const std::string normal = "/v1/documents/todays_words/solo";

  // Runs before any connection is held, so it gives the baseline; it stops at the number of probes
  // or after the hold time, whichever comes first.
  const Latencies quiet =
      probe(server.port(), normal, auth, options.number("probes"), Clock::now() + hold, timeout);
  const ServerMemory before = server.memory();

  // Sized once and never grown, because the watcher's callbacks find their entry by index while
  // the loop below is still filling in others.
  std::vector<Held> held(static_cast<std::size_t>(perKind) * kKinds);
  std::mutex mutex;  // guards `held` between the watcher's thread and this one
  SocketWatcher watcher(
      [&](int id, std::string_view bytes) {
        std::lock_guard lock(mutex);
        Held& connection = held[static_cast<std::size_t>(id)];
        // Only the first bytes carry the status line; once a status is stored, later pieces of the
        // answer leave it and its time alone.
        if (connection.status == 0) {
          connection.status = statusOf(bytes);
          connection.answeredAt = secondsSince(connection.opened);
        }
      },
      [&](int id) {
        std::lock_guard lock(mutex);
        Held& connection = held[static_cast<std::size_t>(id)];
        // Besides feeding the report, this tells the slow sender to stop writing to the
        // connection.
        connection.closedAt = secondsSince(connection.opened);
      });
  long connectFailures[kKinds] = {0, 0, 0};
  const auto openStart = Clock::now();
  for (std::size_t i = 0; i < held.size(); ++i) {
    // The kinds take turns, so they build up together: entry 4 is slow-header, as 4 % 3 = 1. The
    // address goes round in the same way; with 100 addresses, entry 250 uses number 50.
    const auto kind = static_cast<Kind>(i % kKinds);
    const int fd = connectLocal(server.port(), kind == NeverReading ? 2048 : 0,
                                clientAddress(static_cast<int>(i) % addresses));
    // Held to the end of the pass, so a callback for this connection waits until its kind, opening
    // time and socket are all in place.
    std::lock_guard lock(mutex);
    held[i].kind = kind;
    held[i].opened = Clock::now();
    if (fd < 0) {
      ++connectFailures[kind];
      continue;
    }
    held[i].fd = fd;
    // The blank line that would end the headers is left out, so the request stays unfinished
    // however many header lines follow.
    if (kind == SlowHeader) sendAll(fd, "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    if (kind == NeverReading)
      sendAll(fd, "GET " + fileTarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The watcher reads what arrives, which would defeat the never-reading kind; those sockets are
    // left to the peek at the end.
    if (kind != NeverReading) watcher.watch(fd, static_cast<int>(i));
  }
  std::printf("held connections opened in %.2f s\n", secondsSince(openStart));

  // The slow clients' header lines, every 2 s, while the normal requests are timed.
  const auto holdUntil = Clock::now() + hold;
  std::atomic<bool> holding{true};
  std::thread slowSender([&] {
    for (int line = 0; holding; ++line) {
      {
        // One round of sends runs under the lock, so the callbacks wait for it. That is why the
        // sends must not block: MSG_DONTWAIT skips a full socket, and MSG_NOSIGNAL keeps a
        // connection the server has just closed from ending the process with SIGPIPE.
        std::lock_guard lock(mutex);
        const std::string header = "X-Slow-" + std::to_string(line) + ": 1\r\n";
        for (const Held& connection : held)
          if (connection.kind == SlowHeader && connection.fd >= 0 && connection.closedAt < 0)
            ::send(connection.fd, header.data(), header.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      // The 2 s wait is cut into 20 steps of 100 ms, so the thread notices the end of the hold
      // within about one step.
      for (int tick = 0; tick < 20 && holding; ++tick)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // The count of 1 << 30 is out of reach with a 10 ms pause after each request, so the deadline
  // alone ends this run.
  const Latencies loaded = probe(server.port(), normal, auth, 1 << 30, holdUntil, timeout);
  // Has to come before the join, since the sender's loop ends only when it sees this flag.
  holding = false;
  slowSender.join();
  // Taken before the held connections are shut down, so the difference from the first reading
  // includes what they cost the server.
  const ServerMemory after = server.memory();

  printLatencies("on a quiet server:", quiet);
  printLatencies("with the connections held:", loaded);
  // With a quiet p99 of 4 ms and a held p99 of 20 ms, the line below prints a ratio of 5.0 and
  // 0.40 of the target. A quiet p99 of zero prints 0.0 instead of dividing by it.
  const double quietP99 = percentile(quiet.seconds, 99), loadedP99 = percentile(loaded.seconds, 99);
  std::printf("p99 held / quiet = %.1f; held p99 / 50 ms target = %.2f\n",
              quietP99 > 0 ? loadedP99 / quietP99 : 0.0, loadedP99 / 0.050);
  std::printf("server memory: VmRSS %ld -> %ld KiB, Pss %ld -> %ld KiB, threads %ld -> %ld\n",
              before.rssKiB, after.rssKiB, before.pssKiB, after.pssKiB, before.threads,
              after.threads);
  std::printf("machine at the end: %s\n", machineLoad().c_str());
  std::printf("what the server did with the held connections after %lld s:\n",
              static_cast<long long>(hold.count()));
  {
    std::lock_guard lock(mutex);
    // Comes before the shutdown below, which would otherwise change what the poll sees.
    peekNeverReading(held, Clock::now());
    for (int kind = 0; kind < kKinds; ++kind)
      printOutcomes(static_cast<Kind>(kind), held, connectFailures[kind]);
    // Shutdown ends the traffic but keeps the descriptors, which are closed only after the server
    // has stopped. The outcomes are already printed, so closing times recorded from here on do not
    // reach the report.
    for (const Held& connection : held)
      if (connection.fd >= 0) ::shutdown(connection.fd, SHUT_RDWR);
  }
  server.stop();
  for (const Held& connection : held)
    if (connection.fd >= 0) ::close(connection.fd);
  // Success needs at least one quiet request answered with 200; if none was made, 0 < 0 is false
  // and the exit code is 1. Failures during the hold are a measured result and do not change it.
  return quiet.failed < static_cast<long>(quiet.seconds.size()) ? 0 : 1;
}
