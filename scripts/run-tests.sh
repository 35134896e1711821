#!/usr/bin/env bash
# Builds corvane and runs every test offscreen.
set -euo pipefail
CORVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$CORVANE_ROOT/scripts/deps.sh"
# openpyxl and LibreOffice read the written workbooks back, sqlfluff parses the
# statements sent to SQL Server; the tests that need them are skipped when they
# cannot be installed.
corvane_install_deps python3 python3-openpyxl libreoffice-calc-nogui sqlfluff
corvane_build "$CORVANE_ROOT/build-tests" -DCMAKE_BUILD_TYPE=Debug
export QT_QPA_PLATFORM=offscreen
cd "$CORVANE_ROOT/build-tests"
# CMAKE_BUILD_PARALLEL_LEVEL, which limits the build, limits the test runs too.
ctest --output-on-failure -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
