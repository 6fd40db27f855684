// The UI component types by their scene names, the fields scene data can set, and PNG
// encoding of captured pixels.
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "platform/engine/component_registry.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/sdl_session.h"
#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

// Records the names of the fields a component declares.
struct FieldNames : Describer {
  // A set, so the order in which a component declares its fields does not matter to the
  // comparison.
  std::set<std::string> names;
  // The overloads ignore the value reference and copy the name, so describing leaves the component
  // unchanged and the names outlive it.
  void field(std::string_view n, std::string&) override { names.emplace(n); }
  void field(std::string_view n, int&) override { names.emplace(n); }
  void field(std::string_view n, float&) override { names.emplace(n); }
  void field(std::string_view n, bool&) override { names.emplace(n); }
  void field(std::string_view n, Color&) override { names.emplace(n); }
  void field(std::string_view n, Vec2&) override { names.emplace(n); }
  void field(std::string_view n, std::vector<CommandBinding>&) override { names.emplace(n); }

 protected:
  void componentRefField(std::string_view n, ComponentRefSlot&) override { names.emplace(n); }
  void choiceField(std::string_view n, int&, std::span<const std::string_view>) override {
    names.emplace(n);
  }
};

// Builds a throwaway instance and checks its dynamic type, which a derived class would pass too. A
// null type gives false, so an unregistered name fails the check instead of being dereferenced.
template <class T>
bool makes(const ComponentType* type) {
  return type && dynamic_cast<T*>(type->make().get()) != nullptr;
}

TEST(UiComponents, RegisteredByTheirSceneNamesWithTheirFields) {
  // Must come before the lookups by name below.
  ui::registerComponents();
  struct Case {
    const char* name;
    bool (*check)(const ComponentType*);
    std::set<std::string> fields;
  };
  const Case cases[] = {
      {"Image", makes<Image>, {"sprite", "color", "raycastTarget"}},
      {"Label",
       makes<Label>,
       {"text", "fontSize", "bold", "color", "alignment", "direction", "wrap", "digitsLeftToRight",
        "raycastTarget"}},
      {"Button", makes<Button>, {"interactable", "onClick"}},
      {"InputField",
       makes<InputField>,
       {"text", "placeholder", "characterLimit", "interactable", "textLabel", "placeholderLabel"}},
      {"GroupOpacity", makes<GroupOpacity>, {"alpha", "interactable", "blocksRaycasts"}},
      {"VerticalLayout",
       makes<VerticalLayout>,
       {"paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "childAlignment", "spacing",
        "controlChildWidth", "controlChildHeight", "forceExpandWidth", "forceExpandHeight"}},
      {"HorizontalLayout",
       makes<HorizontalLayout>,
       {"paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "childAlignment", "spacing",
        "controlChildWidth", "controlChildHeight", "forceExpandWidth", "forceExpandHeight"}},
      {"GridLayout",
       makes<GridLayout>,
       {"paddingLeft", "paddingRight", "paddingTop", "paddingBottom", "childAlignment", "cellSize",
        "spacing", "startCorner", "columns"}},
  };
  for (const Case& c : cases) {
    const ComponentType* type = registry::findByName(c.name);
    // Fatal on failure, because the next lines call through the type pointer.
    ASSERT_TRUE(c.check(type)) << c.name;
    FieldNames names;
    type->make()->describe(names);
    // The sets must match exactly, so adding, renaming or removing a described field means
    // changing the table above as well.
    EXPECT_EQ(names.names, c.fields) << c.name;
  }
}

TEST(UiComponents, ACopiedButtonKeepsItsBindingsButNotItsListeners) {
  Button original;
  original.setInteractable(false);
  original.setBindings({{"UiHandler", "", "checkWord", ""}});
  // An empty listener is enough, since only the count is compared. The copy is expected to have
  // none, while its bindings and its disabled state carry over.
  original.addListener([] {});
  const Button copy(original);
  EXPECT_FALSE(copy.interactable());
  EXPECT_EQ(copy.bindings(), original.bindings());
  EXPECT_EQ(copy.listenerCount(), 0u);
}

