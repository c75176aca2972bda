#!/usr/bin/env bash
# Builds the Debian packages of the library into build/packages/:
#   libpscreenN      the shared library, named by its SONAME libpscreen.so.N as Debian names libraries
#   libpscreen-dev   headers, static library, CMake package, pkg-config file and manual pages
# from a release build (Debian's build flags) installed under /usr into a staging root. The version
# and the SONAME are read from that build, the shared library's dependencies come from
# dpkg-shlibdeps, and the development package depends on the development packages of the libraries
# that the pkg-config file lists for static linking.
# Usage: package.sh [DEBIAN_REVISION]     (default 1)
# Environment: DEBFULLNAME, DEBEMAIL name the maintainer (default: the tree's git identity).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/package
OUT=$ROOT/build/packages
REVISION=${1:-1}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
umask 022
fail() {
    echo "package.sh: $*" >&2
    exit 1
}
# Libraries that every C and C++ toolchain brings; the development package needs no package for them.
TOOLCHAIN_LIBS=" stdc++ m pthread c dl rt gcc gcc_s "

ARCH=$(dpkg --print-architecture)
MULTIARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
LIBDIR=usr/lib/$MULTIARCH

build_and_stage() {
    cd "$ROOT"
    # Debian's flags (hardening included); the preprocessor's go with the compilers' as CMake
    # reads no CPPFLAGS.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    # The binaries are stripped and no debug-symbol package is made: debug information would only
    # double the compile time.
    export DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
    local cflags cxxflags ldflags cppflags
    cflags=$(dpkg-buildflags --get CFLAGS)
    cxxflags=$(dpkg-buildflags --get CXXFLAGS)
    cppflags=$(dpkg-buildflags --get CPPFLAGS)
    ldflags=$(dpkg-buildflags --get LDFLAGS)
    # libpscreen-bgi is not packaged yet: Debian would want a package of its own for its SONAME.
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DPSCREEN_BUILD_TESTS=OFF -DPSCREEN_BUILD_DEMO=OFF -DPSCREEN_BUILD_EXAMPLES=OFF -DPSCREEN_BUILD_BENCH=OFF -DPSCREEN_BUILD_FUZZ=OFF \
        -DPSCREEN_INSTALL=ON -DPSCREEN_DOCS=OFF -DPSCREEN_BGI=OFF \
        -DCMAKE_C_FLAGS="$cppflags $cflags" -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
        -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >"$WORK/log" 2>&1 ||
        { cat "$WORK/log"; fail "configure failed"; }
    cmake --build "$BUILD" -j2 >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "build failed"; }
    DESTDIR=$WORK/stage cmake --install "$BUILD" >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "install failed"; }
    [ -f "$WORK/stage/$LIBDIR/pkgconfig/pscreen.pc" ] ||
        fail "the library was not installed into /$LIBDIR (GNUInstallDirs' multiarch directory)"
    # The licence texts the install puts beside the library are in each package's copyright file,
    # as Debian keeps them.
    rm -rf "$WORK/stage/usr/share/doc"
    local extra
    extra=$(cd "$WORK/stage" && find . -mindepth 2 -maxdepth 3 -type d |
        grep -vxE "\./usr(/include(/.*)?|/lib|/lib/$MULTIARCH|/share|/share/man(/.*)?)" || true)
    [ -z "$extra" ] || fail "the install has files no package takes: $extra"
}

