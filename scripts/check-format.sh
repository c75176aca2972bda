#!/usr/bin/env bash
# Checks that the product's C and C++ sources are laid out as .clang-format says; --fix rewrites
# them instead. The generated font tables are left as their generator writes them.
# Usage: check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
# Every product folder, the examples too (users copy them); folders not made yet are skipped.
folders=()
for d in api app bgi examples image include input present screen sound; do [ -d "$d" ] && folders+=("$d"); done
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) \
    ! -path screen/font_data.cpp | sort)
[ ${#files[@]} -gt 100 ] || { echo "check-format.sh: only ${#files[@]} sources found" >&2; exit 1; }
if [ "${1:-}" = --fix ]; then
    "$CLANG_FORMAT" -i "${files[@]}"
    exit 0
fi
"$CLANG_FORMAT" --dry-run -Werror "${files[@]}"
echo "${#files[@]} sources formatted as .clang-format says"
