// Load driver: many open message streams on one tivrel-server instance. Opens the streams
// (GET /v1/messages/stream), reads the server's memory before and after (VmRSS and Pss) to
// give the cost of one stream, then sends one message with `tivrel-server send-message` and
// times how long it takes to reach every stream.
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "bench_options.h"
#include "raw_http.h"
#include "server_process.h"

using namespace tivrel::bench;

namespace {

// Measures what open event streams cost a server and how fast one message reaches them all. main
// connects the sockets and hands them to a watcher, whose callbacks feed Streams; a stream leaves
// Opening once, for one of the other three states. main follows progress by polling atomic
// counters and copies taken under a lock. The order matters: memory is read before the streams
// open and again while they are open, and the search for the marker is switched on before the
// command that sends it runs.
enum class StreamState { Opening, Subscribed, Refused, Closed };

// What one stream has shown so far; touched only by the watcher's thread after it opens.
struct Stream {
  // Used by main alone, while the callbacks use the other fields, so no lock is needed. It stays
  // -1 when connecting or sending the request failed or was never tried, and the closing loops
  // skip it.
  int fd = -1;
  StreamState state = StreamState::Opening;
  int status = 0;
  bool gotMessage = false;
  std::string tail;  // the last bytes read, for markers split across reads
};

class Streams {
 public:
  explicit Streams(std::size_t count) : streams_(count) {}

  void onData(int id, std::string_view bytes, const std::string& marker) {
    Stream& stream = streams_[static_cast<std::size_t>(id)];
    stream.tail.append(bytes);
    // 0 means not known yet. Once found, the status is kept, so trimming the response head out of
    // the tail later does no harm.
    if (stream.status == 0) stream.status = statusOf(stream.tail);
    if (stream.state == StreamState::Opening) {
      // A 200 alone leaves the stream in Opening; it settles only when ": subscribed" has been
      // read.
      if (stream.status != 0 && stream.status != 200) {
        settle(stream, StreamState::Refused);
        std::lock_guard lock(mutex_);
        ++refusals_[stream.status];
      } else if (stream.tail.find(": subscribed") != std::string::npos) {
        settle(stream, StreamState::Subscribed);
      }
    }
    // An empty marker would be found in any text, so it is ruled out first. gotMessage keeps a
    // stream to one arrival although the marker may still be in the tail at the next read.
    if (!stream.gotMessage && !marker.empty() && stream.tail.find(marker) != std::string::npos) {
      stream.gotMessage = true;
      std::lock_guard lock(mutex_);
      arrivals_.push_back(Clock::now());
    }
    // Trimming comes after the searches, so the whole read has been examined. The 128 bytes kept
    // let a marker split across reads still match: a tail of 300 bytes loses its first 172.
    if (stream.tail.size() > 256) stream.tail.erase(0, stream.tail.size() - 128);
  }

  // A refused stream that closes is not counted again. A subscribed one keeps its place in
  // subscribed_ and is added to closedLater_ besides.
  void onClosed(int id) {
    Stream& stream = streams_[static_cast<std::size_t>(id)];
    if (stream.state == StreamState::Opening)
      settle(stream, StreamState::Closed);
    else if (stream.state == StreamState::Subscribed)
      ++closedLater_;
  }

  Stream& at(std::size_t id) { return streams_[id]; }
  std::size_t size() const { return streams_.size(); }
  long settled() const { return subscribed_ + refused_ + closed_; }
  long subscribed() const { return subscribed_; }
  long refused() const { return refused_; }
  long closedAtOpen() const { return closed_; }
  long closedLater() const { return closedLater_; }
  std::map<int, long> refusals() {
    std::lock_guard lock(mutex_);
    return refusals_;
  }
  std::vector<Clock::time_point> arrivals() {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }

 private:
  // Call only for a stream in Opening: nothing here takes back an earlier count, so a second call
  // would count the stream twice in settled().
  void settle(Stream& stream, StreamState state) {
    stream.state = state;
    ++(state == StreamState::Subscribed ? subscribed_
       : state == StreamState::Refused  ? refused_
                                        : closed_);
  }

