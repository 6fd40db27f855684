// The sprite manifest and the images folder agree, every sprite loads through the game's SVG
// loader at small, board and large sizes, and the files use only what that loader draws.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/art/sprite_raster.h"

namespace tivrel::art {
namespace {

// A file that cannot be opened gives an empty text. In the token test below, that fails the
// required tokens instead of passing unnoticed.
std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Sprite paths the game asks for in the light theme's folder only, whatever the theme.
const std::set<std::string> kLightOnly = {
    "Images/SettingsScene/Light/editUsernameBlack",
    "Images/SplashScreen/Light/enterUsernameGreen",
    "Images/SplashScreen/Light/saveUsernameButtonDisabled",
};

TEST(SpriteFiles, ManifestAndImagesFolderListTheSameSprites) {
  const std::vector<std::string> listed = manifestPaths();
  ASSERT_FALSE(listed.empty());
  // The set drops duplicates, so a smaller size than the list's means a repeated line. It also
  // makes the comparison with the folder independent of the manifest's order.
  const std::set<std::string> unique(listed.begin(), listed.end());
  EXPECT_EQ(unique.size(), listed.size()) << "a sprite is listed twice";

  std::set<std::string> onDisk;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(imagesDir())) {
    if (entry.path().extension() != ".svg") continue;
    // Made relative to the folder above Images, with the extension removed and forward slashes, to
    // match the manifest's form: GameScene/Light/WhiteBox.svg becomes
    // Images/GameScene/Light/WhiteBox.
    auto relative = std::filesystem::relative(entry.path(), imagesDir().parent_path());
    onDisk.insert(relative.replace_extension().generic_string());
  }
  EXPECT_EQ(unique, onDisk);
}

TEST(SpriteFiles, ThemedSpritesExistForBothThemes) {
  const std::vector<std::string> listed = manifestPaths();
  const std::set<std::string> all(listed.begin(), listed.end());
  // Both directions are needed: with only the first pair, a sprite that exists just in a Dark
  // folder would go unnoticed. Images/GameScene/Light/WhiteBox, for example, requires
  // Images/GameScene/Dark/WhiteBox. Paths with neither folder are skipped.
  const struct { std::string from, to; } pairs[] = {{"/Light/", "/Dark/"}, {"/Dark/", "/Light/"}};
  for (const std::string& path : listed) {
    for (const auto& pair : pairs) {
      const auto at = path.find(pair.from);
      if (at == std::string::npos || kLightOnly.count(path)) continue;
      const std::string other = path.substr(0, at) + pair.to + path.substr(at + pair.from.size());
      EXPECT_TRUE(all.count(other)) << path << " has no counterpart " << other;
    }
  }
}

TEST(SpriteFiles, EverySpriteLoadsWithVisiblePixelsAtThreeSizes) {
  for (const std::string& path : manifestPaths()) {
    for (int size : {24, 180, 512}) {
      SCOPED_TRACE(path + " at " + std::to_string(size));
      SurfacePtr surface = renderSvg(svgFile(path), size);
      // Ends the whole test at the first sprite that does not load, since the checks below read
      // the surface.
      ASSERT_NE(surface, nullptr);
      EXPECT_GT(std::min(surface->w, surface->h), 0);
      // The longer side must reach the requested size, give or take one pixel of rounding. The
      // shorter side may be smaller because the proportions are kept; it only has to stay above 0.
      EXPECT_NEAR(std::max(surface->w, surface->h), size, 1) << "does not fill the box";
      EXPECT_TRUE(hasVisiblePixel(surface.get()));
    }
  }
}

TEST(SpriteFiles, SvgsUseOnlyWhatTheGameLoaderDraws) {
  const char* forbidden[] = {"<text",  "<filter", "<mask", "<clipPath", "<style",
                             "<image", "<use",    "href",  "class=",    "<script"};
  const char* required[] = {"width=\"", "height=\"", "viewBox=\""};
  for (const std::string& path : manifestPaths()) {
    SCOPED_TRACE(path);
    const std::string text = readText(svgFile(path));
    // A plain text search, so a token counts wherever it stands, even inside an XML comment.
    // "href" also catches the xlink:href form.
    for (const char* token : forbidden) EXPECT_EQ(text.find(token), std::string::npos) << token;
    for (const char* token : required) EXPECT_NE(text.find(token), std::string::npos) << token;
  }
}

TEST(SpriteFiles, DesktopIconPngIsTheCurrentIconRendering) {
  const std::filesystem::path file = imagesDir() / "icon.png";
  SurfacePtr png(IMG_Load(file.string().c_str()), SDL_FreeSurface);
  ASSERT_NE(png, nullptr);
  // The exact size is asserted first because pixelAt does not check its coordinates, and the loop
  // below reads up to 252 in both directions.
  ASSERT_EQ(png->w, 256);
  ASSERT_EQ(png->h, 256);
  SurfacePtr svg = renderSvg(imagesDir() / "icon.svg", 256);
  ASSERT_NE(svg, nullptr);
  int differing = 0;
  // Samples every fourth pixel both ways, 64 x 64 = 4096 points.
  for (int y = 0; y < 256; y += 4) {
    for (int x = 0; x < 256; x += 4) {
      const Rgba a = pixelAt(png.get(), x, y), b = pixelAt(svg.get(), x, y);
      const int diff = std::max(
          {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      // The largest difference over the four channels decides: 8 is still accepted as rendering
      // variation, 9 counts the point as differing.
      if (diff > 8) ++differing;
    }
  }
  EXPECT_EQ(differing, 0) << "icon.png is out of date: render icon.svg again";
}

}  // namespace
}  // namespace tivrel::art
