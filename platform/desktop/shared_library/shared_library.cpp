/*
 * Wraps dlopen and turns a failed load into a reason text.
 */
#include "platform/desktop/shared_library/shared_library.h"

namespace tivrel::desktop {

std::optional<SharedLibrary> SharedLibrary::open(const std::string& fileName, std::string& whyNot) {
  // RTLD_NOW resolves functions at once, so unresolved ones fail here, not mid-call.
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    whyNot = error ? error : "cannot load " + fileName;
    return std::nullopt;
  }
  return SharedLibrary(handle);
}

}  // namespace tivrel::desktop