  std::vector<Stream> streams_;
  std::atomic<long> subscribed_{0}, refused_{0}, closed_{0}, closedLater_{0};
  // Guards arrivals_ and refusals_ alone; the counters above are atomic so that main can poll them
  // without it.
  std::mutex mutex_;
  std::vector<Clock::time_point> arrivals_;
  std::map<int, long> refusals_;  // status -> streams refused with it
};

double secondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double>(end - start).count();
}

void printMemory(const char* when, const ServerMemory& memory) {
  std::printf("server memory %-22s VmRSS %8ld KiB  Pss %8ld KiB  threads %ld\n", when,
              memory.rssKiB, memory.pssKiB, memory.threads);
}

}  // namespace

int main(int argc, char** argv) {
  BenchOptions options(
      "Opens many message streams on one tivrel-server serve on 127.0.0.1, reports the memory\n"
      "one stream costs the server and the time one `send-message` takes to reach them all.");
  options.add("streams", "10000", "message streams to open");
  options.add("opening", "500", "streams opening at once (asked for, not yet answered)");
  options.add("addresses", "10000", "client addresses the streams come from, spread evenly");
  options.add("seconds", "60", "time allowed to open the streams, and for the message");
  addServerOptions(options, "PostgreSQL URL (a schema of its own); default SQLite");
  if (const auto exitCode = options.parse(argc, argv)) return *exitCode;
  const auto count = static_cast<std::size_t>(options.number("streams"));
  const auto window = static_cast<long>(options.number("opening"));
  const auto limit = std::chrono::seconds(options.number("seconds"));
  const int addresses = options.number("addresses");

  // Must come before the server starts, because a child inherits the limit and both ends hold a
  // descriptor for each stream.
  const long fileLimit = raiseOpenFileLimit();
  if (static_cast<std::size_t>(fileLimit) < count + 64)
    std::printf("warning: open-file limit %ld is below %zu streams + 64\n", fileLimit, count);
  // Declared before the server so that it is destroyed after it: the process is stopped before its
  // data folder and schema are removed, also on the early return.
  BenchStorage storage("streams", options.text("postgres"));
  ServerProcess server(options.text("server"), storage, options.serverArgs());
  if (!server.start()) return 1;
  std::printf(
      "%zu message streams from %d addresses on one instance (%s); server open-file "
      "limit %ld\n",
      count, std::min(addresses, 64000), storage.backendName().c_str(), server.openFileLimit());

  std::printf("machine: %s\n", machineLoad().c_str());
  const std::string marker = "bench-message-" + std::to_string(::getpid());
  std::atomic<bool> messageSent{false};
  Streams streams(count);
  // The callbacks hold references to marker, messageSent and streams, so the watcher is declared
  // after them and destroyed first.
  SocketWatcher watcher(
      [&](int id, std::string_view bytes) {
        streams.onData(id, bytes, messageSent ? marker : std::string());
      },
      [&](int id) { streams.onClosed(id); });

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const ServerMemory before = server.memory();
  printMemory("before the streams", before);

  const std::string request =
      "GET /v1/messages/stream HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/event-stream\r\n\r\n";
  const auto openStart = Clock::now();
  const auto openDeadline = openStart + limit;
  long connectFailures = 0;
  for (std::size_t i = 0; i < count && Clock::now() < openDeadline; ++i) {
    // In flight are the attempts made less those settled or failed: at i = 700 with 190 settled
    // and 10 failed that is 500, which waits at the default window, and one more answer lets the
    // loop go on. The deadline check ends the wait if answers stop coming.
    while (static_cast<long>(i) - streams.settled() - connectFailures >= window &&
           Clock::now() < openDeadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int fd = connectLocal(server.port(), 0, clientAddress(static_cast<int>(i) % addresses));
    if (fd < 0 || !sendAll(fd, request)) {
      if (fd >= 0) ::close(fd);
      ++connectFailures;
      continue;
    }
    streams.at(i).fd = fd;
    watcher.watch(fd, static_cast<int>(i));
  }
  while (streams.settled() + connectFailures < static_cast<long>(count) &&
         Clock::now() < openDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double openSeconds = secondsSince(openStart);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const ServerMemory after = server.memory();
  printMemory("with the streams open", after);

  const long open = streams.subscribed();
  // The unanswered figure is what remains of count, so it also holds streams never tried because
  // the time ran out.
  std::printf(
      "streams: %ld subscribed, %ld refused with a status, %ld closed unanswered, "
      "%ld unanswered in time, %ld failed to connect; in %.2f s\n",
      open, streams.refused(), streams.closedAtOpen(),
      static_cast<long>(count) - streams.settled() - connectFailures, connectFailures, openSeconds);
  for (const auto& [status, refused] : streams.refusals())
    std::printf("  refused with %d: %ld\n", status, refused);
  if (open > 0) {
    // Growth since the first reading, shared among the open streams: from 20,000 to 170,000 KiB
    // with 10,000 open is 15.0 KiB each, 0.75 of the target.
    const double rssPer = static_cast<double>(after.rssKiB - before.rssKiB) / open;
    const double pssPer = static_cast<double>(after.pssKiB - before.pssKiB) / open;
    std::printf(
        "memory per open stream: VmRSS %.1f KiB, Pss %.1f KiB "
        "(target under 20 KiB: %.2f of it)\n",
        rssPer, pssPer, rssPer / 20.0);
    std::printf("whole server per open stream (its start-up memory included): VmRSS %.1f KiB\n",
                static_cast<double>(after.rssKiB) / open);
  }

  // One message, through the operators' command, to every open stream.
  messageSent = true;
  std::vector<std::string> send = {options.text("server"), "send-message", marker, "load"};
  for (const auto& argument : storage.storageArgs()) send.push_back(argument);
  // The clock starts before the command does, so the delays include its start-up. Messages may
  // arrive while runProgram is still waiting; the callbacks stamp them, so that wait does not
  // distort the delays.
  const auto sendStart = Clock::now();
  const int sendStatus = runProgram(send);
  const double commandSeconds = secondsSince(sendStart);
  const auto sendDeadline = sendStart + limit;
  while (static_cast<long>(streams.arrivals().size()) < open && Clock::now() < sendDeadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto arrivals = streams.arrivals();
  std::vector<double> delays;
  for (const auto& arrival : arrivals) delays.push_back(secondsSince(sendStart, arrival));
  std::printf("send-message exited %d after %.3f s\n", sendStatus, commandSeconds);
  std::printf(
      "message reached %zu of %ld open streams: first %.3f s, median %.3f s, "
      "last %.3f s after send-message started (target under 1 s: %.2f of it)\n",
      arrivals.size(), open, percentile(delays, 0), percentile(delays, 50), percentile(delays, 100),
      percentile(delays, 100) / 1.0);
  // Read before the shutdowns below, so that closings this program causes are not put down to the
  // server.
  std::printf("streams the server ended after subscribing: %ld\n", streams.closedLater());

  std::printf("machine at the end: %s\n", machineLoad().c_str());
  // shutdown ends the connections but leaves the descriptors allocated, so no number can be reused
  // until the second loop closes them, after the server has stopped.
  for (std::size_t i = 0; i < streams.size(); ++i)
    if (streams.at(i).fd >= 0) ::shutdown(streams.at(i).fd, SHUT_RDWR);
  server.stop();
  for (std::size_t i = 0; i < streams.size(); ++i)
    if (streams.at(i).fd >= 0) ::close(streams.at(i).fd);
  // Exit status 1 when no stream opened or the message missed one (within the time allowed).
  return open > 0 && static_cast<long>(arrivals.size()) == open ? 0 : 1;
}
