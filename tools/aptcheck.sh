#!/usr/bin/env bash
# Installs the built package the way a player does, with apt, on a Debian 12
# that has nothing but a minimal base system (debootstrap --variant=minbase)
# and what the package's dependencies bring (no recommended packages), and
# checks it there:
#   - every library the two programs need is found;
#   - tools/installcheck.sh --installed: the editor, started as an
#     unprivileged player under a virtual X server, records, saves,
#     archives, recognises, edits the catalogue and autosaves, writing
#     nothing outside the player's home;
#   - removing and purging the package leaves the player's archive and
#     catalogue as they were.
#   sudo tools/aptcheck.sh [DEB]     (default: build/velmar_*.deb)
# Needs root, debootstrap and the network (deb.debian.org). The base system
# is made once and kept in $APTCHECK_CACHE (default /var/tmp/velmar-aptcheck).
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" = 0 ] || { echo "aptcheck: run as root (it installs into a throwaway system)" >&2; exit 1; }
deb=$(realpath "${1:-$(ls build/velmar_*.deb | head -n1)}")
cache=${APTCHECK_CACHE:-/var/tmp/velmar-aptcheck}
base=$cache/bookworm-minbase.tar
fail() { echo "aptcheck: FAILED: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

if [ ! -f "$base" ]; then
  mkdir -p "$cache"
  rm -rf "$cache/base"
  debootstrap --variant=minbase bookworm "$cache/base" http://deb.debian.org/debian
  tar -C "$cache/base" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$cache/base"
fi

root=$(mktemp -d /var/tmp/velmar-aptroot.XXXXXX)
cleanup() {
  for m in dev/pts dev proc; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/$(basename "$deb")"
in_root() {
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}

in_root apt-get update -qq
before=$(in_root dpkg-query -W -f '${Package}\n' | sort)
in_root apt-get install -y -q --no-install-recommends "/tmp/$(basename "$deb")"
brought=$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f '${Package}\n' | sort) | wc -l)
ok "apt installed $(basename "$deb") and $((brought - 1)) packages it depends on, into a minimal Debian"
missing=$(in_root sh -c 'ldd /usr/bin/velmar /usr/bin/velmar-cli' | grep 'not found' || true)
[ -z "$missing" ] || fail "libraries not found: $missing"
ok "every library of velmar and velmar-cli is found"
in_root velmar --version >/dev/null || fail "velmar --version"

# What the check drives the editor with; the package needs none of it.
in_root apt-get install -y -q --no-install-recommends xvfb xauth xdotool openbox >/dev/null
mkdir -p "$root/opt/check/tools"
cp tools/installcheck.sh "$root/opt/check/tools/"
in_root env INSTALLCHECK_HOME=/home/player bash /opt/check/tools/installcheck.sh --installed
ok "tools/installcheck.sh --installed passed in the minimal Debian"

data="$root/home/player/.local/share/Вельмарь"
kept=$(cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum)
in_root apt-get purge -y -q velmar >/dev/null
[ ! -e "$root/usr/bin/velmar" ] || fail "velmar is still installed"
[ "$(cd "$data" && find . -type f -print0 | sort -z | xargs -0 sha256sum)" = "$kept" ] \
  || fail "removing the package changed the player's files"
ok "apt purge velmar removed the program and left the player's files as they were:"
echo "$kept" | sed 's/^[0-9a-f]* */    /'
echo "aptcheck: all checks passed"
