#!/usr/bin/env bash
# Remakes the README's pictures of the achievements, the daily sign-in and the campaign entrance
# in the game window under Xvfb. The first run plays the first level to 3 stars (its growth goal
# becomes claimable); the next runs open each pop-up on that record. Run from the source tree
# after a build:
#   docs/screenshots/rewards.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

work=$(mktemp -d /tmp/tarvo-rewards-shots-XXXXXX)
trap 'rm -rf "$work"' EXIT
run() {  # run NOW ARGS... (the script comes on standard input)
  local now=$1; shift
  xvfb-run -a -s "-screen 0 720x1280x24" build/tarvo --offline --user-dir "$work/user" --now "$now" --seed 1 "$@" \
    --script -
}

run 2027-03-20T10:00:00 --start-screen uiCountryGroup <<'SHOTS'
frames 30
tap uiCountryGroup/content/tile0
frames 2
tap uiCountryMenus/content/row0
tap uiNotice/card/play
wait 4
drag 0 3 0
wait 8
SHOTS

run 2027-03-20T10:05:00 --start-screen uiAchieve <<'SHOTS'
frames 30
screenshot docs/screenshots/achievements.png
tap uiAchieve/card/dishTab
frames 30
screenshot docs/screenshots/achievements-dishes.png
SHOTS

run 2027-03-20T10:10:00 --start-screen uiSign <<'SHOTS'
frames 30
screenshot docs/screenshots/sign-in.png
SHOTS

run 2027-03-20T10:15:00 --start-screen uiActive <<'SHOTS'
frames 30
screenshot docs/screenshots/campaign.png
SHOTS
