#pragma once
// Getting the game ready to load its first scene: component types, the data folder with its
// log and preferences, the resources folder and where scenes come from.
#include <optional>
#include <string>

#include "app/app_options.h"
#include "app/data_folder_lock.h"
#include "platform/engine/engine_core.h"

namespace tivrel::app {

/// The scene the game starts with.
inline constexpr const char* kFirstScene = "SplashScreen";

/// Registers every component type that scene data can name.
void registerComponentTypes();

/// Chooses the data and resources folders (sprites included), starts the log file, takes the
/// data folder's lock and opens the preferences there. None, with the reason in `why`, when
/// another game holds the folder or the resources folder is missing; the preferences are
/// then left alone.
std::optional<DataFolderLock> prepareFolders(const AppOptions& options, std::string& why);

/// Makes the engine load scenes from resources ("Scenes/<name>").
void prepareEngine(Engine& engine);
/// Loads the first scene; the reason, naming its file, when it cannot be loaded.
std::optional<std::string> loadFirstScene(Engine& engine);
/// At the program's end: closes the dialogs and choosers still open (their programs end, they
/// answer as dismissed) and runs no more dialogs, so none outlives the game.
void closeDialogs();
/// After the quit event: lets the work it started (the last saves, presence) finish, running
/// worker jobs and their main-thread continuations until none is left, for a few seconds at most.
void finishPendingWork();

}  // namespace tivrel::app