TEST(ScreenSizeOption, ReadsWidthByHeight) {
  struct Case {
    const char* text;
    std::optional<std::pair<int, int>> expected;
  };
  // Both numbers must be present, positive and within an upper bound, and nothing may follow them.
  // "0x100" is read as width 0 and height 100, not as a hexadecimal number, and is refused for the
  // zero.
  const Case cases[] = {{"1080x2340", std::make_pair(1080, 2340)},
                        {"720x1560", std::make_pair(720, 1560)},
                        {"1080", std::nullopt},
                        {"x2340", std::nullopt},
                        {"1080x", std::nullopt},
                        {"0x100", std::nullopt},
                        {"-5x100", std::nullopt},
                        {"100x100px", std::nullopt},
                        {"99999x100", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ui::Display::parseSize(c.text), c.expected) << c.text;
}

TEST(PngEncoding, EncodedPixelsDecodeToTheSameRgbImage) {
  // SDL reads this variable when its video part starts, so it has to be set before ensureSdl. The
  // offscreen driver needs no display.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(ui::ensureSdl());
  RgbImage image{3, 2, {}};
  // The 18 bytes run from 0 to 17 * 13 = 221 without wrapping, so they all differ and a swapped
  // channel, pixel or row would show.
  for (int i = 0; i < 3 * 2 * 3; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i * 13));
  const std::vector<std::uint8_t> png = capture::encodePng(image);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png[1], 'P');
  // Byte 25 follows the 8-byte signature, the chunk's length and type (8), width and height (8)
  // and the bit depth (1). Value 2 is truecolour.
  EXPECT_EQ(png[25], 2) << "colour type: RGB without alpha";
  // The stream reads the vector's memory in place, so png must stay alive during the load. The
  // last argument makes the loader close the stream.
  SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), int(png.size())), 1);
  ASSERT_NE(decoded, nullptr);
  // The decoder may choose another layout, so the pixels are converted to plain R, G, B bytes
  // before comparing.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGB24, 0);
  ASSERT_EQ(rgb->w, 3);
  ASSERT_EQ(rgb->h, 2);
  for (int y = 0; y < 2; ++y) {
    // Surface rows can be padded, for instance 9 bytes of pixels in a 12-byte pitch, while the
    // source image packs its rows tightly. Hence the row-by-row comparison.
    const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch;
    EXPECT_TRUE(std::equal(row, row + 9, image.pixels.begin() + y * 9)) << "row " << y;
  }
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(decoded);
}

TEST(PngEncoding, ImagesOfTheWrongSizeAndUnwritablePathsFailWithTheReason) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_TRUE(ui::ensureSdl());
  // A 2 x 2 RGB image needs 12 bytes, so 5 do not match its stated size.
  EXPECT_TRUE(capture::encodePng(RgbImage{2, 2, std::vector<std::uint8_t>(5)}).empty());
  EXPECT_TRUE(capture::encodePng(RgbImage{}).empty());
  const std::string writable = (std::filesystem::temp_directory_path() / "shot-ui.png").string();
  // Clears any file left by an earlier run, or the final check that the refused image wrote
  // nothing could fail for the wrong reason.
  std::filesystem::remove(writable);
  // The parent folder does not exist, so opening the file fails with ENOENT. The expected reason
  // is taken from strerror, not from a fixed text.
  const std::string unwritable =
      (std::filesystem::temp_directory_path() / "no-such-folder-ui" / "shot.png").string();
  const struct {
    RgbImage image;
    std::string path;
    std::string reason;
  } cases[] = {{RgbImage{2, 2, std::vector<std::uint8_t>(5)}, writable,
                "Not an RGB image of its stated size"},
               {RgbImage{1, 1, {1, 2, 3}}, unwritable, std::strerror(ENOENT)}};
  for (const auto& c : cases) {
    const Result<void> written = capture::writePng(c.image, c.path);
    ASSERT_FALSE(written.ok()) << c.path;
    EXPECT_EQ(written.error().message, c.reason);
  }
  EXPECT_FALSE(std::filesystem::exists(writable));
}

}  // namespace
}  // namespace tivrel::test
