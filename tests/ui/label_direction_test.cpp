// Right-to-left labels, checked on the rendered pixels: the glyph drawn at each end of a
// label must be the one the direction puts there, with no reordering of digit or Latin runs.
#include <algorithm>
#include <cstdlib>

#include "tests/ui/ui_fixture.h"

namespace tivrel::test {
namespace {

// Draws short black labels on a white canvas and judges text direction from the darkness of each
// pixel column instead of from what the label reports. A test adds rows with addRow, calls frame()
// to lay them out and draw them, then reads each row back with columns. The profiles are cut at
// the first or last inked column, so glyphs can be compared wherever centring put them. Rows share
// the canvas, so each case removes its objects before the next one draws in the same place.
constexpr int kRowHeight = 200;
constexpr int kLeft = 40;
constexpr int kWidth = 1000;

class LabelDirectionTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Object* root = canvasRoot();
    // The white background makes an undrawn pixel count as zero ink, which the trimming helpers
    // rely on.
    root->addComponent<Image>()->setColor({1, 1, 1, 1});
    root_ = root;
  }

  // Draws the text in row `row` and returns the darkness of each pixel column, from the first
  // inked column (or, from the right, the last).
  Label* addRow(int row, const std::string& text, TextDirection direction) {
    Object* o = box("Text", root_, kLeft, float(row * kRowHeight), kWidth, kRowHeight);
    auto* label = o->addComponent<Label>();
    label->setText(text);
    label->setFontSize(120);
    label->setColor({0, 0, 0, 1});
    label->setAlignment(TextAlign::MiddleCenter);
    label->setDirection(direction);
    return label;
  }

  std::vector<int> columns(int row) {
    const RgbImage image = grab(kLeft, row * kRowHeight, kWidth, kRowHeight);
    std::vector<int> ink(image.width, 0);
    // Sums over the height, so each entry is the total darkness of one column: 0 for white, up to
    // 255 for each black pixel.
    for (int x = 0; x < image.width; ++x)
      for (int y = 0; y < image.height; ++y) ink[x] += 255 - pixelAt(image, x, y).r;
    return ink;
  }

  // With no ink the search stops at the end and the result is empty, which inkWidth then reports
  // as 0.
  static std::vector<int> fromFirstInk(std::vector<int> ink) {
    auto first = std::find_if(ink.begin(), ink.end(), [](int v) { return v > 0; });
    return {first, ink.end()};
  }

  // The result is mirrored: index 0 is the rightmost inked column. Compare it only with another
  // profile from this function.
  static std::vector<int> fromLastInk(std::vector<int> ink) {
    std::reverse(ink.begin(), ink.end());
    return fromFirstInk(ink);
  }

  // How unlike the first n columns of two profiles are.
  static long distance(const std::vector<int>& a, const std::vector<int>& b, size_t n) {
    long d = 0;
    for (size_t i = 0; i < n; ++i) {
      // Columns past the end of the shorter profile count as blank, so a difference in width adds
      // to the distance.
      d += std::abs((i < a.size() ? a[i] : 0) - (i < b.size() ? b[i] : 0));
    }
    return d;
  }

  static size_t inkWidth(const std::vector<int>& ink) {
    const auto trimmed = fromLastInk(fromFirstInk(ink));
    return trimmed.size();
  }

  Object* root_ = nullptr;
};

struct DirectionCase {
  const char* text;
  TextDirection direction;
  const char* leftGlyph;   // drawn at the left end
  const char* rightGlyph;  // drawn at the right end
};

