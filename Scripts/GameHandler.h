#pragma once
// The game scene's controller. For now it holds the list operation with which a lost game
// makes room for two more tries.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace tivrel {

class GameHandler {
 public:
  /// Rotates `list` left by `shiftIndex` and drops its last `numberOfItemsToRemove` elements,
  /// in place. Throws std::invalid_argument for no list, a negative count or a `shiftIndex`
  /// not below the size, and std::out_of_range for a negative `shiftIndex`; when the two add up
  /// to the size or more it writes a line to standard output and leaves the list as it was.
  template <class T>
  static void ShiftAndTrimList(std::vector<T>* list, std::int32_t shiftIndex,
                               std::int32_t numberOfItemsToRemove) {
    if (list == nullptr || numberOfItemsToRemove < 0 ||
        static_cast<std::int64_t>(shiftIndex) >= static_cast<std::int64_t>(list->size())) {
      throw std::invalid_argument("Invalid list or parameters.");
    }
    const auto count = static_cast<std::int64_t>(list->size());
    if (static_cast<std::int64_t>(shiftIndex) + numberOfItemsToRemove >= count) {
      std::cout << "Cannot shift and trim as specified with the current list size." << std::endl;
      return;
    }
    if (shiftIndex < 0) {
      throw std::out_of_range("shiftIndex must not be negative.");
    }
    std::rotate(list->begin(), list->begin() + shiftIndex, list->end());
    list->resize(list->size() - static_cast<std::size_t>(numberOfItemsToRemove));
  }
};

}  // namespace tivrel
