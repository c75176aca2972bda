// The cube demonstration's entry point.
#include "app/frame_loop.h"

int main() { return cube_main(); }
