/*
 * Drives one frame of the UI in stages: input lays out the tree and handles events, layout
 * refreshes rectangles, and render draws and publishes the frame for capture. SDL events and
 * injected ones share the pending_ queue, so both take the same path to the controls. Stamps of
 * the engine's change count and the image revision let layout and render skip work when nothing
 * has changed. What a stamp does not cover, such as an exposed window or a new screen size, has to
 * set forceDraw_ to get drawn.
 */
#include "platform/engine/ui/display.h"

#include <SDL.h>

#include <charconv>

#include "platform/engine/ui/frame_source.h"
#include "platform/engine/ui/layout.h"
#include "platform/engine/ui/screen.h"
#include "platform/engine/ui/sprite_store.h"

namespace tivrel::ui {
namespace {

// Only these keys are delivered as key presses; characters arrive separately through
// SDL_TEXTINPUT.
std::optional<input::Key> keyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return input::Key::Return;
    case SDLK_BACKSPACE:
      return input::Key::Backspace;
    case SDLK_ESCAPE:
      return input::Key::Escape;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<Display> Display::open(const Options& options) {
  std::unique_ptr<RenderTarget> target =
      options.headless ? RenderTarget::offscreen(options.width, options.height)
                       : RenderTarget::window(options.width, options.height, options.title);
  if (!target) return nullptr;
  screen::setSize(options.width, options.height);
  // SDL sends SDL_TEXTINPUT events only while text input is started.
  SDL_StartTextInput();
  return std::unique_ptr<Display>(new Display(std::move(target)));
}

std::optional<std::pair<int, int>> Display::parseSize(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  int w = 0, h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto [wEnd, wErr] = std::from_chars(begin, begin + x, w);
  const auto [hEnd, hErr] = std::from_chars(begin + x + 1, end, h);
  // Each number must fill its whole side of the x: "1080x2340" passes, while "1080x2340px" stops
  // before the end and "x2340" has no width to read. Negative numbers parse and are refused by the
  // range check below.
  if (wErr != std::errc() || hErr != std::errc() || wEnd != begin + x || hEnd != end) {
    return std::nullopt;
  }
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return std::nullopt;
  return std::make_pair(w, h);
}

// The renderer is built from the target, so target_ must stay declared before renderer_: members
// are initialised in that order and destroyed in reverse.
Display::Display(std::unique_ptr<RenderTarget> target)
    : target_(std::move(target)),
      renderer_(std::make_unique<Renderer>(target_->renderer(), target_->width(), target_->height(),
                                           target_->surface())) {}

// The registered reader holds a raw pointer to the target. It is dropped here, before the members
// are destroyed, so capture cannot call into a dead target.
Display::~Display() { clearFrameSource(); }

bool Display::resizeScreen(int width, int height, std::optional<RenderTarget::Box> area) {
  // Resizing comes first because it can fail; nothing else has been changed by then.
  if (!target_->resizeFrame(width, height)) return false;
  target_->setFrameArea(area);
  renderer_->setFrameSize(width, height);
  screen::setSize(width, height);
  // The drawing stamp does not include the screen size, so without this an unchanged scene would
  // not be redrawn.
  forceDraw_ = true;
  return true;
}

void Display::injectClick(float x, float y) { pending_.push_back({Event::Kind::Click, x, y}); }

void Display::injectText(std::string utf8) {
  pending_.push_back({Event::Kind::Text, 0, 0, std::move(utf8)});
}

void Display::injectKey(input::Key key) {
  Event e{Event::Kind::Key};
  e.key = key;
  pending_.push_back(e);
}

void Display::pollSdl(Engine& engine) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        engine.requestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          forceDraw_ = true;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          if (auto at = target_->windowToFrame(e.button.x, e.button.y)) {
            // Window positions count down from the top and world points up from the bottom: frame
            // row 100 of 2340 becomes y 2240.
            injectClick(at->first, target_->height() - at->second);
          }
        }
        break;
      case SDL_TEXTINPUT:
        injectText(e.text.text);
        break;
      case SDL_KEYDOWN:
        if (auto key = keyOf(e.key.keysym.sym)) injectKey(*key);
        break;
      default:
        break;
    }
  }
}

void Display::input(Engine& engine) {
  // Laid out before clicks are hit-tested and before new components start, so both see
  // the current rectangles (a scene loaded at the end of the last frame included).
  layout(engine);
  // Polled before the swap below, so SDL events are handled in this frame, after those injected
  // earlier.
  pollSdl(engine);
  // Handlers may inject more; those wait for the next frame.
  std::vector<Event> events;
  events.swap(pending_);
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::Kind::Click:
        clickAt(engine, e.x, e.y);
        break;
      case Event::Kind::Text:
        deliverText(e.text);
        break;
      case Event::Kind::Key:
        deliverKey(e.key);
        break;
    }
  }
}

Display::Stamp Display::stampOf(const Engine& engine) {
  return {&engine, engine.sceneChangeCount(), memoryImagesRevision()};
}

void Display::layout(Engine& engine) {
  // The screen's revision is compared on its own because a resize alone leaves the stamp as it
  // was.
  if (laidOutAt_ == stampOf(engine) && screenRevision_ == screen::revision()) return;
  layoutAll(engine);
  // Stamped after the pass, so changes made by the layout itself do not cause another one.
  laidOutAt_ = stampOf(engine);
  screenRevision_ = screen::revision();
}

void Display::render(Engine& engine) {
  if (!forceDraw_ && drawnAt_ == stampOf(engine)) return;
  target_->beginFrame();
  renderer_->draw(engine);
  target_->present();
  drawnAt_ = stampOf(engine);
  forceDraw_ = false;
  ++framesDrawn_;
  // The reader captures the target rather than this display, and stays valid until the destructor
  // clears it. It is registered again after each drawn frame, which keeps the published size
  // current.
  RenderTarget* target = target_.get();
  setFrameSource(target->width(), target->height(),
                 [target](int x, int yTop, int w, int h) { return target->read(x, yTop, w, h); });
}

}  // namespace tivrel::ui
