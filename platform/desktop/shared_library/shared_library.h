#pragma once
// A shared library opened at run time (dlopen) for the few functions a part needs, so that
// libraries most runs never use are not loaded with the program.
#include <dlfcn.h>

#include <optional>
#include <string>

namespace tivrel::desktop {

class SharedLibrary {
 public:
  /// Opens the library by file name ("libnotify.so.4"); none, with the loader's reason in
  /// whyNot, when it cannot be loaded. The library stays loaded for the rest of the run.
  static std::optional<SharedLibrary> open(const std::string& fileName, std::string& whyNot);

  /// Sets target to the function of that name; false (target null) when it is missing. The
  /// library's own dependencies are searched too.
  template <typename Function>
  bool bind(const char* name, Function& target) const {
    target = reinterpret_cast<Function>(dlsym(handle_, name));
    return target != nullptr;
  }

 private:
  explicit SharedLibrary(void* handle) : handle_(handle) {}
  void* handle_;
};

/// A set of functions (a struct of pointers) bound from one library on first use.
template <typename Functions>
class LoadedFunctions {
 public:
  /// Fills every function of the set from the library; false when one is missing.
  using BindAll = bool (*)(const SharedLibrary& library, Functions& functions);

  /// Opens fileName and binds the set at once (construct it as a function's static).
  LoadedFunctions(const char* fileName, BindAll bindAll) {
    const auto library = SharedLibrary::open(fileName, whyNot_);
    if (!library) return;
    Functions bound{};
    if (bindAll(*library, bound)) {
      functions_ = bound;
    } else {
      whyNot_ = std::string(fileName) + " lacks a function the game uses";
    }
  }
  /// The set; null, with the reason in whyNot, when the library or a function is missing.
  const Functions* get(std::string& whyNot) const {
    whyNot = whyNot_;
    return functions_ ? &*functions_ : nullptr;
  }

 private:
  std::optional<Functions> functions_;
  std::string whyNot_;
};

}  // namespace tivrel::desktop
