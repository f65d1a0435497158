#!/usr/bin/env bash
# Builds the toolbar and starts it on the bundled content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/AppDir/stelvaro
