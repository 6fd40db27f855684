// Sprites held in memory: an image registered under a key is drawn by images whose sprite is
// that key, a new registration replaces it, and unreadable bytes are logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/sprite_store.h"
#include "platform/log.h"
#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

/// The bytes of a one-pixel PNG file of one colour.
std::string pngOf(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  const std::vector<std::uint8_t> file = capture::encodePng(RgbImage{1, 1, {r, g, b}});
  return std::string(file.begin(), file.end());
}

class MemoryImageTest : public UiTest {
 protected:
  void TearDown() override {
    ui::unregisterImageBytes(kKey);
    UiTest::TearDown();
  }
  static constexpr const char* kKey = "Memory/ProfilePicture";
};

TEST_F(MemoryImageTest, RegisteredBytesAreDrawnAndANewRegistrationReplacesThem) {
  Object* root = canvasRoot();
  root->addComponent<Image>()->setColor({0, 0, 0, 1});
  auto* picture = box("Picture", root, 100, 100, 200, 200)->addComponent<Image>();
  struct Case {
    std::uint8_t r, g, b;
  };
  const Case cases[] = {{200, 30, 40}, {20, 180, 90}};
  picture->setSprite(kKey);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.r));
    ui::registerImageBytes(kKey, pngOf(c.r, c.g, c.b));
    frame();
    EXPECT_EQ(screenPixel(200, 200), (Rgb{c.r, c.g, c.b}));
  }
  EXPECT_EQ(display_->renderer().sprites().size(), 1u);
}

TEST_F(MemoryImageTest, UnreadableBytesAreLoggedAndForgettingTheKeyMakesItAFilePathAgain) {
  std::vector<std::string> warnings;
  const int sink = log::addSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  Object* root = canvasRoot();
  auto* picture = box("Picture", root, 100, 100, 200, 200)->addComponent<Image>();
  picture->setSprite(kKey);
  ui::registerImageBytes(kKey, "not an image");
  frame();
  ui::unregisterImageBytes(kKey);
  frame();
  log::removeSink(sink);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("In-memory image unreadable: Memory/ProfilePicture"),
            std::string::npos);
  EXPECT_NE(warnings[1].find("Sprite missing: Memory/ProfilePicture"), std::string::npos);
}

}  // namespace
}  // namespace tivrel::test
