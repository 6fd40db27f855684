#!/usr/bin/env bash
# Makes a web build folder ready to serve and to install as an app: adds the manifest, the
# icons and the service worker (stamped with this build's version and its list of files),
# links the page to them where it does not yet, and writes a gzip sibling of every file that
# gzip makes smaller. tivrel-server sends those siblings as they are: nothing is compressed
# per request. Run it after the page and the game are built; running it again changes
# nothing unless a file did.
# usage: tools/pack-web-app.sh [BUILD_FOLDER]   (default: build-web in the repository)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$repo/build-web}"
if [[ ! -f "$out/index.html" ]]; then
  echo "pack-web-app: $out/index.html is missing: build the page first" >&2
  exit 1
fi
out="$(cd "$out" && pwd)"

install -m 644 "$repo/web/manifest.webmanifest" "$repo/web/register-service-worker.js" "$out/"
install -d "$out/icons"
install -m 644 "$repo"/web/icons/*.png "$out/icons/"

# The page's links to the app's files, each added once before </head> when missing.
page="$out/index.html"
link_page() {
  local name="$1" tag="$2"
  if ! grep -q "$name" "$page"; then
    grep -q '</head>' "$page" || { echo "pack-web-app: $page has no </head>" >&2; exit 1; }
    sed -i "s|</head>|$tag\n</head>|" "$page"
  fi
}
link_page 'manifest.webmanifest' '<link rel="manifest" href="manifest.webmanifest">'
link_page 'theme-color' '<meta name="theme-color" content="#FFFFFF">'
link_page 'apple-touch-icon' '<link rel="apple-touch-icon" href="icons/icon-192.png">'
link_page 'register-service-worker.js' '<script src="register-service-worker.js" defer></script>'

cd "$out"
# The build's files that the service worker keeps: those at the folder's top and in icons/
# (a build may keep its work files in other folders), but for dotfiles, notes, the gzip
# siblings, the worker itself and the page (kept as "./", the address it is opened at).
served() {
  find . -maxdepth 1 -type f "$@"
  find ./icons -maxdepth 1 -type f "$@"
}
mapfile -t files < <(served ! -name '.*' ! -name '*.md' ! -name '*.gz' ! -name '*.tmp' \
  ! -path ./service-worker.js ! -path ./index.html -printf '%p\n' | sed 's|^\./||' |
  LC_ALL=C sort)
for file in "${files[@]}"; do
  if [[ ! "$file" =~ ^[A-Za-z0-9._/-]+$ ]]; then
    echo "pack-web-app: a file name the service worker cannot list: $file" >&2
    exit 1
  fi
done

# The version: a digest of the worker's source and of every kept file's name and content.
version="$({
  cat "$repo/web/service-worker.js"
  for file in index.html "${files[@]}"; do
    printf '%s\n' "$file"
    sha256sum <"$file"
  done
} | sha256sum | cut -c1-16)"
list="'./'"
for file in "${files[@]}"; do list+=", './$file'"; done
sed -e "s|^const BUILD = .*|const BUILD = '$version';|" \
    -e "s|^const FILES = .*|const FILES = [$list];|" \
    "$repo/web/service-worker.js" >service-worker.js.tmp
if ! grep -q "^const BUILD = '$version';" service-worker.js.tmp ||
   ! grep -q "^const FILES = \['./'" service-worker.js.tmp; then
  echo "pack-web-app: web/service-worker.js has lost its BUILD or FILES line" >&2
  exit 1
fi
if cmp -s service-worker.js.tmp service-worker.js; then
  rm service-worker.js.tmp
else
  mv service-worker.js.tmp service-worker.js
fi

# A gzip sibling for each file that compresses, made again when the file is newer; one that
# would not be smaller is not kept, and one whose file is gone is removed.
while IFS= read -r -d '' file; do
  if [[ ! -f "$file.gz" || "$file" -nt "$file.gz" ]]; then
    gzip -9 -n -c "$file" >"$file.gz.tmp"
    if (($(stat -c %s "$file.gz.tmp") < $(stat -c %s "$file"))); then
      mv "$file.gz.tmp" "$file.gz"
    else
      rm -f "$file.gz.tmp" "$file.gz"
    fi
  fi
done < <(served ! -name '.*' \( -name '*.html' -o -name '*.js' -o -name '*.mjs' \
  -o -name '*.wasm' -o -name '*.data' -o -name '*.json' -o -name '*.webmanifest' \
  -o -name '*.svg' -o -name '*.css' -o -name '*.txt' -o -name '*.ico' -o -name '*.map' \
  -o -name '*.png' \) -print0)
while IFS= read -r -d '' packed; do
  [[ -f "${packed%.gz}" ]] || rm -f "$packed"
done < <(served -name '*.gz' ! -name '.*' -print0)

echo "pack-web-app: $out is ready (build $version, ${#files[@]} files besides the page)"
