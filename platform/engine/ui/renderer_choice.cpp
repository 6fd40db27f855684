/*
 * Decides which SDL renderer a window gets, and makes it. createWindowRenderer puts the question
 * to chooseRenderer twice: first without an OpenGL name, to see whether an accelerated renderer is
 * worth making, then with the name that renderer reports, to see whether to keep it. A rejected or
 * failed attempt ends in the software renderer. The choice itself depends on its arguments alone;
 * the environment, the device files and SDL are read by the helpers around it.
 */
#include "platform/engine/ui/renderer_choice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/log.h"

namespace tivrel::ui {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

std::string lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: tolower is undefined for a negative char.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return out;
}

// A render node, a primary node or the proprietary driver's control device.
bool gpuPresent() {
  // With an error code, a missing directory gives an empty loop instead of an exception. Where
  // neither path exists the answer is false, which under Auto means software.
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidiactl", ec)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 is a prefix test, so "renderD128" and "card0" both match.
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

RendererSetting settingFromEnvironment() {
  const char* value = std::getenv("TIVREL_RENDERER");
  // Unset and empty both mean Auto, with no warning.
  if (!value || !*value) return RendererSetting::Auto;
  if (auto setting = rendererSettingFromName(value)) return *setting;
  log::warning(std::string("[UI] TIVREL_RENDERER=") + value +
               " is not auto, accelerated or software; choosing by the machine");
  return RendererSetting::Auto;
}

// The GL_RENDERER string of an OpenGL renderer just made (its context is current); none for
// renderers on other interfaces.
std::optional<std::string> glRendererOf(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return std::nullopt;
  // Compares the first six characters, so "opengles2" passes as well as "opengl".
  if (std::strncmp(info.name, "opengl", 6) != 0) return std::nullopt;
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
  // A missing name gives an empty string, not none: isSoftwareRasteriser counts empty as software,
  // whereas none would keep the accelerated renderer.
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

SDL_Renderer* softwareRenderer(SDL_Window* window) {
  // The window's own framebuffer, not one drawn through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Target textures are requested because a window's frame is drawn into one before it is shown.
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
}

}  // namespace

std::optional<RendererSetting> rendererSettingFromName(std::string_view name) {
  const std::string n = lower(name);
  if (n == "auto") return RendererSetting::Auto;
  if (n == "accelerated") return RendererSetting::Accelerated;
  if (n == "software") return RendererSetting::Software;
  return std::nullopt;
}

bool isSoftwareRasteriser(std::string_view glRenderer) {
  const std::string n = lower(glRenderer);
  if (n.find_first_not_of(" \t") == std::string::npos) return true;
  constexpr std::array<std::string_view, 6> kSoftware = {"llvmpipe",    "softpipe",
                                                         "swrast",      "software rasterizer",
                                                         "swiftshader", "basic render driver"};
  // The text is searched in lower case, so entries in the table must be lower case too. "llvmpipe
  // (LLVM, 256 bits)" matches by its first word.
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](std::string_view s) { return n.find(s) != std::string::npos; });
}

RendererKind chooseRenderer(RendererSetting setting, bool gpu,
                            std::optional<std::string_view> glRenderer) {
  // A forced setting wins over both the GPU check and the reported name, so Accelerated keeps even
  // a software rasteriser.
  switch (setting) {
    case RendererSetting::Accelerated:
      return RendererKind::Accelerated;
    case RendererSetting::Software:
      return RendererKind::Software;
    case RendererSetting::Auto:
      break;
  }
  if (!gpu) return RendererKind::Software;
  // No name counts as acceptable, which is what lets the first call from createWindowRenderer go
  // ahead.
  return glRenderer && isSoftwareRasteriser(*glRenderer) ? RendererKind::Software
                                                         : RendererKind::Accelerated;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
  const RendererSetting setting = settingFromEnvironment();
  const bool gpu = gpuPresent();
  std::optional<std::string> gl;
  if (chooseRenderer(setting, gpu, std::nullopt) == RendererKind::Accelerated) {
    if (SDL_Renderer* accelerated = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE)) {
      gl = glRendererOf(accelerated);
      if (chooseRenderer(setting, gpu, gl) == RendererKind::Accelerated) {
        log::info("[UI] accelerated renderer" + (gl ? " on " + *gl : std::string()));
        return accelerated;
      }
      // Has to go before softwareRenderer runs, as SDL allows a window one renderer at a time. The
      // name in gl outlives it for the log below.
      SDL_DestroyRenderer(accelerated);
    } else {
      log::warning(std::string("[UI] no accelerated renderer: ") + SDL_GetError());
    }
  }
  log::info(std::string("[UI] software renderer") + (gl    ? " (OpenGL here is " + *gl + ")"
                                                     : gpu ? ""
                                                           : " (no GPU found)"));
  return softwareRenderer(window);
}

}  // namespace tivrel::ui
