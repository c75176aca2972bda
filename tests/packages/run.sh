#!/usr/bin/env bash
# The Debian packages as a user gets them: scripts/package.sh builds them; their control data,
# checksums and documents are checked; both are unpacked into a temporary root (never installed
# into the system), where the README's whole program is built with pkg-config and with CMake and
# run headless, and the manual pages are read; lintian must report no error (its warnings are
# printed).
# Usage: run.sh [SOURCE_DIR]
set -euo pipefail
# Under pipefail "cmd | grep -q" fails whenever grep's early exit kills cmd with SIGPIPE; the
# checks read the whole output ("grep ... >/dev/null") instead.
ROOT=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CC=${CC:-cc}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "-- $*"; }

note "building the packages"
bash "$ROOT/scripts/package.sh" >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "package.sh"; }
shopt -s nullglob
debs=("$ROOT"/build/packages/*.deb)
[ ${#debs[@]} = 2 ] || fail "expected 2 packages, found: ${debs[*]}"
LIBDEB=$(printf '%s\n' "${debs[@]}" | grep '/libpscreen[0-9][^/]*\.deb$') || fail "no shared library package"
DEVDEB=$(printf '%s\n' "${debs[@]}" | grep '/libpscreen-dev_[^/]*\.deb$') || fail "no development package"
MULTIARCH=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
LIBDIR=usr/lib/$MULTIARCH

field() { dpkg-deb -f "$1" "$2"; }
LIBPKG=$(field "$LIBDEB" Package)
VERSION=$(field "$LIBDEB" Version)
UPSTREAM=${VERSION%-*}
note "$LIBPKG and libpscreen-dev $VERSION"

note "control data"
for deb in "$LIBDEB" "$DEVDEB"; do
    dpkg-deb --info "$deb" >"$WORK/info" || fail "dpkg-deb --info $deb"
    dpkg -I "$deb" control >/dev/null || fail "dpkg -I $deb"
    for f in Package Version Architecture Maintainer Installed-Size Depends Section Priority Description; do
        [ -n "$(field "$deb" "$f")" ] || fail "$(basename "$deb"): no $f field"
    done
    [ "$(field "$deb" Version)" = "$VERSION" ] || fail "$(basename "$deb"): version $(field "$deb" Version)"
done
grep -qE '(^|, )libc6 \(>= ' <<<"$(field "$LIBDEB" Depends)" ||
    fail "the shared library's dependencies lack libc6: $(field "$LIBDEB" Depends)"
grep -q "$LIBPKG (= $VERSION)" <<<"$(field "$DEVDEB" Depends)" ||
    fail "libpscreen-dev does not depend on exactly its shared library: $(field "$DEVDEB" Depends)"
mkdir -p "$WORK/control"
dpkg-deb -e "$LIBDEB" "$WORK/control"
grep -qx "activate-noawait ldconfig" "$WORK/control/triggers" || fail "no ldconfig trigger"
grep -qx "libpscreen ${LIBPKG#libpscreen} $LIBPKG (>= $UPSTREAM)" "$WORK/control/shlibs" ||
    fail "unexpected shlibs: $(cat "$WORK/control/shlibs")"

note "contents: unpacked into a temporary root, checksums, documents"
TARGET=$WORK/root
for deb in "$LIBDEB" "$DEVDEB"; do
    dpkg -x "$deb" "$TARGET"
    mkdir -p "$WORK/sums"
    dpkg-deb -e "$deb" "$WORK/sums/$(field "$deb" Package)"
    (cd "$TARGET" && md5sum --quiet -c "$WORK/sums/$(field "$deb" Package)/md5sums") || fail "$deb: md5sums"
    doc=$TARGET/usr/share/doc/$(field "$deb" Package)
    grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$doc/copyright" ||
        fail "$deb: no machine-readable copyright"
    grep -qx 'License: MIT' "$doc/copyright" || fail "$deb: no MIT stanza"
    grep -qx 'License: BSD-2-Clause' "$doc/copyright" || fail "$deb: no BSD-2-Clause stanza"
    zcat "$doc/changelog.Debian.gz" | sed -n 1p | grep "^pscreen ($VERSION) " >/dev/null || fail "$deb: changelog"
done
SONAME=$(readelf -d "$TARGET/$LIBDIR/libpscreen.so" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$LIBPKG" = "libpscreen${SONAME#libpscreen.so.}" ] || fail "package $LIBPKG does not match SONAME $SONAME"
dpkg-deb -c "$LIBDEB" | grep "/$LIBDIR/$SONAME -> " >/dev/null || fail "no SONAME link in $LIBPKG"
for f in usr/include/pscreen.h usr/include/pscreen/version.h "$LIBDIR/libpscreen.a" "$LIBDIR/pkgconfig/pscreen.pc" \
    "$LIBDIR/cmake/pscreen/pscreenConfig.cmake" usr/share/man/man3/screen_open.3.gz usr/share/man/man3/pscreen.3.gz; do
    [ -e "$TARGET/$f" ] || fail "not in libpscreen-dev: /$f"
done
MANWIDTH=80 man -M "$TARGET/usr/share/man" 3 screen_open 2>"$WORK/man.err" | grep '^SYNOPSIS' >/dev/null ||
    fail "man 3 screen_open: $(cat "$WORK/man.err")"

# The README's program, built unchanged; a second file ends its wait for a key once it has drawn,
# since no key comes headless.
awk '/^```c$/ && !done {on = 1; next} /^```$/ && on {on = 0; done = 1} on' "$ROOT/README.md" >"$WORK/readme.c"
grep -q 'main' "$WORK/readme.c" || fail "no C program found in the README"
cat >"$WORK/headless_key.c" <<C
#include <pscreen.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
/* Stands in for key_poll: checks the version and that something was drawn, then gives Escape. */
int32_t __wrap_key_poll(void);
int32_t __wrap_key_poll(void) {
    int32_t drawn = 0;
    for (int32_t y = 0; y < screen_height(); ++y)
        for (int32_t x = 0; x < screen_width(); ++x) drawn += screen_get_pixel(x, y) != 0;
    printf("version %s, %d pixels drawn\n", pscreen_version(), drawn);
    if (strcmp(pscreen_version(), "$UPSTREAM") != 0 || drawn == 0) exit(3);
    return PSCREEN_KEY_ESCAPE;
}
C
run_program() {
    local program=$1 status=0
    SCREEN_DRIVER=null LD_LIBRARY_PATH=$TARGET/$LIBDIR timeout 60 "$program" >"$WORK/out" 2>&1 || status=$?
    [ "$status" = 0 ] || { cat "$WORK/out"; fail "$(basename "$program") ended with status $status"; }
    grep -qE "^version $UPSTREAM, [1-9][0-9]* pixels drawn$" "$WORK/out" || fail "$(basename "$program"): $(cat "$WORK/out")"
    LD_LIBRARY_PATH=$TARGET/$LIBDIR ldd "$program" | grep "$SONAME => $TARGET/$LIBDIR/$SONAME" >/dev/null ||
        fail "$(basename "$program") is not linked to the packaged library"
}

note "the README's program with pkg-config"
# The packaged module from the root, the modules it requires (libpng) from the system, as its
# Depends install them.
export PKG_CONFIG_SYSROOT_DIR=$TARGET
export PKG_CONFIG_LIBDIR=$TARGET/$LIBDIR/pkgconfig:/$LIBDIR/pkgconfig:/usr/share/pkgconfig
[ "$(pkg-config --modversion pscreen)" = "$UPSTREAM" ] || fail "pkg-config version $(pkg-config --modversion pscreen)"
# shellcheck disable=SC2046
"$CC" -std=c11 -Wall -Wextra -Werror -o "$WORK/readme_pkgconfig" "$WORK/readme.c" "$WORK/headless_key.c" \
    -Wl,--wrap=key_poll $(pkg-config --cflags --libs pscreen) || fail "the README's program does not build"
run_program "$WORK/readme_pkgconfig"
unset PKG_CONFIG_SYSROOT_DIR PKG_CONFIG_LIBDIR

note "the README's program with CMake, shared and static, in a C-only project"
mkdir -p "$WORK/cmake"
cat >"$WORK/cmake/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(readme_program LANGUAGES C)
find_package(pscreen $UPSTREAM CONFIG REQUIRED)
add_executable(readme_cmake $WORK/readme.c $WORK/headless_key.c)
target_link_libraries(readme_cmake PRIVATE pscreen::pscreen)
target_link_options(readme_cmake PRIVATE -Wl,--wrap=key_poll)
set_target_properties(readme_cmake PROPERTIES C_STANDARD 11)
# The static library too, linked by the C compiler: the target brings the C++ runtime.
add_executable(readme_static $WORK/readme.c $WORK/headless_key.c)
target_link_libraries(readme_static PRIVATE pscreen::pscreen_static)
target_link_options(readme_static PRIVATE -Wl,--wrap=key_poll)
set_target_properties(readme_static PROPERTIES C_STANDARD 11)
EOF
cmake -S "$WORK/cmake" -B "$WORK/cmake/build" -G Ninja -DCMAKE_PREFIX_PATH="$TARGET/usr" \
    -DCMAKE_FIND_USE_CMAKE_SYSTEM_PATH=ON >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "CMake: configure"; }
grep -q "pscreen_DIR:PATH=$TARGET/$LIBDIR/cmake/pscreen" "$WORK/cmake/build/CMakeCache.txt" ||
    fail "CMake found another pscreen: $(grep pscreen_DIR "$WORK/cmake/build/CMakeCache.txt")"
cmake --build "$WORK/cmake/build" >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "CMake: build"; }
run_program "$WORK/cmake/build/readme_cmake"
status=0
SCREEN_DRIVER=null timeout 60 "$WORK/cmake/build/readme_static" >"$WORK/out" 2>&1 || status=$?
[ "$status" = 0 ] || { cat "$WORK/out"; fail "readme_static ended with status $status"; }
grep -qE "^version $UPSTREAM, [1-9][0-9]* pixels drawn$" "$WORK/out" || fail "readme_static: $(cat "$WORK/out")"
readelf -d "$WORK/cmake/build/readme_static" | grep -q libpscreen && fail "readme_static needs the shared library"

note "lintian"
status=0
lintian --fail-on error --tag-display-limit 0 "$LIBDEB" "$DEVDEB" || status=$?
[ "$status" = 0 ] || fail "lintian reports errors"
note "passed"
