# Image files written by another program: every seed of the image readers' fuzz corpus (PNG of
# every colour type, interlaced and 16-bit; BMP of 1, 4, 8, 16, 24 and 32 bits, plain, RLE8 and
# RLE4; PCX) and the files image_fixtures.py makes decode through the library to the pixels
# ImageMagick reads from them, alpha left out.
# Usage: image_files.sh CUBE   (the probe image_decode_probe is in tests/ next to cube)
source "$(dirname "$0")/lib/common.bash"
PROBE=${IMAGE_DECODE_PROBE:-$(dirname "$1")/tests/image_decode_probe}
CORPUS=$(cd "$(dirname "$0")/../fuzz/corpus" && pwd)
[ -x "$PROBE" ] || fail "probe not found at $PROBE"
failures=0
count=0
# And the files tests/e2e/lib/image_fixtures.py writes byte by byte: 16-bit and RLE4 BMP, the OS/2
# core header, PCX of 1, 2 and 4 bits, planar and packed, and of 24 bits.
FIXTURES=$E2E_TMP/fixtures
python3 "$(dirname "$0")/lib/image_fixtures.py" "$FIXTURES"
for file in "$CORPUS"/png_reader/* "$CORPUS"/bmp_reader/* "$CORPUS"/pcx_reader/* "$FIXTURES"/*; do
    # ImageMagick reads neither the OS/2 2.x header nor a PCX palette behind a wrong marker, and
    # shows a 1-bit PCX's 0 as white (the library, as other readers, as black).
    case $(basename "$file") in bmp_os2v2_* | pcx_wrong_marker* | pcx_1bit*) continue ;; esac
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
    # So may 5- and 6-bit channels: scaled (ours) or bits repeated (ImageMagick's).
    [[ $(basename "$file") == bmp16_* ]] && fuzz=0.5%
    "$CONVERT" "$file" -alpha off -depth 8 "$E2E_TMP/expected.png"
    diff=$(/usr/bin/compare -metric AE -fuzz "$fuzz" "$out" "$E2E_TMP/expected.png" null: 2>&1 >/dev/null || true)
    [ "$diff" = 0 ] || { echo "FAIL ${file#"$CORPUS"/}: $diff pixels other than ImageMagick reads" >&2; failures=$((failures + 1)); }
    count=$((count + 1))
done
[ "$failures" = 0 ] || fail "$failures file(s)"
[ "$count" -ge 22 ] || fail "only $count files were compared"
note "passed: $count files"
