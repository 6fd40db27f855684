// Frame cost of a headless game-like screen of about 300 objects: a column with top buttons,
// a 6 x 5 board in a grid and a three-row keyboard, every cell and key an image with a label.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/engine_core.h"
#include "platform/engine/ui/display.h"
#include "platform/ui.h"

namespace tivrel {
namespace {

// Builds one screen and times three kinds of frame on it: nothing changed, everything marked as
// changed, and one label given new text. The benchmarks share a single Screen, made on first use,
// so its building and first frame fall outside their timed loops. Screen sets up the engine and an
// offscreen display, then builds the object tree through make and labelled.
class Screen {
 public:
  Screen() {
    // SDL reads this variable when its video part starts, so it has to be set before the display
    // opens; the 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine_ = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    display_ = ui::Display::open({});
    engine_->setFrameStages(display_.get());
    build();
    engine_->step();
  }

  /// Number of objects in the tree.
  int objects() const { return count_; }
  Engine& engine() { return *engine_; }
  ui::Display& display() { return *display_; }
  Label* firstCellLabel() const { return firstCell_; }

 private:
  // Every object of the tree is made here, hidden ones included, so count_ comes to 297: the root,
  // 9 for the top buttons, 61 for the board, 58 for the keyboard and 168 for the popups.
  Object* make(const char* name, Object* parent, float w, float h) {
    Object* o = engine_->createObject(name, parent);
    o->rect().setSizeDelta({w, h});
    ++count_;
    return o;
  }

  Label* labelled(Object* parent, const char* text, float w, float h, Color fill) {
    Object* o = make("Key", parent, w, h);
    o->addComponent<Image>()->setColor(fill);
    // The text has no size of its own: anchors at opposite corners and a zero size delta stretch
    // it over the image object, whatever size a layout gives that.
    Object* t = make("Text", o, 0, 0);
    t->rect().setAnchorMin({0, 0});
    t->rect().setAnchorMax({1, 1});
    auto* label = t->addComponent<Label>();
    label->setText(text);
    label->setFontSize(h * 0.5f);
    label->setBold(true);
    label->setDirection(TextDirection::RightToLeft);
    return label;
  }

  void build() {
    Object* root = make("Light", nullptr, 0, 0);
    root->rect().setAnchorMin({0, 0});
    root->rect().setAnchorMax({1, 1});
    root->addComponent<Image>()->setColor({1, 1, 1, 1});
    auto* column = root->addComponent<VerticalLayout>();
    column->setPadding({48, 48, 48, 48});
    column->setSpacing(16);
    column->setControlChildWidth(true);
    column->setForceExpandHeight(false);

    Object* top = make("TopButtons", root, 0, 160);
    top->addComponent<HorizontalLayout>()->setSpacing(16);
    for (int i = 0; i < 4; ++i) labelled(top, "i", 160, 160, {0.8f, 0.8f, 0.8f, 1});

    Object* board = make("Tries", root, 0, 1100);
    auto* grid = board->addComponent<GridLayout>();
    // Thirty cells in five columns make six rows, 6 x 170 + 5 x 12 = 1080 high, which fits the
    // board's 1100.
    grid->setCellSize({170, 170});
    grid->setSpacing({12, 12});
    grid->setColumns(5);
    grid->setStartCorner(ui::GridCorner::UpperRight);
    grid->setChildAlignment(ChildAlignment::UpperCenter);
    const char* letters[] = {"א", "ב", "ג", "ד", "ה"};
    for (int i = 0; i < 30; ++i) {
      Label* cell = labelled(board, letters[i % 5], 170, 170, {0.19f, 0.72f, 0, 1});
      if (i == 0) firstCell_ = cell;
    }

    Object* keyboard = make("Keyboard", root, 0, 600);
    auto* rows = keyboard->addComponent<VerticalLayout>();
    rows->setSpacing(12);
    rows->setControlChildWidth(true);
    rows->setControlChildHeight(true);
    const char* keys = "קראטוןםפשדגכעיחלךףזסבהנמצתץ";
    const std::string all(keys);
    int key = 0;
    for (int r = 0; r < 3; ++r) {
      Object* row = make("Row", keyboard, 0, 0);
      auto* h = row->addComponent<HorizontalLayout>();
      h->setSpacing(8);
      h->setControlChildWidth(true);
      h->setControlChildHeight(true);
      // Each of the 27 letters takes two bytes in UTF-8, so a letter starts at byte key * 2 and
      // the second row begins at byte 18. key runs on across the rows; a character of another byte
      // length would break the slicing.
      for (int k = 0; k < 9 && key * 2 < static_cast<int>(all.size()); ++k, ++key) {
        labelled(row, all.substr(key * 2, 2).c_str(), 0, 0, {0.83f, 0.84f, 0.85f, 1});
      }
    }
    // Popups kept hidden, as the game screens carry them.
    for (int p = 0; p < 8; ++p) {
      Object* popup = make("Popup", root, 900, 900);
      popup->setActive(false);
      for (int i = 0; i < 10; ++i) labelled(popup, "טקסט", 400, 80, {1, 1, 1, 1});
    }
  }

  std::unique_ptr<Engine> engine_;
  std::unique_ptr<ui::Display> display_;
  Label* firstCell_ = nullptr;
  int count_ = 0;
};

Screen& screenOnce() {
  static Screen s;
  return s;
}

void IdleFrame(benchmark::State& state) {
  Screen& s = screenOnce();
  for (auto _ : state) s.engine().step();
  state.counters["objects"] = s.objects();
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

void FullRedraw(benchmark::State& state) {
  Screen& s = screenOnce();
  for (auto _ : state) {
    s.engine().markSceneChanged();  // layout and draw everything again; text textures stay cached
    s.engine().step();
  }
  state.counters["objects"] = s.objects();
}
BENCHMARK(FullRedraw)->Unit(benchmark::kMicrosecond);

void RedrawWithNewText(benchmark::State& state) {
  Screen& s = screenOnce();
  const char* texts[] = {"א", "ב"};
  int i = 0;
  for (auto _ : state) {
    // Two letters in turn, so that no iteration sets the same text as the one before it.
    s.firstCellLabel()->setText(texts[i++ % 2]);
    s.engine().step();
  }
}
BENCHMARK(RedrawWithNewText)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tivrel
