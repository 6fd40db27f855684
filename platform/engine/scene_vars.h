#pragma once
// Variables of scene data: theme variables and repeat counters, substituted into string
// values as "$name" or "${name}" ("$$" is a literal "$").
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tivrel::scene {

class Vars {
 public:
  /// Adds (or shadows) a variable.
  void set(std::string name, std::string value) {
    values_.emplace_back(std::move(name), std::move(value));
  }
  /// The text with every variable replaced; none (with the unknown name in missing) when a
  /// variable is not defined.
  std::optional<std::string> expand(std::string_view text, std::string& missing) const;

 private:
  const std::string* find(std::string_view name) const;
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace tivrel::scene
