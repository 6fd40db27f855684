// The server-sent event reader, whole and cut into pieces at every byte.
#include "platform/cloud/sse_parser.h"

#include <gtest/gtest.h>

namespace tivrel::cloud {
namespace {

struct SseCase {
  const char* name;
  std::string stream;
  // Expected in dispatch order; empty when the stream must yield nothing.
  std::vector<ServerSentEvent> events;
};

// Feeds one parser throughout, so a line or event cut between pieces has to be completed from what
// the parser kept. The last piece may be shorter, since substr stops at the end of the stream.
// pieceSize must be above zero for a non-empty stream, or the loop would not advance.
std::vector<ServerSentEvent> readInPieces(const std::string& stream, size_t pieceSize) {
  SseParser parser;
  std::vector<ServerSentEvent> events;
  for (size_t at = 0; at < stream.size(); at += pieceSize) {
    for (auto& event : parser.feed(std::string_view(stream).substr(at, pieceSize)))
      events.push_back(event);
  }
  return events;
}

TEST(SseParser, ReadsEventsWhereverThePiecesAreCut) {
  const SseCase cases[] = {
      {"named event with id",
       "id: 7\nevent: notification\ndata: {\"title\":\"a\"}\n\n",
       {{"notification", "{\"title\":\"a\"}", "7"}}},
      {"comments and keep-alives are skipped",
       ": subscribed\n\n: heartbeat\n\ndata: x\n\n",
       {{"message", "x", ""}}},
      {"data lines are joined", "data: one\ndata: two\n\n", {{"message", "one\ntwo", ""}}},
      {"CRLF and CR line ends",
       "event: e\r\ndata: a\r\n\r\ndata: b\r\r",
       {{"e", "a", ""}, {"message", "b", ""}}},
      {"no space after the colon", "data:x\n\n", {{"message", "x", ""}}},
      {"id carries over to later events",
       "id: 3\ndata: a\n\ndata: b\n\n",
       {{"message", "a", "3"}, {"message", "b", "3"}}},
      {"an event without data is not dispatched", "event: notification\n\n", {}},
      {"an unfinished event waits", "data: a\n", {}},
  };
  for (const auto& c : cases) {
    // The whole stream is the baseline. Size 1 also separates each CR from its LF, which must
    // still count as one line end: a second one after "event: e" would be a blank line and lose
    // the type.
    for (size_t pieceSize : {c.stream.size(), size_t{1}, size_t{2}, size_t{5}}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(pieceSize));
      const auto events = readInPieces(c.stream, pieceSize);
      // Stops the test on a mismatch, so the indexing below stays within both lists.
      ASSERT_EQ(events.size(), c.events.size());
      for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, c.events[i].type);
        EXPECT_EQ(events[i].data, c.events[i].data);
        EXPECT_EQ(events[i].lastId, c.events[i].lastId);
      }
    }
  }
}

}  // namespace
}  // namespace tivrel::cloud
