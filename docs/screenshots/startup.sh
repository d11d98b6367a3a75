#!/usr/bin/env bash
# Remakes the README's pictures of the start: starts a cloud server on a free port with its own
# data folder, registers a few players with grades (docs/screenshots/server.sh), and runs
# docs/screenshots/startup.shots in the game window under Xvfb against it. Run from the source tree
# after a build:
#   docs/screenshots/startup.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d /tmp/tarvo-shots-XXXXXX)
source docs/screenshots/server.sh
trap 'stop_server; rm -rf "$work"' EXIT
start_server

xvfb-run -a -s "-screen 0 720x1280x24" build/tarvo --user-dir "$work/user" --settings "$work/settings.json" \
  --now 2026-05-01T12:00:00 --seed 1 --script docs/screenshots/startup.shots
