// Every object name and tag the code looks up stands in the shipped scene files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <string>

#include "Scripts/SceneNames.h"
#include "platform/resources.h"

namespace tivrel {
namespace {

struct Shipped {
  std::set<std::string, std::less<>> names;
  std::set<std::string, std::less<>> tags;
};

// Collects the "name" and "tag" of every object anywhere in a scene's data; a themed entry
// is built once per theme, as an object named after the theme.
void collect(const nlohmann::json& node, const nlohmann::json& themes, Shipped& into) {
  if (node.is_object()) {
    if (auto name = node.find("name"); name != node.end() && name->is_string())
      into.names.insert(name->get<std::string>());
    if (auto tag = node.find("tag"); tag != node.end() && tag->is_string())
      into.tags.insert(tag->get<std::string>());
    if (node.value("themed", false))
      for (const auto& [theme, values] : themes.items()) into.names.insert(theme);
  }
  if (node.is_structured())
    for (const auto& child : node) collect(child, themes, into);
}

Shipped shippedScenes() {
  Shipped shipped;
  int scenes = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(resources::root()) / "Scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream file(entry.path());
    const nlohmann::json scene = nlohmann::json::parse(file);
    collect(scene.value("objects", nlohmann::json::array()),
            scene.value("themes", nlohmann::json::object()), shipped);
    ++scenes;
  }
  EXPECT_GT(scenes, 0) << "no scene files under " << resources::root();
  return shipped;
}

TEST(SceneNames, EveryLookedUpNameAndTagIsInTheShippedScenes) {
  const Shipped shipped = shippedScenes();
  const struct {
    const char* kind;
    const std::set<std::string, std::less<>>& present;
    std::span<const std::string_view> looked;
  } cases[] = {{"name", shipped.names, names::all}, {"tag", shipped.tags, tags::all}};
  for (const auto& c : cases) {
    ASSERT_FALSE(c.looked.empty());
    for (const std::string_view text : c.looked)
      EXPECT_TRUE(c.present.contains(text)) << "no object has the " << c.kind << " " << text;
  }
}

}  // namespace
}  // namespace tivrel
