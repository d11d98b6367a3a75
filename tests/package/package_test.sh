#!/usr/bin/env bash
# Builds the Debian packages from a release build already made and tries what they install.
#   tests/package/package_test.sh SOURCE_DIR BUILD_DIR
# Everything happens under BUILD_DIR/pkg: a copy of the packaging (debian/, dist/), the .debs,
# their contents unpacked with dpkg -x (no installation), the server's folders. The server
# listens on a free loopback port and tells readiness to a notify socket of the test's own.
set -euo pipefail

src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$build/pkg
root=$work/root
fail() { echo "package test: $*" >&2; exit 1; }
step() { echo "== $*"; }

rm -rf "$work"
mkdir -p "$work/tarvo" "$root"
cp -r "$src/debian" "$src/dist" "$work/tarvo/"

step "dpkg-buildpackage from $build"
(cd "$work/tarvo" && TARVO_PREBUILT=$build DEB_BUILD_OPTIONS="nocheck noddebs" DEB_BUILD_PROFILES=nocheck \
  dpkg-buildpackage -b -us -uc) > "$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "dpkg-buildpackage failed"; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 3 ] || fail "expected 3 packages, built: ${debs[*]}"
for deb in "${debs[@]}"; do dpkg -x "$deb" "$root"; done

step "the game from /usr/games/tarvo with its data in /usr/share/games/tarvo"
[ -x "$root/usr/games/tarvo" ] || fail "no /usr/games/tarvo"
[ -f "$root/usr/share/games/tarvo/levels.txt" ] || fail "no /usr/share/games/tarvo/levels.txt"
run_game() {
  env -u TARVO_DATA_DIR "$root/usr/games/tarvo" --headless --offline --user-dir "$work/user" --now 2026-05-01T12:00:00 \
    --seed 1 --level 0 0 1 --script - <<<$'frames 2\ndump'
}
dump=$(run_game) || fail "the unpacked game did not start"
grep -q '"menuItem":1' <<<"$dump" || fail "the game did not start its level: $dump"
# Without that folder nothing else is found: the game says where it looked.
mv "$root/usr/share/games/tarvo" "$work/data-aside"
if out=$(run_game 2>&1); then fail "the game started without its data"; fi
mv "$work/data-aside" "$root/usr/share/games/tarvo"
grep -q "usr/share/games/tarvo" <<<"$out" || fail "the game's error names no data folder: $out"
desktop-file-validate "$root/usr/share/applications/org.tarvo.Tarvo.desktop" || fail "the launcher entry is not valid"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.tarvo.Tarvo.metainfo.xml" >/dev/null ||
  fail "the metainfo is not valid: $(appstreamcli validate --no-net "$root/usr/share/metainfo/org.tarvo.Tarvo.metainfo.xml")"
for size in 16 32 48 128 256 512; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/tarvo.png" ] || fail "no ${size} px icon"
done

step "systemd-analyze: the unit verifies, its exposure at most 2.5"
unit=$root/lib/systemd/system/tarvo-server.service
[ -f "$unit" ] || fail "no tarvo-server.service"
# The unpacked packages stand on no system: the base system's kill (procps) that ExecReload
# runs is put in beside them, and the targets of systemd itself are not followed. The manual
# the unit names is looked up among the packages' pages. Any word of verify is a fault.
mkdir -p "$root/bin"
cp /bin/kill "$root/bin/kill"
verify=$(MANPATH=$root/usr/share/man systemd-analyze verify --root="$root" --recursive-errors=no "$unit" 2>&1) ||
  fail "systemd-analyze verify refused the unit: $verify"
[ -z "$verify" ] || fail "systemd-analyze verify: $verify"
systemd-analyze security --offline=true --threshold=25 "$unit" | tail -1

