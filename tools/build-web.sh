#!/usr/bin/env bash
# Builds the browser version of the game into build-web/: tivrel.wasm, its loader tivrel.js,
# tivrel.data (the packed resources) and index.html.
#
# Installs what it needs through apt-get (emscripten and Debian's source packages of the
# libraries), builds those libraries once as static wasm libraries into a cache folder outside
# the repository, then builds the game. A second run reuses the cache.
#
#   tools/build-web.sh [--deps-only]
#
# Environment: TIVREL_WEB_CACHE  the cache folder (default $HOME/.cache/tivrel-web)
#              TIVREL_WEB_OUT    where the game goes (default build-web in the repository);
#                                everything in it is served, so the build's own work goes to
#                                TIVREL_WEB_WORK (default build-web-work beside it)
#              JOBS              parallel build jobs (default 4)
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
cache=${TIVREL_WEB_CACHE:-$HOME/.cache/tivrel-web}
out=${TIVREL_WEB_OUT:-$repo/build-web}
work=${TIVREL_WEB_WORK:-$out-work}
jobs=${JOBS:-4}
deps_only=0
[[ ${1:-} == --deps-only ]] && deps_only=1

sudo=
[[ $(id -u) == 0 ]] || sudo=sudo

say() { printf 'build-web: %s\n' "$*"; }

# Debian 12's source packages with the upstream versions this build was made with. They are
# taken from the release itself (bookworm, with its point-release fixes), not the security
# archive, which lacks some of their source files.
sources=(
  "zlib 1.2.13"
  "libpng1.6 1.6.39"
  "freetype 2.12.1"
  "harfbuzz 6.0.0"
  "libsdl2 2.26.5"
  "libsdl2-ttf 2.20.1"
  "libsdl2-image 2.6.3"
)

install_tools() {
  local missing=()
  command -v emcc >/dev/null || missing+=(emscripten)
  command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
  command -v cmake >/dev/null || missing+=(cmake)
  command -v ninja >/dev/null || missing+=(ninja-build)
  command -v node >/dev/null || missing+=(nodejs)
  /usr/bin/python3 -c "import fontTools.subset" 2>/dev/null || missing+=(python3-fonttools)
  [[ -f /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]] || missing+=(fonts-dejavu-core)
  if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq "${missing[@]}"
  fi
}

# A deb-src entry for the release, so apt-get source can fetch the libraries' sources.
add_source_entry() {
  local list=/etc/apt/sources.list.d/tivrel-bookworm-src.sources
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ &&
     ! grep -qs '^deb-src .* bookworm ' /etc/apt/sources.list; then
    say "adding a deb-src entry for bookworm"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
      $sudo tee "$list" >/dev/null
    $sudo apt-get update -qq
  fi
}

