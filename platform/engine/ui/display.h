#pragma once
// The UI's frame stages for the engine: reads input, lays out and draws the object tree, into
// a resizable window or headless into an offscreen surface, and offers the last frame to
// capture::. The app's main and the automation driver make one and give it to
// Engine::setFrameStages. A frame in which nothing changed is not drawn again.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/input.h"
#include "platform/engine/ui/render_target.h"
#include "platform/engine/ui/renderer.h"

namespace tivrel::ui {

class Display : public FrameStages {
 public:
  /// How to open a display.
  struct Options {
    int width = 1080;  ///< screen pixels
    int height = 2340;
    bool headless = true;  ///< offscreen surface instead of a window
    std::string title = "tivrel";
  };

  /// Opens a display (the screen takes its size); null (logged) when SDL cannot.
  static std::unique_ptr<Display> open(const Options& options);
  /// Reads a screen size written "WxH" (the --size option); none unless both are 1..16384.
  static std::optional<std::pair<int, int>> parseSize(const std::string& text);
  ~Display() override;

  /// Lays out what changed, then handles window events, pointer clicks, keys and typed
  /// text (injected ones too).
  void input(Engine& engine) override;
  /// The layout pass, when something changed since the last one.
  void layout(Engine& engine) override;
  /// Draws the frame, when something changed since it was last drawn.
  void render(Engine& engine) override;

  /// Queues a click at a world point (screen pixels, y up from the bottom-left).
  void injectClick(float x, float y);
  /// Queues typed text (UTF-8).
  void injectText(std::string utf8);
  /// Queues a key press.
  void injectKey(input::Key key);
  /// Gives a window's screen a new size in pixels, shown fitted and centred in `area` of the
  /// window's output (all of it when none): the scene is laid out again for the new size and
  /// drawn, its objects and state untouched. False (logged, the old size kept) when the frame
  /// cannot be resized, and always headless.
  bool resizeScreen(int width, int height, std::optional<RenderTarget::Box> area = std::nullopt);
  /// Frames actually drawn so far.
  long long framesDrawn() const { return framesDrawn_; }
  /// Draw the next frame even if nothing changed.
  void invalidate() { forceDraw_ = true; }
  /// True when frames go to a window.
  bool windowed() const { return target_->windowed(); }
  /// The renderer (its caches).
  const Renderer& renderer() const { return *renderer_; }

 private:
  struct Event {
    enum class Kind { Click, Text, Key } kind;
    float x = 0, y = 0;
    std::string text;
    input::Key key = input::Key::Return;
  };
  explicit Display(std::unique_ptr<RenderTarget> target);
  void pollSdl(Engine& engine);

  std::unique_ptr<RenderTarget> target_;
  std::unique_ptr<Renderer> renderer_;
  std::vector<Event> pending_;
  // What a layout or a drawing was made of: the engine's tree at its change count, and the
  // in-memory images; a frame with the same skips the work.
  struct Stamp {
    const Engine* engine = nullptr;
    std::uint64_t sceneChanges = 0;
    std::uint64_t images = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp stampOf(const Engine& engine);

  std::optional<Stamp> laidOutAt_;
  unsigned long long screenRevision_ = 0;
  std::optional<Stamp> drawnAt_;
  bool forceDraw_ = true;
  long long framesDrawn_ = 0;
};

}  // namespace tivrel::ui