TEST_F(LabelDirectionTest, EachEndShowsTheGlyphTheDirectionPutsThere) {
  const DirectionCase cases[] = {
      {"אב", TextDirection::RightToLeft, "ב", "א"},
      {"אב", TextDirection::LeftToRight, "א", "ב"},
      {"01-2", TextDirection::RightToLeft, "2", "0"},
      {"01-2", TextDirection::LeftToRight, "0", "2"},
      {"AB", TextDirection::RightToLeft, "B", "A"},
  };
  for (const DirectionCase& c : cases) {
    SCOPED_TRACE(c.text);
    addRow(0, c.text, c.direction);
    addRow(1, c.leftGlyph, c.direction);
    addRow(2, c.rightGlyph, c.direction);
    frame();
    const std::vector<int> text = columns(0), left = columns(1), right = columns(2);
    ASSERT_GT(inkWidth(left), 10u);
    ASSERT_GT(inkWidth(right), 10u);
    // Rules out a label that drew only one of its glyphs, which could still match at one end.
    ASSERT_GT(inkWidth(text), inkWidth(left) + inkWidth(right));

    // The wider glyph sets the range, so both comparisons at an end cover the whole of either
    // glyph.
    const size_t nLeft = std::max(inkWidth(left), inkWidth(right));
    EXPECT_LT(distance(fromFirstInk(text), fromFirstInk(left), nLeft),
              distance(fromFirstInk(text), fromFirstInk(right), nLeft));
    EXPECT_LT(distance(fromLastInk(text), fromLastInk(right), nLeft),
              distance(fromLastInk(text), fromLastInk(left), nLeft));
    // Goes from the last child to the first, so the indexes still to be visited stay valid as the
    // list shrinks.
    for (size_t i = root_->childCount(); i > 0; --i) engine_->destroyNow(root_->child(i - 1));
  }
}

TEST_F(LabelDirectionTest, TypedDigitsCanReadLeftToRightInsideRightToLeftText) {
  struct Case {
    const char* typed;
    const char* drawnAs;  // the same pixels without the option
  };
  // Each digit run is turned on its own: in the second case the lone 1 stays and 234 matches 432
  // drawn without the option. The last case has no digits and must not change.
  for (const Case c : {Case{"דני12", "דני21"}, Case{"1א234", "1א432"}, Case{"אב", "אב"}}) {
    SCOPED_TRACE(c.typed);
    addRow(0, c.typed, TextDirection::RightToLeft)->setDigitsLeftToRight(true);
    addRow(1, c.drawnAs, TextDirection::RightToLeft);
    addRow(2, c.typed, TextDirection::RightToLeft);
    frame();
    EXPECT_EQ(columns(0), columns(1));
    // Where both strings are equal the option has nothing to turn, so rows 0 and 2 should match
    // and this check would fail.
    if (std::string(c.typed) != c.drawnAs) {
      EXPECT_NE(columns(0), columns(2));
    }
    for (size_t i = root_->childCount(); i > 0; --i) engine_->destroyNow(root_->child(i - 1));
  }
}

TEST_F(LabelDirectionTest, WrappedTextStaysWithinTheWidthOnSeveralLines) {
  const std::string text = "מילה לא במאגר מילה לא במאגר מילה לא במאגר";
  struct Case {
    bool wrap;
    bool severalLines;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    Object* o = box("Text", root_, 300, 600, 400, 1000);
    auto* label = o->addComponent<Label>();
    label->setText(text);
    label->setFontSize(60);
    label->setColor({0, 0, 0, 1});
    label->setDirection(TextDirection::RightToLeft);
    label->setWrap(c.wrap);
    frame();
    const RgbImage image = grab(0, 600, 1080, 1000);
    // The bounds start inside out, so the first dark pixel sets all four; bottom stays -1 if
    // nothing was drawn.
    int top = image.height, bottom = -1, left = image.width, right = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (pixelAt(image, x, y).r < 128) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(bottom, 0);
    // 120 is twice the font size, more than one line of ink should reach.
    EXPECT_EQ(bottom - top > 120, c.severalLines) << "ink height " << bottom - top;
    // The grab starts at x = 0, so image columns are screen columns and the box covers 300 to 699.
    // The unwrapped line must leave it on at least one side.
    EXPECT_EQ(left >= 300 && right < 700, c.wrap) << left << ".." << right;
    engine_->destroyNow(o);
  }
}

}  // namespace
}  // namespace tivrel::test
