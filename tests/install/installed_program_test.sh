#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed program, its desktop
# entry and icon are in place and that the program loads its scene from the installed resources.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/tivrel bin/tivrel-server share/applications/tivrel.desktop \
         share/icons/hicolor/256x256/apps/tivrel.png share/icons/hicolor/scalable/apps/tivrel.svg \
         share/tivrel/resources/Scenes/SplashScreen.json share/tivrel/resources/Words/words.txt; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
grep -q '^Exec=tivrel$' "$prefix/share/applications/tivrel.desktop"
grep -q '^Icon=tivrel$' "$prefix/share/applications/tivrel.desktop"

answers=$(printf 'frames 2\ntree\nquit\n' |
  "$prefix/bin/tivrel" --headless --drive - --data-dir "$prefix/data" 2>/dev/null)
log="$prefix/data/tivrel.log"
grep -qF "resources in $prefix/share/tivrel/resources" "$log" || {
  echo "the installed program did not use its installed resources:"
  cat "$log"
  exit 1
}
# The tree lists the first scene's objects before its closing "."
[ "$(echo "$answers" | sed -n 2p)" != . ] || { echo "the first scene did not load: $answers"; exit 1; }
echo "installed program runs from $prefix"
