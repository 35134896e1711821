#!/usr/bin/env bash
# Builds corvane (the program only, without the tests), creates the demo
# database when it is missing and starts the program on it. Settings live in
# .demo/ of the checkout, never in ~/.config.
set -euo pipefail
CORVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$CORVANE_ROOT/scripts/deps.sh"
corvane_install_deps
corvane_build "$CORVANE_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF

demo="$CORVANE_ROOT/.demo"
mkdir -p "$demo"
if [ ! -f "$demo/corvane-demo.db" ]; then
    "$CORVANE_ROOT/build/corvane-makedb" --to-this-month "$demo/corvane-demo.db" \
        "$CORVANE_ROOT/db/schema_sqlite.sql" "$CORVANE_ROOT/db/demo_data.sql"
fi
if [ ! -f "$demo/Velmora2011.ini" ]; then
    printf '[DBConfig]\nDriver=sqlite\nDBname=%s\n' "$demo/corvane-demo.db" > "$demo/Velmora2011.ini"
fi
export XDG_CONFIG_HOME="$demo"
exec "$CORVANE_ROOT/build/corvane" "$@"
