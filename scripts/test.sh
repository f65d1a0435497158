#!/usr/bin/env bash
# Builds everything and runs every test. Widget tests use Qt's offscreen platform; the
# X11 tests run against the Xvfb server started here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  ctest --test-dir build --output-on-failure --timeout 600 -j2
