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
/// After the quit event: lets the work it started (the last saves, presence) finish, running
/// worker jobs and their main-thread continuations until none is left, for a few seconds at most.
void finishPendingWork();

}  // namespace tivrel::app
