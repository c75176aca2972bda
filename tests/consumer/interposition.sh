#!/usr/bin/env bash
# The library's calls are its own: no call inside the shared or the static library goes through an
# exported name, and a program that defines every public name for itself, using the library
# through the PSCREEN_PREFIXED names, links against either library and has none of its own
# functions called. The names come from the shared library's exports and the headers, so a new
# public function is checked without a change here.
# Usage: interposition.sh SOURCE_DIR GENERATED_INCLUDE LIBPSCREEN_SO LIBPSCREEN_A [STATIC_LIB...]
set -euo pipefail
ROOT=$1
GENERATED=$2
SHARED=$3
STATIC=$4
shift 4
STATIC_LIBS=()
for lib in "$@"; do STATIC_LIBS+=("-l$lib"); done
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CC=${CC:-cc}
CXX=${CXX:-c++}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every function the headers declare, and every name the shared library exports.
grep -hoE '^(PSCREEN_NORETURN )?PSCREEN_API[^(]*[ *][A-Za-z_0-9]+\(' "$ROOT"/include/pscreen/*.h \
    "$GENERATED"/pscreen/*.h | sed -E 's/.*[ *]([A-Za-z_0-9]+)\($/\1/' | sort -u >"$WORK/declared"
[ "$(wc -l <"$WORK/declared")" -ge 30 ] || fail "too few declarations found: $(wc -l <"$WORK/declared")"
nm -D --defined-only "$SHARED" | awk '{print $3}' | grep -vxE '_edata|_end|__bss_start' | sort >"$WORK/exported"
missing=""
while read -r name; do
    grep -qx "$name" "$WORK/exported" || missing+=" $name"
    case $name in
    pscreen_*) ;;
    *) grep -qx "pscreen_$name" "$WORK/exported" || missing+=" pscreen_$name" ;;
    esac
done <"$WORK/declared"
[ -z "$missing" ] || fail "declared but not exported:$missing (a new public header goes into" \
    "PSCREEN_PUBLIC_HEADERS in cmake/pscreen.cmake; its functions need PSCREEN_API at the line's start)"

# No relocation of the shared library's code names an exported symbol (each would be a call or an
# address through the PLT or GOT that a program's definition takes over), nor one of the static
# library's.
for library in "$SHARED" "$STATIC"; do
    readelf -r --wide "$library" | awk '$3 ~ /^R_/ {print $5}' | sort -u >"$WORK/referenced"
    through=$(comm -12 "$WORK/exported" "$WORK/referenced" | tr '\n' ' ')
    [ -z "$through" ] || fail "$(basename "$library") reaches exported names through relocations: $through"
done

# The program's own definition of every public name records any call of it.
{
    echo '#include <stdio.h>'
    echo 'int own_calls = 0;'
    while read -r name; do
        printf 'void %s(void) { ++own_calls; fprintf(stderr, "own %s called\\n"); }\n' "$name" "$name"
    done <"$WORK/declared"
} >"$WORK/own.c"

# Beside it, a program of the kind that keeps names of its own (a score table's screen_locate, its
# own screen_width and screen_height), using the library through the prefixed names: every call
# that reaches into others inside the library.
cat >"$WORK/use.c" <<'C'
#define PSCREEN_PREFIXED
#include <pscreen.h>
#include <stdio.h>
#include <string.h>

extern int own_calls;
static int screen_width = 320, screen_height = 200;
static int score_row;
static void screen_locate(int row) { score_row = row; }

int main(void) {
    uint32_t colours[4] = {0, 0x00FF0000u, 0x0000FF00u, 0x000000FFu}, back[4];
    int32_t columns = 0, rows = 0;
    screen_locate(3);
    if (pscreen_screen_open(PSCREEN_MODE_320X200X8, 8, 2, PSCREEN_NO_WINDOW, 0) != 0) return 10;
    if (pscreen_screen_width() != screen_width || pscreen_screen_height() != screen_height) return 11;
    pscreen_screen_palette_set(1, PSCREEN_RGB(255, 0, 0));
    if (pscreen_screen_palette_set_range(4, 4, colours) != 0) return 12;
    if (pscreen_screen_palette_get_range(4, 4, back) != 0 || memcmp(colours, back, sizeof back) != 0) return 13;
    if (pscreen_screen_palette_get(5) < 0) return 14;
    pscreen_screen_locate(2, 3);
    pscreen_screen_print("ab", 2);
    pscreen_screen_puts("score");
    pscreen_screen_printf("%d", score_row);
    pscreen_screen_text_size(&columns, &rows);
    pscreen_screen_text_view(2, 10);
    pscreen_screen_circle(100, 100, 20, 1, 1);
    pscreen_screen_ellipse(50, 50, 20, 10, 2, 0);
    pscreen_screen_line(0, 1, 1, 30, 30, 3, PSCREEN_BOX, PSCREEN_STYLE_SOLID, PSCREEN_COORDS_ABSOLUTE);
    pscreen_screen_clear(PSCREEN_CLEAR_AUTO);
    pscreen_screen_clear(PSCREEN_CLEAR_TEXT);
    pscreen_screen_set_pages(1, 0);
    pscreen_screen_copy_page(0, 1);
    pscreen_screen_palette_reset();
    pscreen_screen_close();
    if (pscreen_screen_open(PSCREEN_MODE_640X480X4, 0, 1, PSCREEN_NO_WINDOW, 0) != 0) return 15;
    pscreen_screen_open(PSCREEN_MODE_NONE, 0, 0, 0, 0);
    if (columns != 40 || score_row != 3) return 16;
    printf("own functions called: %d\n", own_calls);
    return own_calls == 0 ? 0 : 17;
}
C
FLAGS=(-Wall -Wextra -Werror -I"$ROOT/include" -I"$GENERATED")
"$CC" -std=c11 "${FLAGS[@]}" -c -o "$WORK/use.o" "$WORK/use.c" || fail "the prefixed program does not compile as C"
"$CXX" -std=c++17 "${FLAGS[@]}" -x c++ -fsyntax-only "$WORK/use.c" || fail "the prefixed program does not compile as C++"
"$CC" -std=c11 -c -o "$WORK/own.o" "$WORK/own.c"
"$CC" -o "$WORK/use_shared" "$WORK/use.o" "$WORK/own.o" "$SHARED" -Wl,-rpath,"$(dirname "$SHARED")" ||
    fail "the program with every public name of its own does not link with the shared library"
"$CC" -o "$WORK/use_static" "$WORK/use.o" "$WORK/own.o" "$STATIC" "${STATIC_LIBS[@]}" ||
    fail "the program with every public name of its own does not link with the static library"
for program in use_shared use_static; do
    status=0
    env -u SCREEN_DRIVER timeout 60 "$WORK/$program" >"$WORK/out" 2>&1 || status=$?
    [ "$status" = 0 ] || fail "$program ended with status $status: $(cat "$WORK/out")"
done
echo "passed: $(wc -l <"$WORK/declared") public names, none reached through an exported name"
