#!/usr/bin/env bash
# Sets everything up, then runs every test.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh" "$@"
ctest --test-dir "${TARVIK_BUILD_DIR:-$top/build}" --output-on-failure --timeout 600
