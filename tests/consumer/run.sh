#!/usr/bin/env bash
# The library as a user meets it: configure, build and install it into a temporary prefix; build
# the examples against the installed package with CMake, and the C examples with pkg-config and the
# C compiler (shared and static); run them headless; and check that the libraries export the public
# interface and nothing else, so internal names cannot clash with a program's own.
# Usage: run.sh [SOURCE_DIR]
set -euo pipefail
ROOT=$(cd "${1:-$(dirname "$0")/../..}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/prefix
CC=${CC:-cc}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
note() { echo "-- $*"; }

note "library: configure, build, install into $PREFIX"
cmake -S "$ROOT" -B "$WORK/lib" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DPSCREEN_BUILD_TESTS=OFF -DPSCREEN_BUILD_DEMO=OFF -DPSCREEN_BUILD_EXAMPLES=OFF >"$WORK/log" 2>&1 ||
    { cat "$WORK/log"; fail "configure"; }
cmake --build "$WORK/lib" -j2 >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "build"; }
[ ! -e "$WORK/lib/cube" ] || fail "the demonstration was built though not asked for"
[ ! -e "$WORK/lib/palette_cycle" ] || fail "the examples were built though not asked for"
cmake --install "$WORK/lib" >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "install"; }

LIBDIR=$(dirname "$(find "$PREFIX" -name libpscreen.a)")
for f in include/pscreen.h include/pscreen/export.h include/pscreen/screen.h include/pscreen/keys.h; do
    [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
# The licence goes with the binaries, with the notice of the font data they embed.
LICENCE=$PREFIX/share/doc/pscreen/LICENSE
[ -f "$LICENCE" ] || fail "not installed: share/doc/pscreen/LICENSE"
grep -q '^MIT License$' "$LICENCE" || fail "the installed LICENSE lacks the MIT licence"
grep -q 'Copyright (c) 1992-2011 The FreeBSD Project' "$LICENCE" || fail "the installed LICENSE lacks the font notice"
for f in libpscreen.so libpscreen.so.1 libpscreen.a pkgconfig/pscreen.pc cmake/pscreen/pscreenConfig.cmake \
    cmake/pscreen/pscreenConfigVersion.cmake cmake/pscreen/pscreenTargets.cmake; do
    [ -e "$LIBDIR/$f" ] || fail "not installed: $LIBDIR/$f"
done
dynamic=$(readelf -d "$LIBDIR/libpscreen.so")
grep -q 'Library soname: \[libpscreen.so.1\]' <<<"$dynamic" || fail "SONAME is not libpscreen.so.1"

note "exported symbols: exactly the functions the installed headers declare, and their prefixed names"
grep -hoE '^(PSCREEN_NORETURN )?PSCREEN_API[^(]*[ *][A-Za-z_0-9]+\(' "$PREFIX"/include/pscreen/*.h |
    sed -E 's/.*[ *]([A-Za-z_0-9]+)\($/\1/' | sort >"$WORK/declared"
[ "$(wc -l <"$WORK/declared")" -ge 30 ] || fail "too few declarations found: $(wc -l <"$WORK/declared")"
# Each also under its pscreen_ prefixed name.
{ cat "$WORK/declared"; grep -v '^pscreen_' "$WORK/declared" | sed 's/^/pscreen_/'; } | sort >"$WORK/names"
mv "$WORK/names" "$WORK/declared"
nm -D --defined-only "$LIBDIR/libpscreen.so" | awk '{print $3}' | grep -vxE '_edata|_end|__bss_start' |
    sort >"$WORK/shared_exports"
diff "$WORK/declared" "$WORK/shared_exports" >"$WORK/diff" || { cat "$WORK/diff"; fail "shared library exports differ"; }
nm -g --defined-only "$LIBDIR/libpscreen.a" | awk 'NF == 3 {print $3}' | sort >"$WORK/static_globals"
diff "$WORK/declared" "$WORK/static_globals" >"$WORK/diff" || { cat "$WORK/diff"; fail "static library globals differ"; }

note "examples: CMake against the installed package"
cmake -S "$ROOT/examples" -B "$WORK/examples" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" >"$WORK/log" 2>&1 ||
    { cat "$WORK/log"; fail "examples: configure"; }
cmake --build "$WORK/examples" -j2 >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "examples: build"; }
EXAMPLES=(palette_cycle lines_and_pages page_pointer)
for e in "${EXAMPLES[@]}"; do
    status=0
    SCREEN_DRIVER=null timeout 60 "$WORK/examples/$e" 5 || status=$?
    [ "$status" = 0 ] || fail "$e ended with status $status"
done

# A C-only CMake project (project(x C)) links both libraries in every form pscreen comes in by: the
# exported static target carries the C++ runtime a C link lacks. The two source-tree forms build
# the library once more each.
c_project() {
    local form=$1 program status
    shift
    cmake -S "$ROOT/tests/consumer/c_project" -B "$WORK/c_$form" -G Ninja -DPSCREEN_FORM="$form" "$@" \
        >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "C-only project ($form): configure"; }
    cmake --build "$WORK/c_$form" -j2 >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "C-only project ($form): build"; }
    grep -q "^build c_static: C_EXECUTABLE_LINKER" "$WORK/c_$form/build.ninja" ||
        fail "C-only project ($form): c_static was not linked by the C compiler"
    for program in c_shared c_static; do
        status=0
        timeout 60 "$WORK/c_$form/$program" "$WORK/c_$form/$program.png" >"$WORK/out" 2>&1 || status=$?
        [ "$status" = 0 ] || fail "C-only project ($form): $program ended with status $status: $(cat "$WORK/out")"
    done
    status=0
    timeout 60 "$WORK/c_$form/c_prefixed" >"$WORK/out" 2>&1 || status=$?
    [ "$status" = 0 ] || fail "C-only project ($form): c_prefixed ended with status $status: $(cat "$WORK/out")"
    readelf -d "$WORK/c_$form/c_static" | grep -q 'libpscreen' &&
        fail "C-only project ($form): c_static needs the shared library"
    readelf -d "$WORK/c_$form/c_shared" | grep -q 'libpscreen.so.1' ||
        fail "C-only project ($form): c_shared is not linked with the shared library"
}
note "a C-only project: the installed package, add_subdirectory and FetchContent"
c_project package -DCMAKE_PREFIX_PATH="$PREFIX"
c_project subdirectory -DPSCREEN_SOURCE_DIR="$ROOT"
c_project fetch -DPSCREEN_SOURCE_DIR="$ROOT" -DFETCHCONTENT_SOURCE_DIR_PSCREEN="$ROOT"

note "C examples: pkg-config and the C compiler, with the shared and with the static library"
export PKG_CONFIG_PATH=$LIBDIR/pkgconfig
# shellcheck disable=SC2046
"$CC" -std=c11 -Wall -Wextra -Werror -o "$WORK/palette_cycle" "$ROOT/examples/palette_cycle.c" \
    $(pkg-config --cflags --libs pscreen)
status=0
SCREEN_DRIVER=null LD_LIBRARY_PATH=$LIBDIR timeout 60 "$WORK/palette_cycle" 5 || status=$?
[ "$status" = 0 ] || fail "palette_cycle (pkg-config) ended with status $status"
linked=$(LD_LIBRARY_PATH=$LIBDIR ldd "$WORK/palette_cycle")
grep -q "libpscreen.so.1 => $LIBDIR" <<<"$linked" || fail "not linked to the installed library: $linked"

# The README's whole program builds as it stands.
awk '/^```c$/ {on = 1; next} /^```$/ {on = 0} on' "$ROOT/README.md" >"$WORK/readme_program.c"
[ -s "$WORK/readme_program.c" ] || fail "no C program found in the README"
# shellcheck disable=SC2046
"$CC" -std=c11 -Wall -Wextra -Werror -o "$WORK/readme_program" "$WORK/readme_program.c" \
    $(pkg-config --cflags --libs pscreen) || fail "the README's program does not build"

# A program with globals named like the library's internals links against the static library.
cat >"$WORK/own_names.c" <<'C'
#include <pscreen.h>
int x11 = 1, last_error = 2, current_context = 3, key_queue = 4, window_state = 5;
int set_error(int code) { return code; }
int main(void) {
    if (screen_open(PSCREEN_MODE_320X200X8, 8, 1, PSCREEN_NO_WINDOW, 0) != 0) return 10;
    screen_set_pixel(1, 1, 7);
    int ok = screen_get_pixel(1, 1) == 7 && x11 == 1 && last_error == 2 && set_error(3) == 3;
    screen_close();
    return ok ? 0 : 11;
}
C
# shellcheck disable=SC2046
"$CC" -std=c11 -Wall -Werror -o "$WORK/own_names" "$WORK/own_names.c" $(pkg-config --cflags pscreen) \
    "$LIBDIR/libpscreen.a" $(pkg-config --static --libs-only-l pscreen | sed 's/-lpscreen//') ||
    fail "a program with its own x11 and last_error does not link with the static library"
status=0
timeout 60 "$WORK/own_names" || status=$?
[ "$status" = 0 ] || fail "own_names ended with status $status"

note "BGI: libpscreen-bgi installed, exporting the BGI calls alone, found by pkg-config and CMake"
for f in libpscreen-bgi.so libpscreen-bgi.so.1 libpscreen-bgi.a pkgconfig/pscreen-bgi.pc; do
    [ -e "$LIBDIR/$f" ] || fail "not installed: $LIBDIR/$f"
done
for f in include/pscreen/graphics.h include/pscreen/bgi/graphics.h include/pscreen/bgi/conio.h include/pscreen/bgi/dos.h; do
    [ -f "$PREFIX/$f" ] || fail "not installed: $f"
done
grep -hoE '^PSCREEN_BGI_API[^(]*[ *][A-Za-z_0-9]+\(' "$PREFIX"/include/pscreen/bgi/*.h | sed -E 's/.*[ *]([A-Za-z_0-9]+)\($/\1/' | sort >"$WORK/bgi_declared"
[ "$(wc -l <"$WORK/bgi_declared")" -ge 80 ] || fail "too few BGI declarations: $(wc -l <"$WORK/bgi_declared")"
nm -D --defined-only "$LIBDIR/libpscreen-bgi.so" | awk '{print $3}' | grep -vxE '_edata|_end|__bss_start' |
    sort >"$WORK/bgi_exports"
diff "$WORK/bgi_declared" "$WORK/bgi_exports" >"$WORK/diff" || { cat "$WORK/diff"; fail "libpscreen-bgi exports differ"; }
# The student programs build unchanged, as with the originals: cc prog.c $(pkg-config ...).
for p in clock bounce barchart paint; do
    # shellcheck disable=SC2046
    "$CC" -Wall -Wextra -Werror -o "$WORK/bgi_$p" "$ROOT/examples/bgi/$p.c" $(pkg-config --cflags --libs pscreen-bgi) ||
        fail "the BGI example $p does not build with pkg-config"
done
# A program of Turbo C's kind, with DOS-isms (far pointers, <graphics.h> and <conio.h>), runs headless
# with the shared and with the static library.
cat >"$WORK/bgi_check.c" <<'C'
#include <graphics.h>
#include <conio.h>
#include <dos.h>
int main(void) {
    int far gd = DETECT, gm;
    initgraph(&gd, &gm, "C:\\TC\\BGI");
    if (graphresult() != grOk) return 10;
    setcolor(YELLOW);
    line(0, 0, getmaxx(), getmaxy());
    setfillstyle(HATCH_FILL, RED);
    bar3d(100, 100, 200, 200, 20, TOPON);
    outtextxy(10, 10, "BGI");
    delay(1);
    int ok = getpixel(50, 50 * getmaxy() / getmaxx()) == YELLOW && getpixel(100, 150) == YELLOW && !kbhit();
    closegraph();
    return ok ? 0 : 11;
}
C
# shellcheck disable=SC2046
"$CC" -Wall -Werror -o "$WORK/bgi_check" "$WORK/bgi_check.c" $(pkg-config --cflags --libs pscreen-bgi) ||
    fail "the BGI check program does not build"
status=0
SCREEN_DRIVER=null LD_LIBRARY_PATH=$LIBDIR timeout 60 "$WORK/bgi_check" || status=$?
[ "$status" = 0 ] || fail "bgi_check (shared) ended with status $status"
# A DOS source: CR/LF line ends compile as they are; the Ctrl-Z at its end goes with the porting
# guide's one line.
sed 's/$/\r/' "$WORK/bgi_check.c" >"$WORK/bgi_dos.c"
printf '\032' >>"$WORK/bgi_dos.c"
sed -i 's/\x1a$//' "$WORK/bgi_dos.c"
# shellcheck disable=SC2046
"$CC" -Wall -Werror -o "$WORK/bgi_dos" "$WORK/bgi_dos.c" $(pkg-config --cflags --libs pscreen-bgi) ||
    fail "a BGI source with DOS line ends does not build"
# shellcheck disable=SC2046
"$CC" -Wall -Werror -o "$WORK/bgi_static" "$WORK/bgi_check.c" $(pkg-config --cflags pscreen-bgi) \
    "$LIBDIR/libpscreen-bgi.a" "$LIBDIR/libpscreen.a" $(pkg-config --static --libs-only-l pscreen-bgi |
    sed 's/-lpscreen-bgi//; s/-lpscreen//') || fail "the BGI check program does not link statically"
status=0
SCREEN_DRIVER=null timeout 60 "$WORK/bgi_static" || status=$?
[ "$status" = 0 ] || fail "bgi_check (static) ended with status $status"
cmake -S "$ROOT/examples/bgi" -B "$WORK/bgi_cmake" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" >"$WORK/log" 2>&1 ||
    { cat "$WORK/log"; fail "BGI examples: configure"; }
cmake --build "$WORK/bgi_cmake" -j2 >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "BGI examples: build with pscreen::bgi"; }

note "the demonstration builds from the installed headers alone"
# shellcheck disable=SC2046
# Copied out of the tree, so that no internal header can be found beside it.
mkdir -p "$WORK/demo"
cp -r "$ROOT/app" "$WORK/demo/"
c++ -std=c++20 -Wall -Wextra -Werror -iquote "$WORK/demo" -o "$WORK/cube" "$WORK"/demo/app/*.cpp \
    $(pkg-config --cflags --libs pscreen) || fail "the demonstration needs more than the public interface"

note "add_subdirectory, without the Wayland and OpenGL back ends: the library and nothing else"
# The build, the pkg-config file and the CMake package follow the choice of back ends.
cmake -S "$ROOT/examples" -B "$WORK/tree" -G Ninja -DPSCREEN_SOURCE_DIR="$ROOT" -DPSCREEN_WAYLAND=OFF \
    -DPSCREEN_OPENGL=OFF -DPSCREEN_INSTALL=ON >"$WORK/log" 2>&1 ||
    { cat "$WORK/log"; fail "examples with the source tree: configure"; }
cmake --build "$WORK/tree" -j2 --target page_pointer >"$WORK/log" 2>&1 ||
    { cat "$WORK/log"; fail "examples with the source tree: build"; }
grep -q "GTest\|gtest" "$WORK/tree/CMakeCache.txt" && fail "the source tree looked for GoogleTest as a subproject"
[ ! -e "$WORK/tree/pscreen/cube" ] || fail "the source tree built its demonstration as a subproject"
grep -qiE "wayland|glx_driver" "$WORK/tree/build.ninja" && fail "Wayland or OpenGL code built though switched off"
[ ! -e "$WORK/tree/gl_cube" ] || fail "the OpenGL example was built without the OpenGL back end"
libs=$(sed -n 's/^Libs.private: //p' "$WORK/tree/pscreen/pscreen.pc")
grep -qw -- -lX11 <<<"$libs" || fail "the pkg-config file lacks X11: $libs"
grep -qE -- "-lwayland|-lxkbcommon|-lGL\b" <<<"$libs" && fail "the pkg-config file names back ends not built: $libs"
exported=$(cat "$WORK"/tree/pscreen/CMakeFiles/Export/*/pscreenTargets.cmake)
grep -q "Xrandr" <<<"$exported" || fail "the CMake package's static link list lacks X11"
grep -qE "wayland|xkbcommon|;GL;" <<<"$exported" && fail "the CMake package names back ends not built"
status=0
SCREEN_DRIVER=null timeout 60 "$WORK/tree/page_pointer" 3 || status=$?
[ "$status" = 0 ] || fail "page_pointer (source tree) ended with status $status"
SCREEN_DRIVER=wayland DISPLAY=:nowhere timeout 60 "$WORK/tree/page_pointer" 3 2>"$WORK/err" &&
    fail "a screen opened with no Wayland back end and no display"
grep -q "(SCREEN_DRIVER=wayland names none): X11: cannot open display" "$WORK/err" ||
    fail "unexpected reason without a Wayland back end: $(cat "$WORK/err")"

note "an open that no back end can show: status 1 and the reason"
status=0
env -u SCREEN_DRIVER DISPLAY=:nowhere timeout 60 "$WORK/examples/page_pointer" 2>"$WORK/err" || status=$?
[ "$status" = 1 ] || fail "page_pointer without a display ended with status $status"
grep -q "^page_pointer: no back end could show the screen: X11: cannot open display ':nowhere'" "$WORK/err" ||
    fail "unexpected reason: $(cat "$WORK/err")"
note "uninstall: the build tree's target takes back every installed file"
cmake --build "$WORK/lib" --target uninstall >"$WORK/log" 2>&1 || { cat "$WORK/log"; fail "uninstall"; }
left=$(find "$PREFIX" \( -type f -o -type l -o -name '*pscreen*' \) | head -n 5)
[ -z "$left" ] || fail "left after the uninstall: $left"
note "passed"
