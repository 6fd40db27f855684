#pragma once
// The game's own component types, registered by name for scene data and copies.

namespace tivrel {

/// Registers every game component type under its scene name ("AppHandler", "MusicHandler",
/// "SoundsHandler", ...). Called once by the app before the first scene loads.
void registerGameComponents();

}  // namespace tivrel
