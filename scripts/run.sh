#!/usr/bin/env bash
# Builds the toolbar and starts it on the bundled content.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# The page engine's sandbox refuses to run as root; as any other user it stays on.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
exec build/AppDir/stelvaro
