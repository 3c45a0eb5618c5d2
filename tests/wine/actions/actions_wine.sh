#!/usr/bin/env bash
# Runs the install actions check in the prefix prepared by run_in_prefix.sh.
set -euo pipefail
: "${SETUP_BUILD_DIR:?}"
fixtures=$(winepath -w "$SETUP_BUILD_DIR/tests/fixtures")
wine "$SETUP_BUILD_DIR/tests/wine/actions/actions_wine_check.exe" "$fixtures"
