// The running executable's full path, cut to fit; empty when the platform cannot tell.
#pragma once

void executable_path(char* out, int out_size);
