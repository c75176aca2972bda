#!/usr/bin/env bash
# Fetches Debian 12's source packages of libpng and zlib with apt and unpacks them, with Debian's
# patches, into DIR/libpng and DIR/zlib, for the Windows and browser builds, which compile them
# with their own compilers (cmake/png-from-source.cmake). apt works from a list of sources of this
# folder's own, so the system's apt settings are left as they are and no root is needed; the
# packages are checked against Debian's archive key as any apt download is.
# Usage: png-sources.sh DIR        (once unpacked, a second run does nothing)
set -euo pipefail
DIR=$(mkdir -p "$1" && cd "$1" && pwd)
PACKAGES=(libpng1.6 zlib)
[ -f "$DIR/unpacked" ] && exit 0
for tool in apt-get dpkg-source; do
    command -v "$tool" >/dev/null || { echo "png-sources.sh: $tool is missing (Debian: apt, dpkg-dev)" >&2; exit 1; }
done
KEYRING=/usr/share/keyrings/debian-archive-keyring.gpg
[ -f "$KEYRING" ] || { echo "png-sources.sh: $KEYRING is missing (Debian: debian-archive-keyring)" >&2; exit 1; }

APT=$DIR/apt
rm -rf "$APT" "$DIR/download" "$DIR/libpng" "$DIR/zlib"
mkdir -p "$APT/lists/partial" "$APT/parts" "$APT/cache/archives/partial" "$DIR/download"
cat >"$APT/sources.list" <<EOF
deb-src [signed-by=$KEYRING] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$KEYRING] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$KEYRING] http://deb.debian.org/debian-security bookworm-security main
EOF
apt_options=(-o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts="$APT/parts"
    -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
echo "Fetching Debian's sources of ${PACKAGES[*]} into $DIR"
apt-get "${apt_options[@]}" -qq update
(cd "$DIR/download" && apt-get "${apt_options[@]}" -qq source --download-only "${PACKAGES[@]}")
for package in "${PACKAGES[@]}"; do
    dsc=$(ls "$DIR/download/${package}"_*.dsc)
    name=${package%1.6}
    dpkg-source --no-check -x "$dsc" "$DIR/$name" >/dev/null
done
[ -f "$DIR/libpng/png.h" ] && [ -f "$DIR/zlib/zlib.h" ] || { echo "png-sources.sh: unpacking failed" >&2; exit 1; }
rm -rf "$APT" "$DIR/download" "$DIR"/*.orig.tar.*
touch "$DIR/unpacked"
