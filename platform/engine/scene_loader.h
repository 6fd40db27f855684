#pragma once
// Scene data: builds detached object trees from a scene file's JSON (see docs/scene-format.md).
// A file with any error builds nothing and yields one message naming the file, the object
// path and the field.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine_core.h"
#include "platform/task.h"

namespace tivrel::scene {

/// The built roots, not yet attached to the engine (no hooks have run).
using Roots = std::vector<std::unique_ptr<Object>>;

/// Builds a scene from JSON text; sourceName (e.g. "Scenes/GameScene.json") starts messages.
Result<std::shared_ptr<Roots>> buildFromText(Engine& engine, std::string_view json,
                                             const std::string& sourceName);
/// Reads the file at path and builds it.
Result<std::shared_ptr<Roots>> buildFromFile(Engine& engine, const std::string& path,
                                             const std::string& sourceName);

}  // namespace tivrel::scene
