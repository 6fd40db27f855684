/*
 * Checks the list helper that rotates a vector left by a shift index and then cuts a number of
 * items off its end, working in place through a pointer. Bad input ends in one of three ways: an
 * invalid_argument with a fixed message, an out_of_range for a negative index, or a line on
 * standard output with the list left as it was. The tests build their lists as runs of consecutive
 * numbers, so each value shows the position it came from.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "Scripts/GameHandler.h"

namespace tivrel {
namespace {

// The line break belongs to the expected text, because the captured output is compared whole.
const std::string cannotShiftLine =
    "Cannot shift and trim as specified with the current list size.\n";

// The numbers from `first` up to, not including, `last`.
std::vector<int> numbers(int first, int last) {
  // `first` must not exceed `last`: a negative difference would turn into a huge unsigned size.
  std::vector<int> list(static_cast<std::size_t>(last - first));
  std::iota(list.begin(), list.end(), first);
  return list;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ShiftAndTrimListTest, RotatesLeftAndDropsTheTail) {
  struct Case {
    int size, shiftIndex, remove;
    std::vector<int> expected;
  };
  // With size 30, shift 5 and removal 3, the rotation gives 5..29 followed by 0..4, and cutting
  // three leaves 5..29, 0, 1. When shift and removal are equal, exactly the items rotated to the
  // back are cut, so the call simply drops the front.
  const Case cases[] = {
      {30, 10, 10, numbers(10, 30)},
      {25, 10, 10, numbers(10, 25)},
      {30, 5, 3, joined(numbers(5, 30), numbers(0, 2))},
      {30, 0, 0, numbers(0, 30)},
      {1, 0, 0, numbers(0, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.size << " shifted with (" << c.shiftIndex << ", " << c.remove << ")");
    std::vector<int> list = numbers(0, c.size);
    // Taken before the call so that the buffer address can be compared afterwards. Building a
    // second vector and moving it in would give the right values but fail that check.
    const int* storage = list.data();
    ::testing::internal::CaptureStdout();
    GameHandler::ShiftAndTrimList(&list, c.shiftIndex, c.remove);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(list, c.expected);
    EXPECT_EQ(list.data(), storage) << "the list object must be reused";
  }
}

TEST(ShiftAndTrimListTest, WorksOnTriesText) {
  std::vector<std::string> tries(30);
  for (std::size_t i = 0; i < tries.size(); ++i) tries[i] = "ל" + std::to_string(i);
  const std::vector<std::string> kept(tries.begin() + 10, tries.end());
  // Six rows of five tries lose their first two rows and the rest move up.
  GameHandler::ShiftAndTrimList(&tries, 10, 10);
  EXPECT_EQ(tries, kept);
}

TEST(ShiftAndTrimListTest, TooLargeARemovalWritesALineAndKeepsTheList) {
  struct Case {
    int size, shiftIndex, remove;
  };
  // The items left after the removal must outnumber the shift index. 20 - 10 leaves 10, which is
  // not more than 10, so even equality is refused. The row with -5 shows that this test comes
  // before the index is used: 30 - 40 is -10, so it prints the line and does not throw.
  const Case cases[] = {{20, 10, 10}, {30, 29, 1}, {30, 0, 30}, {30, -5, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.size << " shifted with (" << c.shiftIndex << ", " << c.remove << ")");
    std::vector<int> list = numbers(0, c.size);
    ::testing::internal::CaptureStdout();
    GameHandler::ShiftAndTrimList(&list, c.shiftIndex, c.remove);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), cannotShiftLine);
    EXPECT_EQ(list, numbers(0, c.size));
  }
}

TEST(ShiftAndTrimListTest, InvalidArgumentsRaiseTheFixedMessage) {
  struct Case {
    const char* name;
    int size, shiftIndex, remove;
  };
  // A shift index equal to the size would also fail the size test, yet it must throw, so arguments
  // are checked first.
  const Case cases[] = {{"empty list", 0, 0, 0},
                        {"shift index equal to the size", 30, 30, 0},
                        {"shift index beyond the size", 30, 31, 0},
                        {"negative removal", 30, 0, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> list = numbers(0, c.size);
    // A try block is used because the message text matters as well as the type. An exception of
    // another type escapes and fails the test.
    try {
      GameHandler::ShiftAndTrimList(&list, c.shiftIndex, c.remove);
      ADD_FAILURE() << "no error raised";
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), "Invalid list or parameters.");
    }
    EXPECT_EQ(list, numbers(0, c.size));
  }
}

TEST(ShiftAndTrimListTest, NoListRaisesTheFixedMessage) {
  // nullptr says nothing about the element type, so it has to be spelled out.
  EXPECT_THROW(GameHandler::ShiftAndTrimList<int>(nullptr, 0, 0), std::invalid_argument);
}

TEST(ShiftAndTrimListTest, NegativeShiftIndexIsOutOfRange) {
  std::vector<int> list = numbers(0, 30);
  // With no removal, 30 items outnumber -1, so the call passes the size test and fails only when
  // the index is used.
  EXPECT_THROW(GameHandler::ShiftAndTrimList(&list, -1, 0), std::out_of_range);
  EXPECT_EQ(list, numbers(0, 30));
}

}  // namespace
}  // namespace tivrel
