#pragma once
// Which SDL renderer a window gets: the accelerated one where OpenGL runs on a real GPU, SDL's
// software renderer where OpenGL would be a software rasteriser (it draws the same picture for
// a fraction of the start time and memory) or where there is no GPU at all. The environment
// variable TIVREL_RENDERER ("auto", "accelerated", "software") overrides.
#include <optional>
#include <string_view>

struct SDL_Renderer;
struct SDL_Window;

namespace tivrel::ui {

enum class RendererKind { Accelerated, Software };
enum class RendererSetting { Auto, Accelerated, Software };

/// The setting named "auto", "accelerated" or "software"; none for anything else.
std::optional<RendererSetting> rendererSettingFromName(std::string_view name);
/// True when an OpenGL renderer string (GL_RENDERER) names a software rasteriser, or is empty.
bool isSoftwareRasteriser(std::string_view glRenderer);
/// The renderer to keep: `glRenderer` is what the accelerated renderer reported (none: it was
/// not tried, or did not run on OpenGL).
RendererKind chooseRenderer(RendererSetting setting, bool gpuPresent,
                            std::optional<std::string_view> glRenderer);

/// Makes the window's renderer (render targets supported) as chosen above; null (logged)
/// when none can be made.
SDL_Renderer* createWindowRenderer(SDL_Window* window);

}  // namespace tivrel::ui
