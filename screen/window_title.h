// The process's window title and its default, the executable's name.
#pragma once

namespace pscreen {

// The process's window title (127 characters at most), filled at the first open that finds it empty.
inline constexpr int WINDOW_TITLE_SIZE = 128;
extern char window_title[WINDOW_TITLE_SIZE];
// Sets window_title (cut to 127 bytes, never inside a UTF-8 sequence) and asks the open screen's
// back end to show it; under the presentation lock, since a window thread reads the title.
void set_window_title(const char* title);
// The executable's file name without directory and without its last dot-suffix.
const char* program_title();
// The title rule applied to a given path; '/' and '\\' both separate directories.
void title_from_path(const char* path, char* out, int out_size);

}  // namespace pscreen
