// What the document routes accept: ids, bodies and typed values.
#include "server/documents/document_validation.h"

#include <gtest/gtest.h>

namespace tivrel::server {
namespace {

// Checks the validators that judge ids, raw bodies, field maps, updates and increments, called
// directly without a server. They share one convention: an empty result means accepted, otherwise
// the refusal carries a status and a reason. Where a call also fills an output, such as the parsed
// body or the list of increments, that output is examined only after acceptance. The tables put
// values on both sides of a limit, so a bound that shifts by one fails here.
TEST(DocumentValidation, RefusesBadIdsWithTheReason) {
  struct Case {
    std::string id;
    const char* reason;  // part of the error; "" when the id is accepted
  };
  const Case cases[] = {
      {"", "must not be empty"},
      {std::string(1501, 'a'), "longer than 1500 bytes"},
      {"a/b", "must not contain '/'"},
      {".", "'.' or '..'"},
      {"..", "'.' or '..'"},
      {std::string(1500, 'a'), ""},
      {"5-3-2026", ""},
      {"...", ""},
  };
  for (const auto& c : cases) {
    const auto refusal = checkId(c.id, "document id");
    // Accepted ids need a branch of their own, because searching for an empty reason would succeed
    // in any text.
    if (*c.reason == '\0') {
      EXPECT_FALSE(refusal) << c.id;
    } else {
      // Stops the test here when there is no refusal, since the next lines read through it.
      ASSERT_TRUE(refusal) << c.id;
      EXPECT_EQ(refusal->status, 400);
      EXPECT_NE(refusal->why.find(c.reason), std::string::npos) << refusal->why;
    }
  }
}

TEST(DocumentValidation, AcceptsEveryTypedValue) {
  // The timestamp is a map whose key starts with '$', allowed as a typed value only. Nulls, and
  // arrays mixing types and maps, pass too.
  const Json fields = Json::parse(R"({"s": "טקסט", "i": -3, "b": true, "n": null,
      "t": {"$timestamp": "2026-12-22T21:00:00.000Z"}, "m": {"k": [1, "x", {"deep": false}]}})");
  EXPECT_FALSE(checkFields(fields));
}

// A document nested exactly this deep (the fields map counts as the first level).
Json nested(int levels) {
  // Wraps a plain number once per level, so nested(2) gives {"k": {"k": 1}}.
  Json value = 1;
  for (int i = 0; i < levels; ++i) value = Json{{"k", value}};
  return value;
}

TEST(DocumentValidation, RefusesWrongTypesAndShapes) {
  struct Case {
    Json fields;
    int status;
    const char* reason;
  };
  // 2.0 is refused although it is whole, because the type counts and not the value. A timestamp
  // with a second key is no longer a typed value, so its '$' key is refused as an ordinary name.
  // The big text alone has the permitted size, and its key and quotes push the document over.
  const Case cases[] = {
      {{{"d", 1.5}}, 400, "doubles"},
      {{{"d", Json::array({1, 2.0})}}, 400, "doubles"},
      {{{"u", std::numeric_limits<std::uint64_t>::max()}}, 400, "64 signed bits"},
      {{{"t", {{"$timestamp", "yesterday"}}}}, 400, "timestamp"},
      {{{"t", {{"$timestamp", "2026-12-22T21:00:00.000Z"}, {"x", 1}}}}, 400, "'$'"},
      {{{"$x", 1}}, 400, "'$'"},
      {{{"a.b", 1}}, 400, "'.'"},
      {{{"", 1}}, 400, "empty"},
      {Json::array(), 400, "map"},
      {{{"big", std::string(kMaxDocumentSize, 'x')}}, 413, "1 MiB"},
      {nested(21), 400, "deeper than 20"},
  };
  for (const auto& c : cases) {
    const auto refusal = checkFields(c.fields);
    ASSERT_TRUE(refusal) << c.fields.dump().substr(0, 80);
    EXPECT_EQ(refusal->status, c.status) << refusal->why;
    EXPECT_NE(refusal->why.find(c.reason), std::string::npos) << refusal->why;
  }
  // Twenty levels is the deepest nesting accepted, the counterpart of the 21 in the table.
  EXPECT_FALSE(checkFields(nested(20)));
}

TEST(DocumentValidation, BodiesMustBeJsonMapsWithinLimits) {
  struct Case {
    std::string body;
    int status;  // 0 when accepted
  };
  // The 100000 open brackets must come back as a refusal and not exhaust the stack, while brackets
  // inside a string do not count as nesting. The oversized body is only spaces, which is no JSON
  // either, so its 413 shows that size is judged before syntax.
  const Case cases[] = {
      {R"({"fields": {}})", 0},
      {"{\"fields\": ", 400},
      {"[1, 2]", 400},
      {"", 400},
      {std::string(100000, '['), 400},
      {R"({"fields": {"s": "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"}})", 0},
      {std::string(kMaxDocumentBody + 1, ' '), 413},
  };
  for (const auto& c : cases) {
    Json parsed;
    const auto refusal = parseBody(c.body, parsed);
    EXPECT_EQ(refusal ? refusal->status : 0, c.status) << c.body.substr(0, 40);
  }
}

TEST(DocumentValidation, UpdatesAndIncrementsNeedValidPathsAndAmounts) {
  struct Case {
    Json increments;
    bool accepted;
  };
  // Amounts must be integers of limited size: 1.0, "1" and 2 to the power of 40 are all refused.
  // An empty map is refused too, as it would change nothing.
  const Case cases[] = {
      {{{"solo.wins.regular", 1}}, true},
      {{{"a", -5}, {"b.c", 2}}, true},
      {{{"a", 1.0}}, false},
      {{{"a", "1"}}, false},
      {{{"a..b", 1}}, false},
      {{{"a", std::int64_t{1} << 40}}, false},
      {Json::object(), false},
      {Json::array({1}), false},
  };
  for (const auto& c : cases) {
    std::vector<FieldIncrement> deltas;
    EXPECT_EQ(!checkIncrements(c.increments, deltas), c.accepted) << c.increments.dump();
    if (c.accepted) {
      // Each path in the request yields one entry, so none is dropped or merged.
      EXPECT_EQ(deltas.size(), c.increments.size());
    }
  }
  std::vector<FieldUpdate> updates;
  // Dots are allowed in update keys, where they separate the steps of a path, unlike in the field
  // names of a whole document.
  EXPECT_FALSE(checkFieldUpdates({{"games", "{}"}, {"a.b", {{"c", nullptr}}}}, updates));
  EXPECT_EQ(updates.size(), 2u);
  // In order: a path with an empty last step, a step starting with '$', a double, and an update
  // without fields.
  for (const Json& bad : {Json{{"a.", 1}}, Json{{"a.$b", 1}}, Json{{"x", 0.5}}, Json::object()}) {
    std::vector<FieldUpdate> refused;
    EXPECT_TRUE(checkFieldUpdates(bad, refused)) << bad.dump();
  }
}

}  // namespace
}  // namespace tivrel::server
