// The game screen's texts in the states the game paints, in both themes and palettes: the
// judged row's letters on their result colours, the keys' letters on theirs, and the enter
// key's label on each of its faces (at rest, ready, not a word, not checked), each at least
// 4.5:1 (3:1 for large text) against what is drawn under it, and none on a near-white face in
// the dark theme.
#include "Scripts/StatusColors.h"
#include "tests/contrast/contrast_checker.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

struct Look {
  const char* theme;
  Palette palette;
};

class ContrastStatesTest : public GameSceneTest, public ::testing::WithParamInterface<Look> {
 protected:
  /// Measures the shown screen; fails the test on any text below its ratio.
  std::vector<TextContrast> measured(const std::string& state) {
    SCOPED_TRACE(state);
    Object* root =
        std::string(GetParam().theme) == "dark" ? handler().Dark.get() : handler().Light.get();
    const std::vector<TextContrast> texts = measureTexts(*engine_, *root);
    EXPECT_EQ(failures(texts), "");
    if (std::string(GetParam().theme) == "dark") EXPECT_EQ(onNearWhite(texts), "");
    return texts;
  }
  /// The ground measured under the label below `object`.
  static Color groundUnder(const std::vector<TextContrast>& texts, const Object& object) {
    for (const TextContrast& t : texts)
      if (t.path.rfind(object.path() + "/", 0) == 0) return t.ground;
    ADD_FAILURE() << "no text measured under " << object.path();
    return {};
  }
  /// Near enough: the enter key's face shades a little from top to bottom.
  static void expectNear(Color a, Color b) {
    EXPECT_NEAR(a.r, b.r, 0.06f);
    EXPECT_NEAR(a.g, b.g, 0.06f);
    EXPECT_NEAR(a.b, b.b, 0.06f);
  }
};

TEST_P(ContrastStatesTest, EveryPaintedStateKeepsItsTextsReadable) {
  setPalette(GetParam().palette);
  openScene(GetParam().theme);
  measured("at rest");

  type("אשאלב");  // in place, absent, elsewhere, absent, elsewhere
  enterAndWait();
  type("שלומי");
  std::vector<TextContrast> texts = measured("a judged row and a full one");
  const Palette palette = GetParam().palette;
  expectNear(groundUnder(texts, cell(0, 0).object()), statusColor(LetterResult::InPlace, palette));
  expectNear(groundUnder(texts, cell(0, 1).object()), statusColor(LetterResult::Absent, palette));
  expectNear(groundUnder(texts, cell(0, 2).object()),
             statusColor(LetterResult::Elsewhere, palette));
  expectNear(groundUnder(texts, key("ש").object()), statusColor(LetterResult::Absent, palette));
  expectNear(groundUnder(texts, *handler().EnterKey), statusColor(LetterResult::InPlace, palette));

  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/unknown"));
  enterAndWait();
  texts = measured("not a word");
  expectNear(groundUnder(texts, *handler().EnterKey), Color{1, 0, 0, 1});

  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/error"));
  enterAndWait();
  texts = measured("not checked");
  expectNear(groundUnder(texts, *handler().EnterKey),
             statusColor(LetterResult::Elsewhere, palette));
  GameHandler::setNikudBaseAddress(*engine_, peer_->base("/known"));
}

INSTANTIATE_TEST_SUITE_P(Looks, ContrastStatesTest,
                         ::testing::Values(Look{"light", Palette::Standard},
                                           Look{"dark", Palette::Standard},
                                           Look{"light", Palette::ColorBlind},
                                           Look{"dark", Palette::ColorBlind}),
                         [](const auto& info) {
                           return std::string(info.param.theme) +
                                  (info.param.palette == Palette::ColorBlind ? "ColorBlind" : "");
                         });

}  // namespace
}  // namespace tivrel::testing