# The version, the SONAME and the package names, all from the build.
read_build_facts() {
    VERSION=$(sed -n 's/^Version: *//p' "$WORK/stage/$LIBDIR/pkgconfig/pscreen.pc")
    [ -n "$VERSION" ] || fail "no version in the pkg-config file"
    DEBVERSION=$VERSION-$REVISION
    SONAME=$(readelf -d "$WORK/stage/$LIBDIR/libpscreen.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
    [[ "$SONAME" =~ ^(lib[a-z0-9+.-]+)\.so\.([0-9]+)$ ]] || fail "unexpected SONAME '$SONAME'"
    local name=${BASH_REMATCH[1]} number=${BASH_REMATCH[2]}
    # Debian's rule: libfoo.so.N gives libfooN, libfoo2.so.N gives libfoo2-N.
    if [[ "$name" =~ [0-9]$ ]]; then LIBPKG=$name-$number; else LIBPKG=$name$number; fi
    DEVPKG=${name}-dev
    SHLIBS_LINE="$name $number $LIBPKG (>= $VERSION)"
}

maintainer() {
    local name=${DEBFULLNAME:-$(git -C "$ROOT" config user.name || true)}
    local email=${DEBEMAIL:-$(git -C "$ROOT" config user.email || true)}
    [ -n "$name" ] && [ -n "$email" ] || fail "set DEBFULLNAME and DEBEMAIL to name the maintainer"
    echo "$name <$email>"
}

# The machine-readable copyright file: the library under the MIT licence of LICENSE, the built-in
# fonts' glyph data under the FreeBSD project's two-clause BSD licence.
write_copyright() {
    local holder mit
    holder=$(grep -m1 '^Copyright' "$ROOT/LICENSE") || fail "no copyright line in LICENSE"
    mit=$(awk '/^Permission is hereby granted/ {on = 1} on {print} on && /^SOFTWARE\.$/ {exit}' \
        "$ROOT/LICENSE" | sed 's/^$/./; s/^/ /')
    [ -n "$mit" ] || fail "no MIT licence text in LICENSE"
    cat >"$1" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: pscreen

Files: *
Copyright: $holder
License: MIT

Files: screen/fonts/*
Copyright: Copyright (c) 1992-2011 The FreeBSD Project.
License: BSD-2-Clause

License: MIT
$mit

License: BSD-2-Clause
 Redistribution and use in source and binary forms, with or without
 modification, are permitted provided that the following conditions
 are met:
 1. Redistributions of source code must retain the above copyright
    notice, this list of conditions and the following disclaimer.
 2. Redistributions in binary form must reproduce the above copyright
    notice, this list of conditions and the following disclaimer in the
    documentation and/or other materials provided with the distribution.
 .
 THIS SOFTWARE IS PROVIDED BY THE AUTHOR AND CONTRIBUTORS \`\`AS IS'' AND
 ANY EXPRESS OR IMPLIED WARRANTIES, INCLUDING, BUT NOT LIMITED TO, THE
 IMPLIED WARRANTIES OF MERCHANTABILITY AND FITNESS FOR A PARTICULAR PURPOSE
 ARE DISCLAIMED.  IN NO EVENT SHALL THE AUTHOR OR CONTRIBUTORS BE LIABLE
 FOR ANY DIRECT, INDIRECT, INCIDENTAL, SPECIAL, EXEMPLARY, OR CONSEQUENTIAL
 DAMAGES (INCLUDING, BUT NOT LIMITED TO, PROCUREMENT OF SUBSTITUTE GOODS
 OR SERVICES; LOSS OF USE, DATA, OR PROFITS; OR BUSINESS INTERRUPTION)
 HOWEVER CAUSED AND ON ANY THEORY OF LIABILITY, WHETHER IN CONTRACT, STRICT
 LIABILITY, OR TORT (INCLUDING NEGLIGENCE OR OTHERWISE) ARISING IN ANY WAY
 OUT OF THE USE OF THIS SOFTWARE, EVEN IF ADVISED OF THE POSSIBILITY OF
 SUCH DAMAGE.
EOF
}

# usr/share/doc/PACKAGE: the copyright file and the Debian changelog, compressed reproducibly.
write_docs() {
    local dir=$1/usr/share/doc/$2 date
    mkdir -p "$dir"
    write_copyright "$dir/copyright"
    date=$(date -u -R -d "@${SOURCE_DATE_EPOCH:-$(git -C "$ROOT" log -1 --format=%ct)}")
    printf '%s\n' "pscreen ($DEBVERSION) unstable; urgency=medium" "" \
        "  * Built from the source tree of pscreen $VERSION by scripts/package.sh." "" \
        " -- $MAINTAINER  $date" | gzip -9n >"$dir/changelog.Debian.gz"
}

# The development packages that give the libraries the pkg-config file lists for static linking
# (and that the CMake package's find_dependency calls look for).
dev_dependencies() {
    local pc=$1/$LIBDIR/pkgconfig/pscreen.pc lib file owner
    for lib in $(sed -n 's/^Libs.private: *//p' "$pc"); do
        lib=${lib#-l}
        [[ "$TOOLCHAIN_LIBS" != *" $lib "* ]] || continue
        file=$(realpath -s "$(${CC:-cc} -print-file-name="lib$lib.so")")
        owner=$(dpkg-query -S "$file" 2>/dev/null | head -n1 | cut -d: -f1) ||
            fail "no package owns $file (for -l$lib)"
        [ -n "$owner" ] || fail "no package owns $file (for -l$lib)"
        echo "$owner"
    done
    # The modules it requires privately (pkg-config needs their .pc files even for --cflags).
    local module dir
    for module in $(sed -n 's/^Requires.private: *//p' "$pc" | tr ',' ' '); do
        dir=$(pkg-config --variable=pcfiledir "$module") || fail "no pkg-config module $module"
        owner=$(dpkg-query -S "$dir/$module.pc" 2>/dev/null | head -n1 | cut -d: -f1) || true
        [ -n "$owner" ] || fail "no package owns $dir/$module.pc"
        echo "$owner"
    done
}

# All of them, once each, as a Depends list.
dev_dependency_list() { dev_dependencies "$1" | sort -u | paste -sd, | sed 's/,/, /g'; }

shlib_dependencies() {
    mkdir -p "$WORK/shlibdeps/debian"
    printf 'Source: pscreen\n\nPackage: %s\nArchitecture: any\n' "$LIBPKG" >"$WORK/shlibdeps/debian/control"
    local deps
    deps=$(cd "$WORK/shlibdeps" && dpkg-shlibdeps -O "$@" 2>"$WORK/shlibdeps.log") ||
        { cat "$WORK/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
    deps=${deps#shlibs:Depends=}
    [ -n "$deps" ] || fail "dpkg-shlibdeps found no dependencies"
    echo "$deps"
}

# DEBIAN/control, md5sums and the package file.
finish_package() {
    local dir=$1 package=$2 section=$3 depends=$4 what=$5
    mkdir -p "$dir/DEBIAN"
    (cd "$dir" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$dir/DEBIAN/md5sums"
    cat >"$dir/DEBIAN/control" <<EOF
Package: $package
Source: pscreen
Version: $DEBVERSION
Architecture: $ARCH
Multi-Arch: same
Maintainer: $MAINTAINER
Installed-Size: $(du -sk --apparent-size "$dir/usr" | cut -f1)
Depends: $depends
Section: $section
Priority: optional
Description: paletted graphics screen for C and C++ programs ($what)
 pscreen gives a program a paletted graphics screen of the PC kind: screen
 modes of 2 to 256 colours and deeper ones, pages, a palette, lines, pixels,
 text in the VGA fonts, keys and the mouse, shown in a desktop window on X11
 or Wayland by a background thread. It suits programs written for such a
 screen, ported or new.
 .
EOF
    printf '%s\n' "$6" | fold -s -w 72 | sed 's/ *$//; s/^/ /' >>"$dir/DEBIAN/control"
    find "$dir" -type d -exec chmod 0755 {} +
    find "$dir" -type f -exec chmod 0644 {} +
    dpkg-deb --root-owner-group -Zxz --build "$dir" "$OUT/${package}_${DEBVERSION}_${ARCH}.deb" >/dev/null
    echo "$OUT/${package}_${DEBVERSION}_${ARCH}.deb"
}

build_and_stage
read_build_facts
MAINTAINER=$(maintainer)
mkdir -p "$OUT"
rm -f "$OUT"/*.deb

# The shared library package: the library file and its SONAME link.
LIB=$WORK/$LIBPKG
mkdir -p "$LIB/$LIBDIR"
mv "$WORK/stage/$LIBDIR/$SONAME" "$WORK/stage/$LIBDIR"/libpscreen.so.*.* "$LIB/$LIBDIR/"
find "$LIB/$LIBDIR" -type f -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
write_docs "$LIB" "$LIBPKG"
LIB_DEPENDS=$(shlib_dependencies "$LIB/$LIBDIR/$SONAME")

# The development package: everything else of the install.
DEV=$WORK/$DEVPKG
mv "$WORK/stage" "$DEV"
strip --strip-debug --remove-section=.comment --remove-section=.note --enable-deterministic-archives \
    "$DEV/$LIBDIR"/*.a
find "$DEV/usr/share/man" -type f -exec gzip -9n {} +
write_docs "$DEV" "$DEVPKG"
DEV_DEPENDS="$LIBPKG (= $DEBVERSION)"
extra=$(dev_dependency_list "$DEV")
[ -z "$extra" ] || DEV_DEPENDS="$DEV_DEPENDS, $extra"

# The library's shlibs entry for packages built against it, and the trigger that runs ldconfig.
mkdir -p "$LIB/DEBIAN"
echo "$SHLIBS_LINE" >"$LIB/DEBIAN/shlibs"
echo "activate-noawait ldconfig" >"$LIB/DEBIAN/triggers"
finish_package "$LIB" "$LIBPKG" libs "$LIB_DEPENDS" "shared library" "This package holds the shared library."
finish_package "$DEV" "$DEVPKG" libdevel "$DEV_DEPENDS" "development files" "This package holds the headers, \
the static library, the CMake package, the pkg-config file and a manual page in section 3 for every function."
