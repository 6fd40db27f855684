// The game screen's rules name the colours of the chosen palette: green and yellow, or orange
// and blue once the colour-blind palette is chosen.
#include "Scripts/Functions.h"
#include "Scripts/StatusColors.h"
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {
namespace {

// Opens the information popup once for each palette and compares two of its rule texts with the
// wording expected for that palette. The palette is set before the scene opens, and the popup
// routine gets a frame to show its object before the texts are read.
struct Wording {
  Palette palette;
  const char* inPlace;
  const char* elsewhere;
};

class PaletteTextTest : public GameSceneTest, public ::testing::WithParamInterface<Wording> {};

TEST_P(PaletteTextTest, TheRulesNameThePalettesColours) {
  setPalette(GetParam().palette);
  openScene();
  handler().startRoutine(handler().handlePopup("Info", 0, true, {}, false));
  frame();
  Object* rules = handler().InfoPopup.get();
  // The assertions end the test here if the popup is missing, before the lookup below uses the
  // pointer.
  ASSERT_NE(rules, nullptr);
  ASSERT_TRUE(rules->activeInHierarchy());
  const auto textOf = [&](const char* row) {
    Object* text = Functions::FindChildByName(Functions::FindChildByName(rules, row), "Text");
    // A missing text object yields a marker that matches neither wording, so the comparison fails
    // with a readable value.
    return text ? text->getComponent<Label>()->text() : std::string("<none>");
  };
  EXPECT_EQ(textOf("InPlace"), GetParam().inPlace);
  EXPECT_EQ(textOf("Elsewhere"), GetParam().elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Palettes, PaletteTextTest,
    ::testing::Values(Wording{Palette::Standard, "ירוק: האות במילה ובמקום הנכון",
                              "צהוב: האות במילה, אבל במקום אחר"},
                      Wording{Palette::ColorBlind, "כתום: האות במילה ובמקום הנכון",
                              "כחול: האות במילה, אבל במקום אחר"}),
    [](const auto& info) {
      // Test names must be plain ASCII letters, digits or underscores, so the Hebrew wording
      // cannot serve.
      return std::string(info.param.palette == Palette::ColorBlind ? "ColorBlind" : "Standard");
    });

}  // namespace
}  // namespace tivrel::testing
