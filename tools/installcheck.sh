#!/usr/bin/env bash
# Checks the Debian package the way a player meets it, as an unprivileged
# user with an empty home, under a virtual X server with a window manager:
#   - velmar --version and velmar-cli --help run;
#   - the editor starts with the menu entry's command line and makes the
#     player's folder (catalogue copied, empty archive);
#   - in the editor, with the mouse and keys: a new map, three rooms
#     recorded through the room dialog, the map saved through the file
#     dialog, archived with the toolbar button, recognised with
#     "Проанализировать лабиринт" (the question that the map was found
#     comes up), a price changed in the catalogue window, autosave turned
#     on at one minute and an autosave written;
#   - velmar-cli recognises the saved map in the player's archive and reads
#     the ingredients with the player's catalogue;
#   - the editor starts again on the saved map (velmar FILE) with no message;
#   - nothing was written inside the installed files, and (installed mode)
#     no file anywhere outside the player's home and /tmp.
#
#   tools/installcheck.sh [DEB]       unpacks DEB (default build/velmar_*.deb)
#                                     into a throwaway root and runs it there
#   tools/installcheck.sh --installed runs the package installed in /usr
#                                     (tools/aptcheck.sh does this in a
#                                     fresh Debian after `apt install`)
# INSTALLCHECK_HOME=DIR keeps the player's home in DIR instead of a
# throwaway one. Needs xvfb-run, openbox and xdotool; run as root it uses
# setpriv to become nobody.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
installed=false
if [ "${1:-}" = --installed ]; then
  installed=true
  root=
  dpkg --verify velmar || { echo "installcheck: velmar is not installed whole" >&2; exit 1; }
else
  deb=${1:-$(ls build/velmar_*.deb | head -n1)}
  root=$work/root
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root"
  before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort | sha256sum)
fi
home=${INSTALLCHECK_HOME:-$work/home}
mkdir -p "$home"
stamp=$work/stamp
touch "$stamp"
sleep 1

as_player=()
player_uid=$(id -u)
if [ "$(id -u)" = 0 ]; then
  player_uid=65534
  chown 65534:65534 "$home"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
