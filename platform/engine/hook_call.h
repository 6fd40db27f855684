#pragma once
// Calls one lifecycle hook so that an exception in it is logged and ends only that call.
#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/log.h"

namespace tivrel::detail {

inline std::string hookName(Component& c, std::string_view hook) {
  std::string_view type = c.typeName();
  return (type.empty() ? std::string("component") : std::string(type)) + "." + std::string(hook) +
         " on \"" + c.object().path() + "\"";
}

template <class F>
void callHook(Component& c, std::string_view hook, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log::error("Exception in " + hookName(c, hook) + ": " + e.what());
  } catch (...) {
    log::error("Exception in " + hookName(c, hook));
  }
}

}  // namespace tivrel::detail
