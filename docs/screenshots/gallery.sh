#!/usr/bin/env bash
# Renders every screen and pop-up of the game, and the states a player meets on the way (the
# tutorial hints, a level of each country, a pass with its reward tip and level-up, cooking, the
# campaign level, a failed level), into one contact sheet: docs/screenshots/gallery.png.
# The start runs in the game window under Xvfb against a cloud server of its own on a free port
# (docs/screenshots/server.sh), the rest headless. Run from the source tree after a build (it
# needs build/tarvo, build/tarvo-server and build/tarvo-sheet):
#   docs/screenshots/gallery.sh [OUT.png]
# Each picture is also kept, by name, when GALLERY_KEEP=DIR is set.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:-docs/screenshots/gallery.png}
for bin in build/tarvo build/tarvo-server build/tarvo-sheet; do
  [ -x "$bin" ] || { echo "gallery.sh: $bin is missing; build first (./test --quick)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/tarvo-gallery-XXXXXX)
source docs/screenshots/server.sh
trap 'stop_server; rm -rf "$work"' EXIT
start_server
s="$work/shots"
mkdir -p "$s"
now=2026-05-01T12:00:00  # the campaign runs (until 2027-03-31): its decorations show
run() {  # run USER ARGS... (the script comes on standard input): headless, offline
  local user=$1; shift
  build/tarvo --headless --offline --user-dir "$work/$user" --now "$now" --seed 1 "$@" --script - > /dev/null
}
window() {  # window USER ARGS...: in the game window under Xvfb, in real time, against the server
  local user=$1; shift
  xvfb-run -a -s "-screen 0 720x1280x24" build/tarvo --user-dir "$work/$user" --settings "$work/settings.json" \
    --now "$now" --seed 1 "$@" --script - > /dev/null 2> "$work/$user.err" || { cat "$work/$user.err" >&2; exit 1; }
}
named() {  # named USER ARGS...: a run on a copy of the player named at the start
  local user=$1; shift
  cp -r "$work/start" "$work/$user"
  run "$user" "$@"
}

# The start, in the window (the server answers in real time): loading, naming over the opening
# story, the main screen and the leaderboard. The player named here is the one the runs below
# start from (but the road, which starts afresh); they run headless and offline.
window start <<EOF
frames 20
wait 1.6
screenshot $s/loading.png
wait 9
tap uiName/card/name
type Mia
wait 0.3
screenshot $s/naming.png
tap uiName/card/btn0
wait 2
screenshot $s/story-first.png
tap uiPlot/card/next
tap uiPlot/card/next
tap uiPlot/card/next
tap uiPlot/card/next
tap uiPlot/card/next
wait 0.5
screenshot $s/main.png
tap uiMain/order
wait 2.5
screenshot $s/leaderboard.png
tap uiOrder/card/close
frames 10
EOF
named story --start-screen uiCountryGroup --story 2 <<EOF
frames 30
tap uiPlot/card/next
frames 10
screenshot $s/story.png
EOF

# The road of a dish: country and dish screens with their hints, the attempt notice, three levels
# with the tutorial hand, the pass, its reward tip and the level-up, the shop, then cooking.
run road --start-screen uiCountryGroup <<EOF
frames 30
screenshot $s/country.png
tap uiCountryGroup/content/tile0
frames 30
screenshot $s/dish-first.png
tap uiCountryMenus/content/row0
frames 10
screenshot $s/notice.png
tap uiNotice/card/play
wait 4
screenshot $s/level-hint.png
drag 0 3 0
wait 2.2
screenshot $s/pass.png
wait 3
screenshot $s/pass-hint.png
tap uiPass/card/continue
tap uiNotice/card/play
wait 4
drag 2 0 -1
drag 0 4 0
wait 4
screenshot $s/level-up-1.png
wait 2
screenshot $s/level-up-2.png
wait 8
tap uiPass/card/shop
wait 1
screenshot $s/shop.png
tap uiShop/card/close
tap uiPass/card/continue
tap uiNotice/card/play
wait 4
drag 0 1 0
drag 2 0 3
drag 0 3 0
wait 16
tap uiPass/card/menu
frames 30
screenshot $s/dish-ready.png
tap uiCountryMenus/cloud
frames 10
screenshot $s/rain.png
tap uiRain/card/close
tap uiCountryMenus/cook
wait 0.1
tap uiCook/card/fire
wait 0.2
tap uiCook/card/seasoning
wait 0.5
screenshot $s/cook.png
tap uiCook/card/begin
wait 1.2
screenshot $s/cook-pan.png
wait 5
screenshot $s/cook-result.png
tap uiCookResult/card/close
frames 30
tap uiBackpackIcon/icon
frames 10
screenshot $s/backpack.png
tap uiBackpack/card/upgradeTab
tap uiBackpack/card/upgradebag/panel/upgrade/slot1
wait 0.5
screenshot $s/upgrades.png
EOF

# A level of the other two countries, the pause and hint dialogs, and a level that runs out of time.
named japan --level 1 0 0 <<EOF
frames 5
tap uiNotice/card/play
wait 4
screenshot $s/level-japan.png
tap uiGame/pause
frames 10
screenshot $s/pause.png
EOF
named france --level 2 0 0 <<EOF
frames 5
tap uiNotice/card/play
wait 4
screenshot $s/level-france.png
tap uiGame/tip
frames 10
screenshot $s/tip.png
tap uiTip/card/close
wait 400
screenshot $s/fail.png
EOF

# The campaign: its entrance and one of its levels.
named campaign --start-screen uiActive <<EOF
frames 30
screenshot $s/campaign.png
tap uiActive/card/play
wait 4
screenshot $s/campaign-level.png
EOF

# Every other pop-up, opened over the main screen as a script can.
popup() {  # popup FIELD [SCRIPT LINES...]
  local field=$1; shift
  { echo "frames 30"; for l in "$@"; do echo "$l"; done; echo "screenshot $s/$field.png"; } |
    named "pop-$field" --start-screen "$field"
}
popup uiAchieve
named achieve-dish --start-screen uiAchieve <<EOF
frames 30
tap uiAchieve/card/dishTab
frames 30
screenshot $s/uiAchieve-dishes.png
tap uiAchieve/card/vegetable/vecontent/row1/open
frames 10
screenshot $s/message.png
EOF
for field in uiSign uiPlayer uiPassExcellent uiPassNormal uiCampaignPass uiPropUnlock uiCookAward uiUpgradeCard \
             uiLoading uiQuit uiQuitTip; do
  popup "$field"
done

tiles=(
  "loading=Loading" "naming=Naming" "story-first=The opening story" "main=Main screen" "leaderboard=Leaderboard"
  "story=A story page" "country=Country screen" "dish-first=Dish screen, first visit" "notice=Attempt notice"
  "level-hint=Level, tutorial hand" "pass=Pass, reward tip" "pass-hint=Pass, hint"
  "level-up-1=Level-up (1)" "level-up-2=Level-up, what it pays" "shop=Shop" "dish-ready=Dish ready to cook"
  "rain=Rain" "cook=Cooking" "cook-pan=Cooking animation" "cook-result=Cooking result"
  "backpack=Backpack" "upgrades=Cooker upgrades" "level-japan=Level, Japan" "pause=Pause"
  "level-france=Level, France" "tip=Hint dialog" "fail=Out of time" "campaign=Campaign entrance"
  "campaign-level=Campaign level" "uiCampaignPass=Campaign pass" "uiAchieve=Achievements, Growth"
  "uiAchieve-dishes=Achievements, Dishes" "message=A message" "uiSign=Daily sign-in"
  "uiPlayer=Player level" "uiPassExcellent=Pass, excellent" "uiPropUnlock=Prop unlocked"
  "uiCookAward=Cooking award" "uiUpgradeCard=Upgrade card" "uiLoading=Waiting for the server"
  "uiQuitTip=Leave the level" "uiPassNormal=Level passed, plain" "uiQuit=Quit the game"
)
args=()
for t in "${tiles[@]}"; do args+=("$s/${t%%=*}.png=${t#*=}"); done
build/tarvo-sheet "$out" --columns 8 --width 200 --title "Tarvo: every screen and pop-up" "${args[@]}"
if [ -n "${GALLERY_KEEP:-}" ]; then mkdir -p "$GALLERY_KEEP" && cp "$s"/*.png "$GALLERY_KEEP"/; fi
echo "gallery.sh: wrote $out (${#tiles[@]} pictures)"
