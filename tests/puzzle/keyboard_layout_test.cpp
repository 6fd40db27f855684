// The keyboard of the real game scene on phones of two sizes: it spans the screen's width, its
// widest row of letters fills it with even gaps, every row ends flush with it, every key is at
// least an eleventh of the screen wide, and the letter and erase keys are at least 1.3 times as
// tall as wide (the enter key is a wide key: two keys and the gap between them).
#include "Scripts/LetterKey.h"
#include "tests/puzzle/screen_layout.h"

namespace tivrel::testing {
namespace {

using KeyboardLayoutTest = SizedGameSceneTest;

TEST_P(KeyboardLayoutTest, KeysUseTheWidthAndAreTallEnoughToHit) {
  openScene();
  frame();
  const float screenWidth = float(GetParam().width);
  const float tolerance = 0.5f;
  Object* keyboard = engine_->findWithTag("Keyboard");
  ASSERT_NE(keyboard, nullptr);
  const Box area = boxOf(*keyboard);
  EXPECT_GE(area.width(), screenWidth * 0.97f) << "the keyboard spans the screen";
  EXPECT_NEAR((area.left + area.right) / 2, screenWidth / 2, 1) << "centred";

  size_t widest = 0;
  int keysSeen = 0;
  for (Object* row : keyboard->children()) {
    std::vector<Object*> keys;
    for (Object* key : row->children())
      if (key->activeSelf()) keys.push_back(key);
    ASSERT_FALSE(keys.empty()) << row->name();
    SCOPED_TRACE(row->name());
    size_t letters = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      const Box b = boxOf(*keys[i]);
      SCOPED_TRACE(keys[i]->name());
      ++keysSeen;
      EXPECT_GE(b.width(), screenWidth / 11) << "at least an eleventh of the screen";
      if (keys[i]->name() != "EnterKey") {
        EXPECT_GE(b.height(), 1.3f * b.width() - tolerance);
      }
      EXPECT_GE(b.bottom, 0);
      if (keys[i]->getComponent<LetterKey>()) ++letters;
      if (i > 0) {
        EXPECT_GT(b.left, boxOf(*keys[i - 1]).right) << "keys do not touch";
      }
    }
    widest = std::max(widest, letters);
    EXPECT_NEAR(boxOf(*keys.front()).left, area.left, tolerance) << "the row starts at the edge";
    EXPECT_NEAR(boxOf(*keys.back()).right, area.right, tolerance) << "and ends at the other";
    // Even gaps between neighbours.
    const float gap = boxOf(*keys[1]).left - boxOf(*keys[0]).right;
    for (size_t i = 1; i < keys.size(); ++i)
      EXPECT_NEAR(boxOf(*keys[i]).left - boxOf(*keys[i - 1]).right, gap, tolerance);
  }
  EXPECT_EQ(widest, 10u) << "the second row holds ten letters";
  EXPECT_EQ(keysSeen, 27 + 2) << "every letter, the enter key and the erase key";

  Object* enter = handler().EnterKey.get();
  Object* letter = &key("ש").object();
  EXPECT_GE(boxOf(*enter).width(), 2 * boxOf(*letter).width()) << "a wide enter key";
}

INSTANTIATE_TEST_SUITE_P(Screens, KeyboardLayoutTest,
                         ::testing::Values(Screen{1080, 2340}, Screen{540, 1170}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace tivrel::testing