player() {
  env -i PATH="${root:+$root/usr/bin:}/usr/bin:/bin" HOME="$home" LANG=C.UTF-8 ${DISPLAY:+DISPLAY=$DISPLAY} \
    "${as_player[@]}" "$@"
}
fail() { echo "installcheck: FAILED: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

exec_line=$(sed -n 's/^Exec=//p' "$root"/usr/share/applications/org.velmar.Velmar.desktop)
[ "$exec_line" = "velmar %f" ] || fail "the menu entry runs '$exec_line'"
player velmar --version | grep -q '^velmar ' || fail "velmar --version"
ok "velmar --version: $(player velmar --version)"
player velmar-cli --help >/dev/null || fail "velmar-cli --help"
ok "velmar-cli --help"

data="$home/.local/share/Вельмарь"
map="$home/labirint.map"   # typed into the file dialog: xdotool types ASCII reliably
# The X server lets any local user in (-ac): the player is not the one who
# started it. xvfb-run is a POSIX shell script: it passes no bash functions
# or arrays on, so the sessions get them written out.
under_x() {
  xvfb-run -a -s '-ac -screen 0 1024x768x24' \
    bash -c "$(declare -p root home as_player data); $(declare -f player window_named "$1"); $1"
}

# The id of the visible window whose title is exactly $1 (waits up to 10 s).
window_named() {
  local w
  for _ in $(seq 50); do
    w=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.2
  done
  echo "no window '$1'" >&2
  return 1
}

session() {   # under xvfb-run: the editor with the menu entry's command line, %f empty
  set -euo pipefail
  openbox >/dev/null 2>&1 &
  sleep 1
  player velmar & pid=$!
  trap 'kill $pid 2>/dev/null || true' EXIT
  main=$(window_named 'Вельмарь.*')   # the title gains the map's name
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 0.5
  # The window's coordinates below the menu bar (18 px) are the map's client
  # coordinates: the first room of a new map is at (333, 275).
  shot() { [ -z "${SHOTS:-}" ] || import -window root "$SHOTS/$1.png"; }
  at() { xdotool mousemove --window "$main" "$1" $(($2 + 18)); }
  room() {   # double-clicks the room at client ($1, $2), presses corridor buttons, then "Готово"
    local x=$1 y=$2 dialog; shift 2
    at "$x" "$y"; xdotool click --repeat 2 --delay 80 1
    dialog=$(window_named 'Информация о комнате')
    for b in "$@"; do xdotool mousemove --window "$dialog" $b click 1; sleep 0.2; done
    xdotool mousemove --window "$dialog" 344 389 click 1
    sleep 0.8
  }
  xdotool key ctrl+n; sleep 0.5
  room 333 275 "112 73" "184 145"     # corridors to the north (С) and the east (В)
  room 333 205
  room 403 275
  echo "recorded three rooms"
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  xdotool key ctrl+s
  saveas=$(window_named 'Сохранить как')
  xdotool windowactivate --sync "$saveas" 2>/dev/null || true
  sleep 0.5
  shot save-dialog
  xdotool type --delay 20 "$MAP_PATH"; sleep 0.3
  xdotool key Return
  until_true() { for _ in $(seq 50); do eval "$1" && return 0; sleep 0.2; done; echo "gave up waiting for: $1"; return 1; }
  until_true '[ -s "$MAP_PATH" ]'
  until_true '[ -z "$(xdotool search --onlyvisible --name "^Сохранить как\$")" ]'
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
  sleep 1
  shot saved
  echo "saved through the file dialog"
  # A message box is titled "Вельмарь"; the main window now also names the map.
  boxes() { [ "$(xdotool search --onlyvisible --name '^Вельмарь$' | wc -l)" -eq 1 ]; }
  at 442 15; xdotool click 1                   # "Сохранить карту в архив"
  until_true '[ -n "$(ls "$data/maps")" ]'
  until_true boxes
  shot archived
  xdotool key Return; sleep 0.5                # "Карта сохранена в архив": OK
  echo "archived with the toolbar button"
  at 556 15; xdotool click 1                   # "Проанализировать лабиринт"
  until_true boxes || { echo "recognition asked nothing"; exit 1; }
  shot recognised
  xdotool key Return; sleep 0.5                # "Карта найдена, подгрузить?": Нет
  echo "recognition found the map and asked whether to load it"
  xdotool mousemove --window "$main" 156 8 click 1   # "Настройки", after Файл, Правка, Вид
  settings=$(window_named 'Настройки')
  xdotool mousemove --window "$settings" 15 18 click 1; sleep 0.2   # autosave on
  xdotool mousemove --window "$settings" 215 18 click --repeat 3 1
  xdotool key ctrl+a; xdotool type 1; sleep 0.2                     # every minute
  xdotool mousemove --window "$settings" 144 82 click 1             # the catalogue
  catalogue=$(window_named 'Ингридиенты и их стоимость')
  xdotool windowactivate --sync "$catalogue" 2>/dev/null || true
  xdotool key Right; xdotool type 77; xdotool key Return; sleep 0.3  # first price: 77
  xdotool mousemove --window "$catalogue" 293 460 click 1; sleep 0.5
  xdotool mousemove --window "$settings" 239 436 click 1; sleep 0.5   # "Закрыть"
  echo "changed a price in the catalogue window; autosave every minute"
  for _ in $(seq 90); do
    ls "$data"/*:*.map >/dev/null 2>&1 && break
    sleep 1
  done
  ls "$data"/*:*.map >/dev/null 2>&1 || { echo "no autosave after 90 s"; exit 1; }
  echo "autosaved: $(cd "$data" && ls *:*.map)"
}
SHOTS=${INSTALLCHECK_SHOTS:-} MAP_PATH=$map under_x session || fail "the editor's session"

[ -f "$data/ingrs.txt" ] && [ -f "$data/cast.txt" ] || fail "no catalogue in $data"
cmp -s "$data/ingrs.txt" "$root/usr/share/velmar/ingrs.txt" || fail "the player's ingredient names are not the shipped ones"
[ "$(head -n1 "$data/cast.txt" | tr -d '\r')" = 77 ] || fail "the catalogue window's change is not in $data/cast.txt"
[ "$(head -n1 "$root/usr/share/velmar/cast.txt" | tr -d '\r')" != 77 ] || fail "the shipped catalogue was changed"
ok "first start made $data with the shipped catalogue; the catalogue window wrote the player's copy"
[ -s "$map" ] || fail "the editor did not save $map"
[ "$(stat -c %s "$map")" -eq $((3 * 808)) ] || fail "$map has $(stat -c %s "$map") bytes, not three rooms"
ok "the editor recorded three rooms and saved them as $map"
archived=$(ls "$data/maps")
[ "$(echo "$archived" | wc -l)" -eq 1 ] && cmp -s "$data/maps/$archived" "$map" || fail "the archive holds '$archived'"
ok "the editor archived the map as maps/$archived"
ok "the editor autosaved into $data: $(cd "$data" && ls *:*.map | tr '\n' ' ')"

found=$(player velmar-cli recognise "$map" --archive "$data/maps" | head -n1) || fail "recognising"
[ "${found%% *}" = found ] || fail "velmar-cli recognise said '$found'"
ok "velmar-cli recognises the map in the player's archive"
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

if $installed; then
  dpkg --verify velmar || fail "the installed files changed"
  strays=$(find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /tmp -o -path "$home" -o -path "$work" \) -prune \
             -o -type f -newer "$stamp" -uid "$player_uid" -print)
  [ -z "$strays" ] || fail "written outside the player's home: $strays"
  ok "the installed files are as shipped (dpkg --verify) and nothing outside the player's home was written"
else
  after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort | sha256sum)
  [ "$before" = "$after" ] || fail "something was written inside the installed files"
  ok "nothing written inside the installed files"
fi
echo "the player's files:"
(cd "$home" && find . -type f | sort)
echo "installcheck: all checks passed"
