// The play record in the user document: read with defaults from what an older document does
// say, made to agree with its wins and combo, and carried by the save kept on the device.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Scripts/FirebaseHandler.h"
#include "Scripts/StatsCard.h"
#include "Scripts/UnsentGames.h"
#include "tests/model/TestTime.h"

namespace tivrel {
namespace {

using json = nlohmann::json;
using Rows = std::array<std::int32_t, PlayRecord::kWinRows>;

struct DocumentCase {
  const char* name;
  json keys;  // the play record's keys in a document of 12 wins and a combo of 3
  PlayRecord read;
  const char* card;  // played/wins/percent/combo/best/without a row
};

class OlderDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

std::string cardOf(const User& user) {
  const StatsCard::Numbers n = StatsCard::Numbers::of(user, std::nullopt);
  std::int64_t byRow = 0;
  for (std::int32_t wins : n.winsByRow) byRow += wins;
  EXPECT_EQ(byRow + n.winsWithoutRow, n.wins) << "the bars and the line under them add up";
  EXPECT_LE(n.wins, n.played);
  EXPECT_LE(n.combo, n.bestCombo);
  return std::to_string(n.played) + "/" + std::to_string(n.wins) + "/" +
         std::to_string(n.winPercent) + "/" + std::to_string(n.combo) + "/" +
         std::to_string(n.bestCombo) + "/" + std::to_string(n.winsWithoutRow);
}

TEST_P(OlderDocumentTest, LoadsAndShowsNumbersThatAgree) {
  const UtcTime now = testtime::utc(2026, 3, 5, 10, 0, 0);
  User stored(loginType::ANONYMOUS, "uid-1", "דנה", "", "", now);
  json document = FirebaseHandler::ToFirestoreDocument(stored, now);
  document["winCount"] = 12;
  document["comboCount"] = 3;
  document.update(GetParam().keys);
  const User loaded = FirebaseHandler::FromFirestoreDocument(document, now);
  EXPECT_EQ(loaded.record, GetParam().read);
  EXPECT_EQ(cardOf(loaded), GetParam().card);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, OlderDocumentTest,
    ::testing::Values(
        // Written before the keys: played from the wins, the best from the combo, the wins
        // without a row.
        DocumentCase{"WithoutTheKeys", json::object(), {12, 3, {}}, "12/12/100/3/3/12"},
        DocumentCase{"WithTheKeys",
                     {{"playedCount", 20},
                      {"bestComboCount", 5},
                      {"winsByRow", Rows{1, 4, 4, 2, 1, 0, 0, 0}}},
                     {20, 5, {1, 4, 4, 2, 1, 0, 0, 0}},
                     "20/12/60/3/5/0"},
        // An older program won two games since: they have no row and were played.
        DocumentCase{"WinsByAnOlderProgram",
                     {{"playedCount", 11},
                      {"bestComboCount", 2},
                      {"winsByRow", Rows{0, 5, 5, 0, 0, 0, 0, 0}}},
                     {12, 3, {0, 5, 5, 0, 0, 0, 0, 0}},
                     "12/12/100/3/3/2"},
        DocumentCase{"RowsAddingUpToMoreThanTheWins",
                     {{"playedCount", 30}, {"winsByRow", Rows{0, 9, 9, 0, 0, 0, 0, 0}}},
                     {30, 3, {}},
                     "30/12/40/3/3/12"},
        DocumentCase{
            "ValuesNotOfTheirKind",
            {{"playedCount", "20"}, {"bestComboCount", -1}, {"winsByRow", json::array({1, 2, 3})}},
            {12, 3, {}},
            "12/12/100/3/3/12"},
        DocumentCase{
            "NullValues",
            {{"playedCount", nullptr}, {"bestComboCount", nullptr}, {"winsByRow", nullptr}},
            {12, 3, {}},
            "12/12/100/3/3/12"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayRecordSaveTest, TheSaveWritesTheKeysAndASaveKeptWithoutThemLeavesThemOut) {
  User user(loginType::ANONYMOUS, "uid-1", "דנה", "", "", testtime::utc(2026, 3, 5));
  user.winCount = 4;
  user.record = {6, 2, {0, 1, 3, 0, 0, 0, 0, 0}};
  const json fields = UnsentGames::of(user).fields();
  EXPECT_EQ(fields["playedCount"], 6);
  EXPECT_EQ(fields["bestComboCount"], 2);
  EXPECT_EQ(fields["winsByRow"], json(Rows{0, 1, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(fields.size(), 6u);

  // What a program without the record kept: its keys are left out of the update.
  const UnsentGames older{fields["games"].get<std::string>(), 5, 1, std::nullopt};
  EXPECT_EQ(older.fields().size(), 3u);
}

}  // namespace
}  // namespace tivrel
