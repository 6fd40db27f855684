/*
 * Restores the drawing order of root objects by moving advertisement roots to the end. Each
 * AdLayer checks the whole root list on update and reorders all advertisements at once, so the
 * others then find nothing to do.
 */
#include "platform/desktop/ads/ad_layer.h"

#include <algorithm>
#include <vector>

#include "platform/engine/engine_core.h"

namespace tivrel::ads::desktop {
namespace {

const AdLayer* layerOf(const Object& root) { return root.getComponent<AdLayer>(); }

// True when every advertisement root follows all other roots, in layer order.
bool arranged(const Engine& engine) {
  // Ordinary roots rank 0, so ranks must never fall: 0, 1, 2 passes, while 0, 1, 0 means a root
  // came in after the banner.
  int previous = 0;
  for (size_t i = 0; i < engine.rootCount(); ++i) {
    const AdLayer* layer = layerOf(*engine.root(i));
    const int rank = layer ? static_cast<int>(layer->layer()) : 0;
    if (rank < previous) return false;
    previous = rank;
  }
  return true;
}

}  // namespace

void AdLayer::update() {
  Engine& engine = object().engine();
  if (object().parent() || arranged(engine)) return;
  // Collected before any move, because moving roots changes the list being walked.
  std::vector<Object*> ads;
  for (Object* root : engine.roots())
    if (layerOf(*root)) ads.push_back(root);
  std::stable_sort(ads.begin(), ads.end(), [](const Object* a, const Object* b) {
    return layerOf(*a)->layer() < layerOf(*b)->layer();
  });
  // Sending each to the end in rising layer order leaves the highest layer last.
  for (Object* root : ads) root->setSiblingIndex(static_cast<int>(engine.rootCount()) - 1);
}

}  // namespace tivrel::ads::desktop
