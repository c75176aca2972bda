# The pscreen library: one set of objects compiled with hidden visibility, from which come
#   pscreen_internal   - the internal static library that the tests and the demonstration link,
#   pscreen            - the shared library (versioned, with a SONAME) exporting the public interface,
#   pscreen_static     - the static library, prelinked into one object whose non-public symbols are
#                        made local, so internal names cannot clash with a user's own.
# On Windows the library is built static only, as pscreen.
set(PSCREEN_VERSION ${PROJECT_VERSION})
set(PSCREEN_SOVERSION ${PROJECT_VERSION_MAJOR})
set(PSCREEN_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
cmake_path(NORMAL_PATH PSCREEN_ROOT)

set(PSCREEN_CORE_SOURCES
    ${PSCREEN_ROOT}/screen/arc.cpp
    ${PSCREEN_ROOT}/screen/arc_sweep.cpp
    ${PSCREEN_ROOT}/screen/blocks.cpp
    ${PSCREEN_ROOT}/screen/builtin_data.cpp
    ${PSCREEN_ROOT}/screen/clear_color.cpp
    ${PSCREEN_ROOT}/screen/cp437.cpp
    ${PSCREEN_ROOT}/screen/delay.cpp
    ${PSCREEN_ROOT}/screen/dirty_marks.cpp
    ${PSCREEN_ROOT}/screen/draw_target.cpp
    ${PSCREEN_ROOT}/screen/driver_choice.cpp
    ${PSCREEN_ROOT}/screen/ellipse.cpp
    ${PSCREEN_ROOT}/screen/ellipse_walk.cpp
    ${PSCREEN_ROOT}/screen/fill_pattern.cpp
    ${PSCREEN_ROOT}/screen/errors.cpp
    ${PSCREEN_ROOT}/screen/fair_lock.cpp
    ${PSCREEN_ROOT}/screen/flip.cpp
    ${PSCREEN_ROOT}/screen/flood_fill.cpp
    ${PSCREEN_ROOT}/screen/frame_stats.cpp
    ${PSCREEN_ROOT}/screen/font_data.cpp
    ${PSCREEN_ROOT}/screen/glyph_text.cpp
    ${PSCREEN_ROOT}/screen/graphics_keys.cpp
    ${PSCREEN_ROOT}/screen/graphics_pointer.cpp
    ${PSCREEN_ROOT}/screen/graphics_text.cpp
    ${PSCREEN_ROOT}/screen/key_events.cpp
    ${PSCREEN_ROOT}/screen/images.cpp
    ${PSCREEN_ROOT}/screen/key_ring.cpp
    ${PSCREEN_ROOT}/screen/line_runs.cpp
    ${PSCREEN_ROOT}/screen/operation_switch.cpp
    ${PSCREEN_ROOT}/screen/page_copy.cpp
    ${PSCREEN_ROOT}/screen/page_fill.cpp
    ${PSCREEN_ROOT}/screen/pages.cpp
    ${PSCREEN_ROOT}/screen/palette_entries.cpp
    ${PSCREEN_ROOT}/screen/palette_reset.cpp
    ${PSCREEN_ROOT}/screen/pixel_routines.cpp
    ${PSCREEN_ROOT}/screen/polygon.cpp
    ${PSCREEN_ROOT}/screen/ports.cpp
    ${PSCREEN_ROOT}/screen/presentation_lock.cpp
    ${PSCREEN_ROOT}/screen/retrace.cpp
    ${PSCREEN_ROOT}/screen/screen_open.cpp
    ${PSCREEN_ROOT}/screen/screen_thread.cpp
    ${PSCREEN_ROOT}/screen/span_set.cpp
    ${PSCREEN_ROOT}/screen/text_grid.cpp
    ${PSCREEN_ROOT}/screen/text_input.cpp
    ${PSCREEN_ROOT}/screen/text_view.cpp
    ${PSCREEN_ROOT}/screen/thick_line.cpp
    ${PSCREEN_ROOT}/screen/ticks.cpp
    ${PSCREEN_ROOT}/screen/view.cpp
    ${PSCREEN_ROOT}/screen/view_spans.cpp
    ${PSCREEN_ROOT}/screen/window_line.cpp
    ${PSCREEN_ROOT}/screen/window_title.cpp
    ${PSCREEN_ROOT}/present/buffer_lines.cpp
    ${PSCREEN_ROOT}/present/convert.cpp
    ${PSCREEN_ROOT}/present/convert_x86.cpp
    ${PSCREEN_ROOT}/present/damage.cpp
    ${PSCREEN_ROOT}/present/display_format.cpp
    ${PSCREEN_ROOT}/present/display_modes.cpp
    ${PSCREEN_ROOT}/present/display_pacer.cpp
    ${PSCREEN_ROOT}/present/frame_hold.cpp
    ${PSCREEN_ROOT}/present/line_compare.cpp
    ${PSCREEN_ROOT}/present/scale.cpp
    ${PSCREEN_ROOT}/present/scale_pixels.cpp
    ${PSCREEN_ROOT}/present/scale_rows.cpp
    ${PSCREEN_ROOT}/present/scale_rows_x86.cpp
    ${PSCREEN_ROOT}/present/window_pointer.cpp
    ${PSCREEN_ROOT}/present/window_system.cpp
    ${PSCREEN_ROOT}/present/null/null_driver.cpp
    ${PSCREEN_ROOT}/input/evdev_keys.cpp
    ${PSCREEN_ROOT}/input/key_entry.cpp
    ${PSCREEN_ROOT}/input/key_press.cpp
    ${PSCREEN_ROOT}/input/key_scan.cpp
    ${PSCREEN_ROOT}/input/pad_map.cpp
    ${PSCREEN_ROOT}/input/pads.cpp
    ${PSCREEN_ROOT}/input/key_translate.cpp
    ${PSCREEN_ROOT}/input/string_compare.cpp
    ${PSCREEN_ROOT}/input/terminal_keys.cpp
    ${PSCREEN_ROOT}/input/text_entry.cpp
    ${PSCREEN_ROOT}/input/web_keys.cpp
    ${PSCREEN_ROOT}/api/draw.cpp
    ${PSCREEN_ROOT}/api/draw_modes.cpp
    ${PSCREEN_ROOT}/api/polygon.cpp
    ${PSCREEN_ROOT}/api/errors.cpp
    ${PSCREEN_ROOT}/api/image.cpp
    ${PSCREEN_ROOT}/api/images.cpp
    ${PSCREEN_ROOT}/api/keys.cpp
    ${PSCREEN_ROOT}/api/mouse.cpp
    ${PSCREEN_ROOT}/api/pad.cpp
    ${PSCREEN_ROOT}/api/palette.cpp
    ${PSCREEN_ROOT}/api/pixels.cpp
    ${PSCREEN_ROOT}/api/ports.cpp
    ${PSCREEN_ROOT}/api/sound.cpp
    ${PSCREEN_ROOT}/api/state.cpp
    ${PSCREEN_ROOT}/api/text.cpp
    ${PSCREEN_ROOT}/api/text_draw.cpp
    ${PSCREEN_ROOT}/api/time.cpp
    ${PSCREEN_ROOT}/api/version.cpp
    ${PSCREEN_ROOT}/api/window.cpp
    ${PSCREEN_ROOT}/image/bmp_reader.cpp
    ${PSCREEN_ROOT}/image/bmp_writer.cpp
    ${PSCREEN_ROOT}/image/image_file.cpp
    ${PSCREEN_ROOT}/image/image_limits.cpp
    ${PSCREEN_ROOT}/image/nearest_colour.cpp
    ${PSCREEN_ROOT}/image/page_image_put.cpp
    ${PSCREEN_ROOT}/image/page_snapshot.cpp
    ${PSCREEN_ROOT}/image/pcx_reader.cpp
    ${PSCREEN_ROOT}/image/png_reader.cpp
    ${PSCREEN_ROOT}/image/png_unavailable.cpp
    ${PSCREEN_ROOT}/image/png_writer.cpp
    ${PSCREEN_ROOT}/sound/device_choice.cpp
    ${PSCREEN_ROOT}/sound/file/file_driver.cpp
    ${PSCREEN_ROOT}/sound/mixer.cpp
    ${PSCREEN_ROOT}/sound/music_parser.cpp
    ${PSCREEN_ROOT}/sound/none/none_driver.cpp
    ${PSCREEN_ROOT}/sound/resampler.cpp
    ${PSCREEN_ROOT}/sound/sound_system.cpp
    ${PSCREEN_ROOT}/sound/speaker_ports.cpp
    ${PSCREEN_ROOT}/sound/wav_reader.cpp)
include(GNUInstallDirs)
find_package(Threads REQUIRED)

# The platform's back ends, a row each: the sources, the CMake targets the objects are compiled and
# linked with, and the plain library names of the static link list, which the CMake package and the
# pkg-config file give to a user's program. Every link list below is made from these rows.
set(PSCREEN_PLATFORM_SOURCES "")
set(PSCREEN_PLATFORM_TARGETS "")
set(PSCREEN_STATIC_LIBS "")
set(PSCREEN_BACKEND_DEFINITIONS "")
macro(pscreen_backend name)
    cmake_parse_arguments(ROW "" "" "SOURCES;TARGETS;LIBS" ${ARGN})
    list(APPEND PSCREEN_PLATFORM_SOURCES ${ROW_SOURCES})
    list(APPEND PSCREEN_PLATFORM_TARGETS ${ROW_TARGETS})
    list(APPEND PSCREEN_STATIC_LIBS ${ROW_LIBS})
    list(APPEND PSCREEN_BACKEND_DEFINITIONS PSCREEN_HAVE_${name}=1)
endmacro()

if(EMSCRIPTEN)
    # The browser page; web_yield.cpp belongs to the build without threads alone (cmake/web.cmake).
    set(web_sources
        ${PSCREEN_ROOT}/present/web/driver_list.cpp
        ${PSCREEN_ROOT}/present/web/executable_path.cpp
        ${PSCREEN_ROOT}/present/web/web_driver.cpp
        ${PSCREEN_ROOT}/present/web/web_lock.cpp
        ${PSCREEN_ROOT}/present/web/web_page.cpp
        ${PSCREEN_ROOT}/input/pads/pads_page.cpp
        ${PSCREEN_ROOT}/sound/web/sound_driver_list.cpp
        ${PSCREEN_ROOT}/sound/web/sound_thread_priority.cpp
        ${PSCREEN_ROOT}/sound/web/web_audio_driver.cpp
        ${PSCREEN_ROOT}/input/console/console_posix.cpp
        ${PSCREEN_ROOT}/input/console/startup_posix.cpp)
    pscreen_backend(WEB SOURCES ${web_sources})
elseif(WIN32)
    set(windows_sources
        ${PSCREEN_ROOT}/present/windows/directx_driver.cpp
        ${PSCREEN_ROOT}/present/windows/driver_list.cpp
        ${PSCREEN_ROOT}/present/windows/executable_path.cpp
        ${PSCREEN_ROOT}/present/windows/gdi_driver.cpp
        ${PSCREEN_ROOT}/present/windows/wgl_driver.cpp
        ${PSCREEN_ROOT}/present/windows/win_capture.cpp
        ${PSCREEN_ROOT}/present/windows/win_display_clock.cpp
        ${PSCREEN_ROOT}/present/windows/win_window.cpp
        ${PSCREEN_ROOT}/input/pads/pads_xinput.cpp
        ${PSCREEN_ROOT}/sound/windows/sound_driver_list.cpp
        ${PSCREEN_ROOT}/sound/windows/sound_thread_priority.cpp
        ${PSCREEN_ROOT}/sound/windows/wasapi_driver.cpp
        ${PSCREEN_ROOT}/sound/windows/waveout_driver.cpp
        ${PSCREEN_ROOT}/input/console/console_windows.cpp
        ${PSCREEN_ROOT}/input/console/startup_windows.cpp)
    pscreen_backend(WINDOWS SOURCES ${windows_sources} TARGETS gdi32 user32 ole32 winmm LIBS gdi32 user32 ole32 winmm)
else()
    # macOS has no native back end of its own here: SDL2 shows the screen there.
    set(native_default ON)
    if(APPLE)
        set(native_default OFF)
    endif()
    option(PSCREEN_X11 "Build the X11 back end" ${native_default})
    option(PSCREEN_WAYLAND "Build the Wayland back end" ${native_default})
    option(PSCREEN_OPENGL "Build the OpenGL (GLX) back end; it draws in an X11 window" ${native_default})
    # The SDL2 row: on by default only where SDL2 is found and no native window back end is built;
    # on Linux the native rows are the better ones.
    find_package(SDL2 CONFIG QUIET)
    set(sdl_default OFF)
    if(SDL2_FOUND AND NOT PSCREEN_X11 AND NOT PSCREEN_WAYLAND)
        set(sdl_default ON)
    endif()
    option(PSCREEN_SDL "Build the SDL2 back end (pages and OpenGL through SDL)" ${sdl_default})
    if(PSCREEN_OPENGL AND NOT PSCREEN_X11)
        message(FATAL_ERROR "PSCREEN_OPENGL needs PSCREEN_X11: the OpenGL back end draws in an X11 window")
    endif()
    set(linux_sources
        ${PSCREEN_ROOT}/present/linux/driver_list.cpp
        ${PSCREEN_ROOT}/present/linux/executable_path.cpp
        ${PSCREEN_ROOT}/present/posix/thread_priority.cpp
        ${PSCREEN_ROOT}/sound/linux/sound_driver_list.cpp
        ${PSCREEN_ROOT}/sound/linux/sound_thread_priority.cpp
        ${PSCREEN_ROOT}/input/console/console_posix.cpp
        ${PSCREEN_ROOT}/input/console/startup_posix.cpp)
    # Pads: the kernel's event devices; where SDL is the only screen row (the shape of a macOS
    # build), SDL's game controllers.
    if(PSCREEN_SDL AND NOT PSCREEN_X11 AND NOT PSCREEN_WAYLAND)
        list(APPEND linux_sources ${PSCREEN_ROOT}/input/pads/pads_sdl.cpp)
    else()
        list(APPEND linux_sources ${PSCREEN_ROOT}/input/pads/pads_evdev.cpp)
    endif()
    pscreen_backend(LINUX SOURCES ${linux_sources} LIBS m)
    if(PSCREEN_X11)
        find_package(X11 REQUIRED)
        if(NOT TARGET X11::Xss)
            message(FATAL_ERROR "libXss (Debian: libxss-dev) is needed to hold the screen saver off")
        endif()
        if(NOT TARGET X11::Xpresent)
            # This CMake's FindX11 does not know the library.
            find_library(PSCREEN_XPRESENT_LIBRARY Xpresent)
            find_path(PSCREEN_XPRESENT_INCLUDE X11/extensions/Xpresent.h)
            if(NOT PSCREEN_XPRESENT_LIBRARY OR NOT PSCREEN_XPRESENT_INCLUDE)
                message(FATAL_ERROR "libXpresent (Debian: libxpresent-dev) is needed to pace the window by the display")
            endif()
            add_library(X11::Xpresent UNKNOWN IMPORTED)
            set_target_properties(X11::Xpresent PROPERTIES IMPORTED_LOCATION "${PSCREEN_XPRESENT_LIBRARY}"
                INTERFACE_INCLUDE_DIRECTORIES "${PSCREEN_XPRESENT_INCLUDE}")
        endif()
        if(NOT TARGET X11::Xi)
            message(FATAL_ERROR "libXi (Debian: libxi-dev) is needed for the captured pointer's raw motion")
        endif()
        if(NOT TARGET X11::Xrandr)
            message(FATAL_ERROR "libXrandr (Debian: libxrandr-dev) is needed to list the display's modes")
        endif()
        set(x11_sources
            ${PSCREEN_ROOT}/present/x11/x11_capture.cpp
            ${PSCREEN_ROOT}/present/x11/x11_connection.cpp
            ${PSCREEN_ROOT}/present/x11/x11_driver.cpp
            ${PSCREEN_ROOT}/present/x11/x11_errors.cpp
            ${PSCREEN_ROOT}/present/x11/x11_events.cpp
            ${PSCREEN_ROOT}/present/x11/x11_image.cpp
            ${PSCREEN_ROOT}/present/x11/x11_key_state.cpp
            ${PSCREEN_ROOT}/present/x11/x11_modes.cpp
            ${PSCREEN_ROOT}/present/x11/x11_present.cpp
            ${PSCREEN_ROOT}/present/x11/x11_saver.cpp
            ${PSCREEN_ROOT}/present/x11/x11_window.cpp)
        pscreen_backend(X11 SOURCES ${x11_sources} TARGETS X11::X11 X11::Xext X11::Xss X11::Xrandr
            X11::Xpresent X11::Xi X11::Xfixes LIBS X11 Xext Xss Xrandr Xpresent Xi Xfixes)
    endif()
    if(PSCREEN_OPENGL)
        # GLX as Debian ships it (libglvnd's libGL).
        find_package(OpenGL REQUIRED COMPONENTS GLX)
        pscreen_backend(OPENGL SOURCES ${PSCREEN_ROOT}/present/x11/glx_driver.cpp TARGETS OpenGL::GLX LIBS GL)
    endif()
    # Sound: the PulseAudio server first, ALSA where none answers.
    option(PSCREEN_PULSEAUDIO "Build the PulseAudio sound back end" ${native_default})
    option(PSCREEN_ALSA "Build the ALSA sound back end" ${native_default})
    find_package(PkgConfig REQUIRED)
    if(PSCREEN_PULSEAUDIO)
        pkg_check_modules(PULSE REQUIRED IMPORTED_TARGET libpulse)
        pscreen_backend(PULSEAUDIO SOURCES ${PSCREEN_ROOT}/sound/pulse/pulse_driver.cpp TARGETS PkgConfig::PULSE
            LIBS pulse)
    endif()
    if(PSCREEN_ALSA)
        pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
        pscreen_backend(ALSA SOURCES ${PSCREEN_ROOT}/sound/alsa/alsa_driver.cpp TARGETS PkgConfig::ALSA LIBS asound)
    endif()
    if(PSCREEN_WAYLAND)
        include(${PSCREEN_ROOT}/cmake/wayland-protocols.cmake)
        set(wayland_sources
            ${PSCREEN_ROOT}/present/wayland/wayland_buffers.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_capture.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_connection.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_driver.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_events.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_keyboard.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_pointer.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_present.cpp
            ${PSCREEN_ROOT}/present/wayland/wayland_window.cpp)
        pscreen_backend(WAYLAND SOURCES ${wayland_sources} ${WAYLAND_GENERATED_SOURCES}
            TARGETS PkgConfig::WAYLAND_CLIENT PkgConfig::WAYLAND_CURSOR PkgConfig::XKBCOMMON
            LIBS wayland-client wayland-cursor xkbcommon)
    endif()
    if(PSCREEN_SDL)
        find_package(SDL2 CONFIG REQUIRED)
        set(sdl_sources
            ${PSCREEN_ROOT}/present/sdl/sdl_driver.cpp
            ${PSCREEN_ROOT}/present/sdl/sdl_events.cpp
            ${PSCREEN_ROOT}/present/sdl/sdl_keys.cpp
            ${PSCREEN_ROOT}/present/sdl/sdl_present.cpp
            ${PSCREEN_ROOT}/present/sdl/sdl_window.cpp)
        pscreen_backend(SDL SOURCES ${sdl_sources} TARGETS SDL2::SDL2 LIBS SDL2)
        # SDL2's audio stands in where the native sound back ends are not built.
        if(NOT PSCREEN_PULSEAUDIO AND NOT PSCREEN_ALSA)
            pscreen_backend(SDL_SOUND SOURCES ${PSCREEN_ROOT}/sound/sdl/sdl_sound_driver.cpp)
        endif()
    endif()
endif()

# PNG files go through libpng: Debian's package on Linux, Debian's sources compiled for the
# target on Windows and in the browser (cmake/png-from-source.cmake). PSCREEN_PNG=OFF builds the
# stand-in whose PNG calls refuse with a clear reason; BMP and PCX work either way.
option(PSCREEN_PNG "Read and write PNG files through libpng" ON)
set(PSCREEN_PNG_LIBRARY "")
set(PSCREEN_PNG_OBJECTS "")
set(PSCREEN_PNG_INCLUDE "")
set(PSCREEN_WITH_PNG OFF)
if(PSCREEN_PNG AND (WIN32 OR EMSCRIPTEN))
    include(${PSCREEN_ROOT}/cmake/png-from-source.cmake)
    set(PSCREEN_WITH_PNG ON)
elseif(PSCREEN_PNG)
    find_package(PNG REQUIRED)
    set(PSCREEN_PNG_LIBRARY PNG::PNG)
    set(PSCREEN_WITH_PNG ON)
endif()
# Only libpng from a package is named to a program (the CMake package, pkg-config): the one
# compiled here is inside the library.
set(PSCREEN_PNG_FROM_PACKAGE OFF)
if(PSCREEN_PNG_LIBRARY)
    set(PSCREEN_PNG_FROM_PACKAGE ON)
endif()
if(PSCREEN_WITH_PNG)
    list(REMOVE_ITEM PSCREEN_CORE_SOURCES ${PSCREEN_ROOT}/image/png_unavailable.cpp)
else()
    list(REMOVE_ITEM PSCREEN_CORE_SOURCES ${PSCREEN_ROOT}/image/png_reader.cpp ${PSCREEN_ROOT}/image/png_writer.cpp)
endif()

# The public headers alone; the version header is configured from the project's version.
set(PSCREEN_GENERATED_INCLUDE ${CMAKE_CURRENT_BINARY_DIR}/include)
configure_file(${PSCREEN_ROOT}/include/pscreen/version.h.in ${PSCREEN_GENERATED_INCLUDE}/pscreen/version.h @ONLY)
add_library(pscreen_headers INTERFACE)
target_include_directories(pscreen_headers INTERFACE
    $<BUILD_INTERFACE:${PSCREEN_ROOT}/include> $<BUILD_INTERFACE:${PSCREEN_GENERATED_INCLUDE}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
set(PSCREEN_PUBLIC_HEADERS
    ${PSCREEN_ROOT}/include/pscreen/draw.h
    ${PSCREEN_ROOT}/include/pscreen/errors.h
    ${PSCREEN_ROOT}/include/pscreen/export.h
    ${PSCREEN_ROOT}/include/pscreen/image.h
    ${PSCREEN_ROOT}/include/pscreen/keys.h
    ${PSCREEN_ROOT}/include/pscreen/mouse.h
    ${PSCREEN_ROOT}/include/pscreen/pad.h
    ${PSCREEN_ROOT}/include/pscreen/palette.h
    ${PSCREEN_ROOT}/include/pscreen/pixels.h
    ${PSCREEN_ROOT}/include/pscreen/ports.h
    ${PSCREEN_ROOT}/include/pscreen/screen.h
    ${PSCREEN_ROOT}/include/pscreen/sound.h
    ${PSCREEN_ROOT}/include/pscreen/text.h
    ${PSCREEN_ROOT}/include/pscreen/time.h
    ${PSCREEN_ROOT}/include/pscreen/window.h)
list(APPEND PSCREEN_PUBLIC_HEADERS ${PSCREEN_GENERATED_INCLUDE}/pscreen/version.h)
include(${PSCREEN_ROOT}/cmake/public-names.cmake)

add_library(pscreen_objects OBJECT ${PSCREEN_CORE_SOURCES} ${PSCREEN_PLATFORM_SOURCES})
target_include_directories(pscreen_objects PUBLIC $<BUILD_INTERFACE:${PSCREEN_ROOT}>)
target_link_libraries(pscreen_objects PUBLIC pscreen_headers Threads::Threads ${PSCREEN_PNG_LIBRARY}
    ${PSCREEN_PLATFORM_TARGETS})
# The back-end list, and the tests, name only the back ends built.
target_compile_definitions(pscreen_objects PUBLIC ${PSCREEN_BACKEND_DEFINITIONS})
if(PSCREEN_WAYLAND)
    target_include_directories(pscreen_objects PRIVATE ${WAYLAND_GENERATED_DIR})
endif()
target_include_directories(pscreen_objects PRIVATE ${PSCREEN_PNG_INCLUDE})
# Unique-binding inline variables would stay global in the prelinked static library.
target_compile_options(pscreen_objects PRIVATE ${PSCREEN_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
set_target_properties(pscreen_objects PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

if(EMSCRIPTEN)
    # The program runs on a worker and blocks for real there. 128-bit vectors: every browser of
    # the last years has them, and the line comparison of each present uses them.
    target_compile_options(pscreen_objects PUBLIC -pthread PRIVATE -msimd128)
endif()

# The C++ runtime the static libraries need, named for a program linked by the C compiler (a
# C-only CMake project): the C++ compiler's link brings it already, and Emscripten's C link too.
if(EMSCRIPTEN)
    set(PSCREEN_CXX_RUNTIME_NAME "")
elseif(CMAKE_CXX_FLAGS MATCHES "-stdlib=libc\\+\\+")
    set(PSCREEN_CXX_RUNTIME_NAME c++)
else()
    set(PSCREEN_CXX_RUNTIME_NAME stdc++)
endif()
set(PSCREEN_CXX_RUNTIME "")
if(PSCREEN_CXX_RUNTIME_NAME)
    set(PSCREEN_CXX_RUNTIME "$<$<NOT:$<LINK_LANGUAGE:CXX>>:${PSCREEN_CXX_RUNTIME_NAME}>")
endif()

add_library(pscreen_internal STATIC)
target_link_libraries(pscreen_internal PUBLIC pscreen_objects)
if(PSCREEN_PNG_OBJECTS)
    target_sources(pscreen_internal PRIVATE $<TARGET_OBJECTS:pscreen_png_objects>)
endif()

if(WIN32)
    # As on Linux, one object whose public names are renamed to the library's own and defined again
    # with their pscreen_ twins, so the library's calls are its own and PSCREEN_PREFIXED links; its
    # other names stay as compiled (the names of a static Windows library cannot be made weak).
    set(PSCREEN_PRELINKED ${CMAKE_CURRENT_BINARY_DIR}/pscreen_prelinked.obj)
    set(prelink_step ${CMAKE_CURRENT_BINARY_DIR}/pscreen_prelink_step.obj)
    set(names_dir ${CMAKE_CURRENT_BINARY_DIR})
    set(prelink_inputs $<TARGET_OBJECTS:pscreen_objects>)
    if(PSCREEN_PNG_OBJECTS)
        list(APPEND prelink_inputs $<TARGET_OBJECTS:pscreen_png_objects>)
    endif()
    add_custom_command(OUTPUT ${PSCREEN_PRELINKED}
        COMMAND ${CMAKE_LINKER} -r -o ${prelink_step} ${prelink_inputs}
        COMMAND ${CMAKE_OBJCOPY} --redefine-syms=${names_dir}/pscreen.renames ${prelink_step}
        COMMAND ${CMAKE_LINKER} -r -o ${PSCREEN_PRELINKED} ${prelink_step} @${names_dir}/pscreen.defsyms
        COMMAND ${CMAKE_COMMAND} -E remove ${prelink_step}
        DEPENDS ${prelink_inputs} ${names_dir}/pscreen.renames ${names_dir}/pscreen.defsyms
        COMMAND_EXPAND_LISTS VERBATIM
        COMMENT "Prelinking the pscreen library")
    set_source_files_properties(${PSCREEN_PRELINKED} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
    add_library(pscreen STATIC ${PSCREEN_PRELINKED})
    set_target_properties(pscreen PROPERTIES LINKER_LANGUAGE CXX)
endif()
if(WIN32 OR EMSCRIPTEN)
    if(EMSCRIPTEN)
        add_library(pscreen STATIC $<TARGET_OBJECTS:pscreen_objects>)
        if(PSCREEN_PNG_OBJECTS)
            target_sources(pscreen PRIVATE $<TARGET_OBJECTS:pscreen_png_objects>)
        endif()
    endif()
    target_link_libraries(pscreen INTERFACE ${PSCREEN_STATIC_LIBS} Threads::Threads ${PSCREEN_PNG_LIBRARY}
        ${PSCREEN_CXX_RUNTIME})
    set(PSCREEN_INSTALL_TARGETS pscreen)
else()
    # One relocatable object of all the library's code, made in three steps: the objects linked
    # into one; every public name renamed to a local name of the library's own, definitions and
    # calls alike, so that no call inside the library goes through a name a program can interpose;
    # the public names and their pscreen_ twins defined again as that code, and every other symbol
    # made local. The shared library is linked from it; the static library is a copy whose public
    # names are weak, so a program's own definition of one wins without a clash and the library's
    # calls still reach its own code.
    set(PSCREEN_PRELINKED ${CMAKE_CURRENT_BINARY_DIR}/pscreen_prelinked.o)
    set(PSCREEN_STATIC_OBJECT ${CMAKE_CURRENT_BINARY_DIR}/pscreen_static.o)
    set(prelink_step ${CMAKE_CURRENT_BINARY_DIR}/pscreen_prelink_step.o)
    set(names_dir ${CMAKE_CURRENT_BINARY_DIR})
    add_custom_command(OUTPUT ${PSCREEN_PRELINKED} ${PSCREEN_STATIC_OBJECT}
        COMMAND ${CMAKE_LINKER} -r -o ${prelink_step} $<TARGET_OBJECTS:pscreen_objects>
        COMMAND ${CMAKE_OBJCOPY} --redefine-syms=${names_dir}/pscreen.renames ${prelink_step}
        COMMAND ${CMAKE_LINKER} -r -o ${PSCREEN_PRELINKED} ${prelink_step} @${names_dir}/pscreen.defsyms
        COMMAND ${CMAKE_OBJCOPY} --keep-global-symbols=${names_dir}/pscreen.keep ${PSCREEN_PRELINKED}
        COMMAND ${CMAKE_OBJCOPY} --weaken-symbols=${names_dir}/pscreen.keep ${PSCREEN_PRELINKED} ${PSCREEN_STATIC_OBJECT}
        COMMAND ${CMAKE_COMMAND} -E remove ${prelink_step}
        DEPENDS $<TARGET_OBJECTS:pscreen_objects> ${names_dir}/pscreen.keep ${names_dir}/pscreen.renames
            ${names_dir}/pscreen.defsyms
        COMMAND_EXPAND_LISTS VERBATIM
        COMMENT "Prelinking the pscreen library")
    set_source_files_properties(${PSCREEN_PRELINKED} ${PSCREEN_STATIC_OBJECT}
        PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)

    # The exported names are exactly the functions the public headers declare with PSCREEN_API and
    # their prefixed twins; template instantiations of the standard library stay inside too.
    add_library(pscreen SHARED ${PSCREEN_PRELINKED})
    target_link_libraries(pscreen PRIVATE Threads::Threads ${PSCREEN_PNG_LIBRARY} ${PSCREEN_PLATFORM_TARGETS})
    target_link_options(pscreen PRIVATE -Wl,--version-script=${CMAKE_CURRENT_BINARY_DIR}/pscreen.map)
    set_target_properties(pscreen PROPERTIES VERSION ${PSCREEN_VERSION} SOVERSION ${PSCREEN_SOVERSION}
        LINKER_LANGUAGE CXX LINK_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/pscreen.map)

    add_library(pscreen_static STATIC ${PSCREEN_STATIC_OBJECT})
    set_target_properties(pscreen_static PROPERTIES OUTPUT_NAME pscreen LINKER_LANGUAGE CXX)
    target_link_libraries(pscreen_static INTERFACE pscreen_headers ${PSCREEN_STATIC_LIBS} Threads::Threads
        ${PSCREEN_PNG_LIBRARY} ${PSCREEN_CXX_RUNTIME})
    set(PSCREEN_INSTALL_TARGETS pscreen pscreen_static)
endif()
target_link_libraries(pscreen INTERFACE pscreen_headers)
add_library(pscreen::pscreen ALIAS pscreen)
if(TARGET pscreen_static)
    add_library(pscreen::pscreen_static ALIAS pscreen_static)
endif()

if(PSCREEN_INSTALL)
    include(CMakePackageConfigHelpers)
    set(PSCREEN_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pscreen)
    # The BGI headers go with libpscreen-bgi only.
    set(bgi_headers_excluded "")
    if(NOT PSCREEN_BGI)
        set(bgi_headers_excluded PATTERN bgi EXCLUDE PATTERN graphics.h EXCLUDE)
    endif()
    install(DIRECTORY ${PSCREEN_ROOT}/include/ ${PSCREEN_GENERATED_INCLUDE}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h" ${bgi_headers_excluded})
    # The licence texts go with the binaries: the font data compiled into them carries a notice that
    # binary forms must reproduce.
    install(FILES ${PSCREEN_ROOT}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/pscreen)
    install(TARGETS ${PSCREEN_INSTALL_TARGETS} pscreen_headers EXPORT pscreenTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(EXPORT pscreenTargets NAMESPACE pscreen:: DESTINATION ${PSCREEN_CMAKE_DIR})
    configure_package_config_file(${PSCREEN_ROOT}/cmake/pscreenConfig.cmake.in
        ${CMAKE_CURRENT_BINARY_DIR}/pscreenConfig.cmake INSTALL_DESTINATION ${PSCREEN_CMAKE_DIR})
    write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/pscreenConfigVersion.cmake
        VERSION ${PSCREEN_VERSION} COMPATIBILITY SameMajorVersion)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pscreenConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/pscreenConfigVersion.cmake
        DESTINATION ${PSCREEN_CMAKE_DIR})
    list(TRANSFORM PSCREEN_STATIC_LIBS PREPEND -l OUTPUT_VARIABLE pc_libs)
    list(JOIN pc_libs " " PSCREEN_PC_LIBS_PRIVATE)
    string(APPEND PSCREEN_PC_LIBS_PRIVATE " -lstdc++ -lpthread")
    set(PSCREEN_PC_REQUIRES_PRIVATE "")
    if(PSCREEN_PNG_FROM_PACKAGE)
        set(PSCREEN_PC_REQUIRES_PRIVATE "libpng")
    endif()
    configure_file(${PSCREEN_ROOT}/cmake/pscreen.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pscreen.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pscreen.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    # Takes back what cmake --install put in place, as its manifest in the build tree lists.
    if(NOT TARGET uninstall)
        add_custom_target(uninstall COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
            -P ${PSCREEN_ROOT}/cmake/uninstall.cmake VERBATIM)
    endif()
endif()

# The reference: a section-3 manual page for every public function, written from the headers'
# contract comments at build time; with PSCREEN_DOCS the same pages as HTML.
if((PSCREEN_INSTALL AND NOT WIN32) OR PSCREEN_DOCS)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(PSCREEN_MAN_DIR ${CMAKE_CURRENT_BINARY_DIR}/man)
    set(PSCREEN_HTML_DIR ${CMAKE_CURRENT_BINARY_DIR}/html)
    set(manual_command ${Python3_EXECUTABLE} ${PSCREEN_ROOT}/scripts/make_man.py
        --version ${PSCREEN_VERSION} --man ${PSCREEN_MAN_DIR}/man3)
    if(PSCREEN_DOCS)
        list(APPEND manual_command --html ${PSCREEN_HTML_DIR})
    endif()
    add_custom_command(OUTPUT ${PSCREEN_MAN_DIR}/pages.stamp
        COMMAND ${manual_command} ${PSCREEN_PUBLIC_HEADERS}
        COMMAND ${CMAKE_COMMAND} -E touch ${PSCREEN_MAN_DIR}/pages.stamp
        DEPENDS ${PSCREEN_PUBLIC_HEADERS} ${PSCREEN_ROOT}/scripts/make_man.py
        COMMENT "Writing the manual pages from the public headers" VERBATIM)
    add_custom_target(pscreen_manual ALL DEPENDS ${PSCREEN_MAN_DIR}/pages.stamp)
    if(PSCREEN_INSTALL)
        install(DIRECTORY ${PSCREEN_MAN_DIR}/man3 DESTINATION ${CMAKE_INSTALL_MANDIR})
        if(PSCREEN_DOCS)
            install(DIRECTORY ${PSCREEN_HTML_DIR}/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html)
        endif()
    endif()
endif()
