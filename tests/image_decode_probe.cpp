// Loads an image file onto a headless 32-bit screen of the size given and saves the page as a BMP,
// so that a script can compare the library's decoding with another program's.
// Usage: image_decode_probe IN WIDTH HEIGHT OUT.bmp. Only the public interface is used.
#include <pscreen.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    if (screen_open_size(std::atoi(argv[2]), std::atoi(argv[3]), 32, 1, PSCREEN_NO_WINDOW, 0) != 0 ||
        screen_load_image(argv[1], 0, 0, 0) != 0 || screen_save_image(argv[4]) != 0) {
        std::fprintf(stderr, "%s\n", pscreen_error_text());
        return 1;
    }
    return 0;
}
