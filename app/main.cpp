// The cube demonstration's entry point. Command-line arguments are not used.
#include "app/frame_loop.h"

int main() { cube_main(); }
