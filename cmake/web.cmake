# The browser build, configured by tools/build-web.sh through emcmake: the engine, the game and
# platform/web, linked to static wasm builds of SDL2 and its libraries (CMAKE_PREFIX_PATH).
# No worker threads (they would need the page isolated, which blocks cross-origin scripts): the
# main thread never blocks and slow work goes through the browser's own asynchronous calls.

# C++ exceptions as WebAssembly's own (smaller and faster than the JavaScript emulation), and
# tail calls, which coroutines' symmetric transfer needs.
add_compile_options(-fwasm-exceptions -mtail-call)
add_link_options(-fwasm-exceptions -mtail-call)
# Sized for the download: the game's code optimised as one whole at link time, the optimiser's
# smallest code there (binaryen's passes too, run again until they gain nothing more), and
# emscripten's small allocator in place of dlmalloc.
add_compile_options(-flto)
add_link_options(-flto -Oz -sBINARYEN_EXTRA_PASSES=--converge -sMALLOC=emmalloc)
# The web compiler's standard library has only <experimental/coroutine>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/platform/web/compat)

find_package(SDL2 REQUIRED CONFIG)
foreach(library SDL2_ttf SDL2_image)
  find_package(${library} REQUIRED CONFIG)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} INTERFACE IMPORTED)
    target_link_libraries(${library}::${library} INTERFACE ${library}::${library}-static)
  endif()
endforeach()
# nlohmann-json is headers only; the build script puts them in the prefix.
find_path(TIVREL_JSON_INCLUDE nlohmann/json.hpp REQUIRED)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${TIVREL_JSON_INCLUDE})
add_library(Threads::Threads INTERFACE IMPORTED)

add_subdirectory(platform/core)
add_subdirectory(platform/engine)
add_subdirectory(platform/cloud)
add_subdirectory(platform/web)
add_subdirectory(Scripts)
add_subdirectory(app/driver)
add_subdirectory(platform/web/app)
