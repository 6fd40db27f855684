// Dotted field paths: how updates and increments reach into nested maps.
#include "server/storage/field_paths.h"

#include <gtest/gtest.h>

namespace tivrel::server {
namespace {

// An empty vector is how the split reports a refusal: one empty segment at the start, middle or
// end discards the whole path, so "a..b" gives no segments rather than "a" and "b".
TEST(FieldPaths, SplitsDottedPathsAndRefusesEmptySegments) {
  struct Case {
    const char* path;
    std::vector<std::string> segments;
  };
  const Case cases[] = {
      {"solo", {"solo"}}, {"solo.wins.regular", {"solo", "wins", "regular"}},
      {"", {}},           {"a..b", {}},
      {".a", {}},         {"a.", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitFieldPath(c.path), c.segments) << c.path;
}

// Each case writes 7. Siblings along the way stay, as "x" does beside the new "b", while a non-map
// in the middle of the path, such as "text", gives way to a map because it cannot hold a child.
TEST(FieldPaths, SetCreatesMissingParentsAndReplacesNonMaps) {
  struct Case {
    Json before;
    const char* path;
    Json after;
  };
  const Case cases[] = {
      {Json::object(), "a.b.c", {{"a", {{"b", {{"c", 7}}}}}}},
      {{{"a", {{"x", 1}}}}, "a.b", {{"a", {{"x", 1}, {"b", 7}}}}},
      {{{"a", "text"}}, "a.b", {{"a", {{"b", 7}}}}},
      {{{"a", 1}, {"b", 2}}, "b", {{"a", 1}, {"b", 7}}},
  };
  for (const auto& c : cases) {
    // The call edits its argument in place, so it works on a copy and the failure message can
    // still print the starting document.
    Json document = c.before;
    setFieldPath(document, splitFieldPath(c.path), 7);
    EXPECT_EQ(document, c.after) << c.path << " on " << c.before.dump();
  }
}

TEST(FieldPaths, IncrementStartsMissingOrNonIntegerCountersAtZero) {
  struct Case {
    Json before;
    std::int64_t delta;
    Json after;
  };
  // The old value counts only if it is an integer: 4 with -1 gives 3, but "x" with 2 gives 2. In
  // the last case the 5 stands where a map is needed and is replaced.
  const Case cases[] = {
      {Json::object(), 1, {{"solo", {{"wins", {{"regular", 1}}}}}}},
      {{{"solo", {{"wins", {{"regular", 4}}}}}}, -1, {{"solo", {{"wins", {{"regular", 3}}}}}}},
      {{{"solo", {{"wins", {{"regular", "x"}}}}}}, 2, {{"solo", {{"wins", {{"regular", 2}}}}}}},
      {{{"solo", 5}}, 1, {{"solo", {{"wins", {{"regular", 1}}}}}}},
  };
  for (const auto& c : cases) {
    Json document = c.before;
    addToFieldPath(document, splitFieldPath("solo.wins.regular"), c.delta);
    EXPECT_EQ(document, c.after) << c.before.dump();
  }
}

TEST(FieldPaths, IncrementsBeyondSixtyFourBitsAreRefusedAndChangeNothing) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  // Each counter already sits at its end of the range, so a single step outwards is enough to
  // overflow.
  const Json before = {{"n", kMax}, {"m", kMin}};
  for (const auto& [path, delta] : {std::pair{"n", 1}, std::pair{"m", -1}}) {
    Json document = before;
    // Caught by hand rather than with EXPECT_THROW, because the reason inside the exception is
    // checked too.
    try {
      addToFieldPath(document, {path}, delta);
      ADD_FAILURE() << path << " overflowed without a refusal";
    } catch (const DocumentRefused& refused) {
      EXPECT_EQ(refused.reason, DocumentRefused::Reason::CounterOverflow);
    }
    EXPECT_EQ(document, before) << path;
  }
}

TEST(FieldPaths, StoredTextIsRefusedOverTheSizeLimit) {
  const Json fits = {{"a", std::string(kMaxDocumentSize - 8, 'x')}};  // {"a":"…"} is 8 more
  EXPECT_EQ(storedDocumentText(fits).size(), kMaxDocumentSize);
  // The same value under a key one letter longer makes the text kMaxDocumentSize + 1 bytes, the
  // smallest size refused.
  EXPECT_THROW(storedDocumentText({{"ab", fits["a"]}}), DocumentRefused);
}

}  // namespace
}  // namespace tivrel::server
