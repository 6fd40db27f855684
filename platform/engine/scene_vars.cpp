/*
 * Replaces variables in a text in one pass from left to right, taking the values from a list that
 * is searched newest first; inserted values are not expanded again.
 */
#include "platform/engine/scene_vars.h"

#include <cctype>

namespace tivrel::scene {

namespace {
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
}  // namespace

const std::string* Vars::find(std::string_view name) const {
  // Backwards, so that a variable set later shadows an earlier one of the same name.
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->first == name) return &it->second;
  return nullptr;
}

std::optional<std::string> Vars::expand(std::string_view text, std::string& missing) const {
  if (text.find('$') == std::string_view::npos) return std::string(text);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '$') {
      out += text[i];
      continue;
    }
    std::string_view name;
    if (i + 1 < text.size() && text[i + 1] == '$') {
      out += '$';
      ++i;
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '{') {
      size_t close = text.find('}', i + 2);
      if (close == std::string_view::npos) {
        missing = std::string(text.substr(i));
        return std::nullopt;
      }
      name = text.substr(i + 2, close - i - 2);
      i = close;
    } else {
      // The bare form takes the longest run of name characters: "$i_bg" asks for "i_bg", while
      // "${i}_bg" asks for "i".
      size_t end = i + 1;
      while (end < text.size() && isNameChar(text[end])) ++end;
      name = text.substr(i + 1, end - i - 1);
      // Stops on the last character of the name, since the loop adds one.
      i = end - 1;
    }
    const std::string* value = find(name);
    if (!value) {
      missing = std::string(name);
      return std::nullopt;
    }
    out += *value;
  }
  return out;
}

}  // namespace tivrel::scene
