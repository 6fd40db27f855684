#pragma once
// The game scene on a phone of a given size, for the tests that measure where its parts lie.
#include "tests/puzzle/game_scene_fixture.h"

namespace tivrel::testing {

/// A phone's screen in pixels.
struct Screen {
  int width, height;
};

/// A rectangle in screen pixels, y growing upwards.
struct Box {
  float left, bottom, right, top;
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

/// Where an object lies on the screen.
inline Box boxOf(const Object& object) {
  const auto corners = object.rect().worldCorners();
  return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

/// The game scene on the screen of the test's parameter.
class SizedGameSceneTest : public GameSceneTest, public ::testing::WithParamInterface<Screen> {
 protected:
  SizedGameSceneTest() { screen_.width = GetParam().width, screen_.height = GetParam().height; }
};

}  // namespace tivrel::testing