# The unpacked source folder of one package (fetched once), checked to be the upstream version
# this build expects.
fetch_source() {
  local package=$1 version=$2
  local folder="$cache/src/$package-$version"
  if [[ ! -f $folder/.unpacked ]]; then
    rm -rf "$folder" "$cache/src/get-$package"
    mkdir -p "$cache/src/get-$package"
    (cd "$cache/src/get-$package" && apt-get source -qq --download-only "$package/bookworm" >&2)
    local dsc
    dsc=$(ls "$cache/src/get-$package"/*.dsc)
    local found
    found=$(sed -n 's/^Version: \(.*:\)\{0,1\}//p' "$dsc")
    if [[ $found != "$version"* ]]; then
      say "$package is $found in bookworm, this build expects $version"
      exit 1
    fi
    dpkg-source --no-check -x "$dsc" "$folder" >&2
    rm -rf "$cache/src/get-$package"
    touch "$folder/.unpacked"
  fi
  printf '%s\n' "$folder"
}

export NODE_PATH=/usr/share/nodejs
prefix="$cache/prefix"

# A library's build settings, as a short digest: its options and the files of tools/web that
# configure it (the repository's own folder left out, so every clone shares the cache). A
# library is built again when they change.
settings_of() {
  local package=$1
  shift
  { printf '%s\n' "${@//"$repo"/.}"; cat "$repo"/tools/web/"$package"-*.h 2>/dev/null || true; } |
    sha256sum | cut -c1-12
}

# Configures, builds and installs one CMake project into the prefix (once per version and
# settings).
build_library() {
  local package=$1 version=$2
  shift 2
  local stamp="$prefix/.built-$package-$version-$(settings_of "$package" "$@")"
  [[ -f $stamp ]] && return 0
  local folder
  folder=$(fetch_source "$package" "$version")
  say "building $package $version"
  local build="$cache/build/$package"
  rm -rf "$build"
  emcmake cmake -S "$folder" -B "$build" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$build.log" 2>&1 ||
    { tail -40 "$build.log"; exit 1; }
  cmake --build "$build" -j "$jobs" >>"$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -40 "$build.log"; exit 1; }
  touch "$stamp"
}

# zlib's own configure script: its CMake project names Windows files that Debian's source lacks.
build_zlib() {
  local version=$1
  local stamp="$prefix/.built-zlib-$version"
  [[ -f $stamp ]] && return 0
  local folder
  folder=$(fetch_source zlib "$version")
  say "building zlib $version"
  local build="$cache/build/zlib"
  rm -rf "$build"
  cp -r "$folder" "$build"
  (cd "$build" && CFLAGS=-Os emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install) >"$build.log" 2>&1 ||
    { tail -40 "$build.log"; exit 1; }
  touch "$stamp"
}

version_of() {
  local entry
  for entry in "${sources[@]}"; do
    [[ ${entry%% *} == "$1" ]] && { printf '%s\n' "${entry#* }"; return; }
  done
}

build_dependencies() {
  mkdir -p "$cache/src" "$cache/build" "$prefix"
  local started=$SECONDS
  build_zlib "$(version_of zlib)"
  build_library libpng1.6 "$(version_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -DZLIB_ROOT="$prefix" -DZLIB_USE_STATIC_LIBS=ON
  # FreeType with only the modules and options that our fonts reach (tools/web/freetype-*.h).
  build_library freetype "$(version_of freetype)" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix" \
    "-DCMAKE_C_FLAGS=-I$repo/tools/web -include $repo/tools/web/freetype-config.h"
  # HarfBuzz's smallest configuration: OpenType shaping of TrueType fonts through FreeType,
  # without the AAT, CFF, colour, variation, drawing, subsetting and debugging parts. Its
  # small helpers inlined even at -Os (emcc turns that off), or every one of them keeps the
  # name of its caller as a string in the download.
  build_library harfbuzz "$(version_of harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_BUILD_TESTS=OFF "-DCMAKE_CXX_FLAGS=-DHB_TINY -finline-functions"
  # SDL2 without the subsystems a page never uses (joystick, haptic, sensors, power, locale,
  # URLs, the dummy and offscreen video drivers, the disk audio driver), nor YUV textures,
  # run-length encoded surfaces and the software renderer (the page draws through WebGL; only
  # the desktop's headless display renders in software); with its own text conversions
  # (UTF-8, UTF-16, UTF-32, ASCII, Latin-1), not the C library's iconv and its tables of
  # East Asian encodings.
  build_library libsdl2 "$(version_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
    -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_SYSTEM_ICONV=OFF "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_VIDEO_RENDER_SW=0"
  build_library libsdl2-ttf "$(version_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  build_library libsdl2-image "$(version_of libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF \
    -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
    -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DSDL2_DIR="$prefix/lib/cmake/SDL2"
  say "libraries ready in $prefix ($((SECONDS - started)) s)"
}

# nlohmann-json is headers only: the desktop's copy serves.
json_headers() {
  if [[ ! -f $prefix/include/nlohmann/json.hpp ]]; then
    [[ -f /usr/include/nlohmann/json.hpp ]] || $sudo apt-get install -y -qq nlohmann-json3-dev
    cp -r /usr/include/nlohmann "$prefix/include/"
  fi
}

# The resources the game reads, as installed on the desktop, with the scenes' JSON without its
# layout whitespace and the fonts subset to the letters the game can show: ASCII (a physical
# keyboard types it), the Hebrew letters, points and punctuation (a player's name is Hebrew
# letters and digits), and every other letter in the scenes, words and game code.
stage_resources() {
  local stage=$1
  rm -rf "$stage"
  mkdir -p "$stage"
  cp -r "$repo/resources" "$stage/resources"
  find "$stage/resources" \( -name README.md -o -name manifest.txt \) -delete
  local scene
  for scene in "$stage"/resources/Scenes/*.json; do
    python3 -c 'import json, sys
with open(sys.argv[1], encoding="utf-8") as f: scene = json.load(f)
with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(scene, f, ensure_ascii=False, separators=(",", ":"))' "$scene"
  done
  local letters="$stage/letters.txt"
  cat "$repo"/resources/Scenes/*.json "$repo"/resources/Words/* "$repo"/Scripts/*.cpp \
    "$repo"/Scripts/*.h >"$letters"
  local font
  for font in DejaVuSans DejaVuSans-Bold; do
    local file=/usr/share/fonts/truetype/dejavu/$font.ttf
    if /usr/bin/python3 -c "import fontTools.subset" 2>/dev/null; then
      /usr/bin/python3 -m fontTools.subset "$file" --output-file="$stage/resources/Fonts/$font.ttf" \
        --text-file="$letters" --unicodes="U+0020-007E,U+05B0-05F4,U+2010-2027,U+20AA" \
        --layout-features='*' --drop-tables+=MATH --no-hinting --desubroutinize
    else
      say "no font subsetting tool (python3-fonttools): $font is packed whole"
      cp "$file" "$stage/resources/Fonts/"
    fi
  done
  rm -f "$letters"
}

# Moves new over old unless they are the same (then old keeps its time).
keep_if_same() {
  if cmp -s "$1" "$2"; then rm -f "$1"; else mv -f "$1" "$2"; fi
}

build_game() {
  local started=$SECONDS
  local game="$work/cmake"
  mkdir -p "$out" "$work"
  # Leftovers of builds that kept their work inside the served folder.
  rm -rf "$out/cmake" "$out/stage" "$out/cmake.log" "$out/package.js" "$out/README.md"
  stage_resources "$work/stage"
  # The packed resources: tivrel.data, and the code that loads it, built into tivrel.js. Kept
  # as they were when nothing changed, so that a second run links nothing again.
  (cd "$work/stage" && python3 /usr/share/emscripten/tools/file_packager.py tivrel.data.new \
    --preload "resources@/resources" --js-output=package.js.new --no-node >/dev/null 2>&1)
  # The package's id is random; the content's hash keeps the loader the same for the same files.
  local digest
  digest=$(sha256sum "$work/stage/tivrel.data.new" | cut -c1-32)
  sed -i -e 's/tivrel\.data\.new/tivrel.data/g' \
    -e "s/\"package_uuid\": \"[^\"]*\"/\"package_uuid\": \"$digest\"/" "$work/stage/package.js.new"
  keep_if_same "$work/stage/tivrel.data.new" "$out/tivrel.data"
  keep_if_same "$work/stage/package.js.new" "$work/package.js"
  emcmake cmake -S "$repo" -B "$game" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node -DTIVREL_WEB_PACKAGE="$work/package.js" \
    >"$work/cmake.log" 2>&1 || { tail -40 "$work/cmake.log"; exit 1; }
  cmake --build "$game" -j "$jobs" --target tivrel >>"$work/cmake.log" 2>&1 ||
    { grep -B2 -A12 'error' "$work/cmake.log" | head -80; exit 1; }
  cp "$game/platform/web/app/tivrel.js" "$game/platform/web/app/tivrel.wasm" "$out/"
  cp "$repo/web/index.html" "$out/"
  bash "$repo/tools/pack-web-app.sh" "$out"
  say "game built in $out ($((SECONDS - started)) s)"
  local file
  for file in tivrel.wasm tivrel.js tivrel.data; do
    say "$(printf '%-12s %8d bytes, %8d gzipped' "$file" "$(stat -c %s "$out/$file")" \
      "$(gzip -9 -c "$out/$file" | wc -c)")"
  done
}

install_tools
add_source_entry
build_dependencies
((deps_only)) && exit 0
json_headers
build_game
