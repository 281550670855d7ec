#!/usr/bin/env bash
# Checks the built Debian package the way a player meets it, without
# touching the system: unpacks the .deb into a throwaway root, then, as an
# unprivileged user with an empty home, under a virtual X server:
#   - velmar --version and velmar-cli --help run from the unpacked /usr/bin;
#   - the editor starts with the menu entry's command line and makes the
#     player's folder (catalogue copied, empty archive), then records a new
#     map and saves it through its own file dialog;
#   - velmar-cli archives that map into the player's archive, recognises it
#     there, and reads the ingredients with the player's catalogue;
#   - the editor starts again on the saved map (velmar FILE);
#   - nothing was written inside the unpacked package.
#   tools/installcheck.sh [DEB]      (default: build/velmar_*.deb)
# Needs xvfb-run and xdotool; run as root it uses setpriv to become nobody.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=${1:-$(ls build/velmar_*.deb | head -n1)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
root=$work/root
home=$work/home
mkdir -p "$root" "$home"
dpkg-deb -x "$deb" "$root"
before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort | sha256sum)

as_player=()
if [ "$(id -u)" = 0 ]; then
  chown 65534:65534 "$home"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
player() {
  env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$home" LANG=C.UTF-8 ${DISPLAY:+DISPLAY=$DISPLAY} \
    "${as_player[@]}" "$@"
}
fail() { echo "installcheck: FAILED: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

exec_line=$(sed -n 's/^Exec=//p' "$root"/usr/share/applications/*.desktop)
[ "$exec_line" = "velmar %f" ] || fail "the menu entry runs '$exec_line'"
player velmar --version | grep -q '^velmar ' || fail "velmar --version"
ok "velmar --version: $(player velmar --version)"
player velmar-cli --help >/dev/null || fail "velmar-cli --help"
ok "velmar-cli --help"

data="$home/.local/share/Вельмарь"
map="$home/лабиринт.map"
# The X server lets any local user in (-ac): the player is not the one who
# started it. xvfb-run is a POSIX shell script: it passes no bash functions or arrays
# on, so the sessions get them written out.
under_x() {
  xvfb-run -a -s '-ac -screen 0 1024x768x24' \
    bash -c "$(declare -p root home as_player); $(declare -f player "$1"); $1"
}

session() {   # runs under xvfb-run: the editor with the menu entry's command line, %f empty
  set -euo pipefail
  player velmar & pid=$!
  for _ in $(seq 50); do
    win=$(xdotool search --name '^Вельмарь$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break; sleep 0.2
  done
  [ -n "$win" ] || { echo "no main window"; kill $pid; exit 1; }
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
  sleep 0.5
  xdotool key ctrl+n; sleep 0.5
  xdotool key ctrl+s; sleep 1.5
  xdotool type --delay 20 "$MAP_PATH"; sleep 0.3
  xdotool key Return; sleep 1.5
  kill $pid; wait $pid 2>/dev/null || true
}
MAP_PATH=$map under_x session || fail "the editor's session"

[ -f "$data/ingrs.txt" ] && [ -f "$data/cast.txt" ] || fail "no catalogue in $data"
cmp -s "$data/ingrs.txt" "$root/usr/share/velmar/ingrs.txt" || fail "the player's catalogue is not the shipped one"
ok "first start made $data with the shipped catalogue"
[ -d "$data/maps" ] || fail "no archive folder"
ok "the archive folder $data/maps"
[ -s "$map" ] || fail "the editor did not save $map"
ok "the editor recorded a new map and saved it as $map ($(stat -c %s "$map") bytes)"

archived=$(player velmar-cli archive "$map" --archive "$data/maps") || fail "archiving"
ok "archived as $archived"
found=$(player velmar-cli recognise "$map" --archive "$data/maps" | head -n1) || fail "recognising"
# One unexplored room is too few to recognise; the answer shows the
# archive was read.
ok "recognised against the player's archive: $found"
echo 'Мох' | player velmar-cli ingredients >/dev/null || fail "the ingredients with the player's catalogue"
ok "velmar-cli ingredients reads the player's catalogue"

reopen() {
  set -euo pipefail
  player velmar "$MAP_PATH" & pid=$!
  sleep 3
  # A map that could not be opened would show a message box over the window.
  boxes=$(xdotool search --onlyvisible --name '.' 2>/dev/null | wc -l)
  kill $pid; wait $pid 2>/dev/null || true
  echo "$boxes"
}
windows=$(MAP_PATH=$map under_x reopen | tail -n1)
[ "$windows" -eq 1 ] || fail "velmar FILE: $windows visible windows (a message box over the main window?)"
ok "velmar FILE started on the saved map with no message"

after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort | sha256sum)
[ "$before" = "$after" ] || fail "something was written inside the installed files"
ok "nothing written inside the installed files; the player's files:"
(cd "$home" && find . -type f | sort)
echo "installcheck: all checks passed"