step "the server from /usr/bin/tarvo-server, with the unit's command line"
state=$work/state logs=$work/logs creds=$work/credentials
mkdir -p "$state" "$logs" "$creds"
chmod 700 "$state" "$creds"
key=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
echo "$key" > "$creds/api-key"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# ExecStart as systemd would run it: the credentials folder for %d, the folders under the root.
command=$(sed -n 's/^ExecStart=//p' "$unit" | sed -e "s|%d|$creds|g" -e "s|/etc/|$root/etc/|g" \
  -e "s|/usr/bin/|$root/usr/bin/|g" -e "s|/var/lib/tarvo-server|$state|g" -e "s|/var/log/tarvo-server|$logs|g")
read -r -a argv <<<"$command"
argv+=(--port "$port")

notify=$work/notify.sock
python3 - "$notify" > "$work/notify.log" 2>&1 <<'PY' &
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
s.settimeout(30)
while True:
    message = s.recv(4096).decode()
    print(message.replace("\n", " | "), flush=True)
    if "READY=1" in message.split("\n"):
        break
PY
listener=$!
for _ in $(seq 100); do [ -S "$notify" ] && break; sleep 0.05; done
NOTIFY_SOCKET=$notify "${argv[@]}" > "$work/server.out" 2>&1 &
server=$!
stop_server() { kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; kill "$listener" 2>/dev/null || true; }
trap stop_server EXIT
wait "$listener" || { cat "$work/server.out"; fail "the server sent no READY=1 to the notify socket"; }
grep -q "READY=1 | STATUS=listening on 127.0.0.1:$port" "$work/notify.log" || fail "readiness: $(cat "$work/notify.log")"

url=http://127.0.0.1:$port/default
call() {  # call GET|POST FUNCTION FORM
  if [ "$1" = GET ]; then
    curl -sS --max-time 10 -H "x-api-key: $key" "$url/$2?$3"
  else
    curl -sS --max-time 10 -H "x-api-key: $key" --data "$3" "$url/$2"
  fi
}
uid=package-test-0001
expect() {  # expect ANSWER PATTERN WHAT
  grep -q -- "$2" <<<"$1" || fail "$3: $1"
}
expect "$(call POST tarvo-new-player "uid=$uid&name=Packaged")" '"subCode":0' "new player"
expect "$(call POST tarvo-save-playerdata "uid=$uid&data=%7B%22gold%22%3A42%7D")" '"subCode":0' "save"
expect "$(call GET tarvo-get-playerdata "uid=$uid")" 'gold' "the save read back"
expect "$(call POST tarvo-update-grade "uid=$uid&name=Packaged&level=3&score=120")" '"subCode":0' "grade"
expect "$(call GET tarvo-get-grade "uid=$uid")" '"num":1' "rank"
expect "$(curl -sS --max-time 10 -H "x-api-key: wrong" "$url/tarvo-get-grade?uid=$uid")" '"subCode":403' "a wrong key"
[ -f "$state/cloud.db" ] || fail "the store is not in the state folder"
kill -TERM "$server"
wait "$server" || fail "the server did not stop cleanly: $(tail -5 "$work/server.out")"
trap - EXIT
# The request log is written behind the answers; a clean stop flushes it.
[ -s "$logs/requests.log" ] || fail "no request log in the logs folder"

step "the example nginx site, with the server's certificate for the site's"
site=$root/usr/share/doc/tarvo-server/examples/tarvo-server.nginx
[ -f "$site" ] || fail "no example nginx site"
mkdir -p "$work/nginx"
{
  echo "pid $work/nginx/nginx.pid; error_log $work/nginx/error.log; events {} http {"
  sed -e "s|/etc/ssl/certs/tarvo.example.org.pem|$state/server.pem|" \
      -e "s|/etc/ssl/private/tarvo.example.org.key|$state/server-key.pem|" "$site"
  echo "}"
} > "$work/nginx/nginx.conf"
nginx -t -q -p "$work/nginx" -c "$work/nginx/nginx.conf" || fail "nginx refuses the example site"

step "lintian"
# Every finding fails, errors and warnings alike (overrides carry their reasons in debian/).
lintian --fail-on error,warning --tag-display-limit 0 "$work"/*.changes
echo "package test: passed"
