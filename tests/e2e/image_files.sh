# Image files written by another program: every seed of the image readers' fuzz corpus (PNG of
# every colour type, interlaced and 16-bit; BMP of 1, 4, 8, 24 and 32 bits, plain and RLE8; PCX)
# decodes through the library to the pixels ImageMagick reads from it, alpha left out.
# Usage: image_files.sh CUBE   (the probe image_decode_probe is in tests/ next to cube)
source "$(dirname "$0")/lib/common.bash"
PROBE=${IMAGE_DECODE_PROBE:-$(dirname "$1")/tests/image_decode_probe}
CORPUS=$(cd "$(dirname "$0")/../fuzz/corpus" && pwd)
[ -x "$PROBE" ] || fail "probe not found at $PROBE"
failures=0
count=0
for file in "$CORPUS"/png_reader/* "$CORPUS"/bmp_reader/* "$CORPUS"/pcx_reader/*; do
    read -r width height <<<"$("$CONVERT" "$file" -format '%w %h' info:)"
    out=$E2E_TMP/$(basename "$file").bmp
    if ! "$PROBE" "$file" "$width" "$height" "$out" 2>"$E2E_TMP/err"; then
        echo "FAIL ${file#"$CORPUS"/}: $(cat "$E2E_TMP/err")" >&2
        failures=$((failures + 1))
        continue
    fi
    # 16-bit channels may round to 8 bits one level apart (libpng scales, ImageMagick truncates
    # some); every other file must match exactly.
    fuzz=0
    [[ $file == *16* ]] && fuzz=0.5%
    "$CONVERT" "$file" -alpha off -depth 8 "$E2E_TMP/expected.png"
    diff=$(/usr/bin/compare -metric AE -fuzz "$fuzz" "$out" "$E2E_TMP/expected.png" null: 2>&1 >/dev/null || true)
    [ "$diff" = 0 ] || { echo "FAIL ${file#"$CORPUS"/}: $diff pixels other than ImageMagick reads" >&2; failures=$((failures + 1)); }
    count=$((count + 1))
done
[ "$failures" = 0 ] || fail "$failures file(s)"
[ "$count" -ge 15 ] || fail "only $count files were compared"
note "passed: $count files"
