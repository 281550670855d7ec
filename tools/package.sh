#!/usr/bin/env bash
# Builds the Debian package of the editor into build/ and checks it:
#   tools/package.sh            -> build/velmar_<version>_<arch>.deb
# Needs the packaging tools (not part of tools/setup.sh, which sets up only
# what building and testing need):
#   apt-get install desktop-file-utils appstream lintian dpkg-dev
# Prints what desktop-file-validate, appstreamcli and lintian say; stops on
# an error from any of them.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}

for tool in dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
  if ! command -v "$tool" >/dev/null; then
    echo "package.sh: $tool is missing; install desktop-file-utils appstream lintian dpkg-dev" >&2
    exit 1
  fi
done

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --target velmar velmar-cli velmar_manpages velmar_data
rm -f "$build"/velmar_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/velmar_*.deb)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
dpkg-deb -x "$deb" "$stage"
echo "== desktop-file-validate"
desktop-file-validate "$stage"/usr/share/applications/*.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$stage"/usr/share/metainfo/*.metainfo.xml
echo "== lintian"
# Errors fail the build; warnings and informational tags are listed.
lintian --fail-on error --info "$deb"
echo "== built $deb"
dpkg-deb --field "$deb" Package Version Depends Recommends
