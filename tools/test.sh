#!/usr/bin/env bash
# Sets everything up, builds the game and its web build, and runs every test (CTest), with a
# throwaway PostgreSQL server on 127.0.0.1 for the suites that need one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
bash tools/build.sh
# The web game, for the browser suite (its libraries are built once into a cache folder).
bash tools/build-web.sh

pgdir=$(mktemp -d /tmp/tivrel-pg.XXXXXX)
pgport=${TIVREL_PG_PORT:-55432}
bindir=$(pg_config --bindir 2>/dev/null || ls -d /usr/lib/postgresql/*/bin | tail -n 1)
[ -x "$bindir/initdb" ] || bindir=$(ls -d /usr/lib/postgresql/*/bin | tail -n 1)
as_pg=()
[ "$(id -u)" -eq 0 ] && { chown postgres: "$pgdir"; as_pg=(runuser -u postgres --); }
stop_pg() { "${as_pg[@]}" "$bindir/pg_ctl" -D "$pgdir/data" -m fast -w stop >/dev/null 2>&1 || true; rm -rf "$pgdir"; }
trap stop_pg EXIT
"${as_pg[@]}" "$bindir/initdb" -D "$pgdir/data" -A trust -U postgres >/dev/null
"${as_pg[@]}" "$bindir/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" \
  -o "-k $pgdir -p $pgport -c listen_addresses=127.0.0.1 -c max_connections=200" -w start >/dev/null
export TIVREL_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$pgport/postgres"

cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
