#pragma once
// Getting the game ready to load its first scene: component types, the data folder with its
// log and preferences, the resources folder and where scenes come from.
#include "app/app_options.h"
#include "platform/engine/engine_core.h"

namespace tivrel::app {

/// The scene the game starts with.
inline constexpr const char* kFirstScene = "SplashScreen";

/// Registers every component type that scene data can name.
void registerComponentTypes();

/// Chooses the data and resources folders (sprites included) and starts the log file and the
/// preferences in the data folder.
void prepareFolders(const AppOptions& options);

/// Makes the engine load scenes from resources ("Scenes/<name>").
void prepareEngine(Engine& engine);

}  // namespace tivrel::app
