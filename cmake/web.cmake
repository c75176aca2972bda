# The build for the web (Emscripten): each program, the demonstration and every example, becomes a
# page in the build folder, <program>.html with its .js, .wasm and .worker.js, and a second page,
# <program>-async.html, of the build without threads (-sASYNCIFY) for hosts that cannot send the
# cross-origin isolation headers shared memory needs. Both pages load the page script
# pscreen_page.js, which presents the canvas and passes the page's events on.
# The settings live in the cache, so that pscreen_web_program also serves a project that takes
# pscreen in by add_subdirectory.
set(PSCREEN_WEB_PAGE_DIR ${PSCREEN_ROOT}/present/web/page CACHE INTERNAL "")
set(PSCREEN_WEB_EXPORTS _main _pscreen_web_frame _pscreen_web_key_down _pscreen_web_key_up
    _pscreen_web_pointer_move _pscreen_web_pointer_button _pscreen_web_wheel _pscreen_web_focus
    _pscreen_web_close _pscreen_web_text_buffer _pscreen_web_capture_state _pscreen_web_pointer_motion
    _pscreen_web_pad_buffer _pscreen_web_pad _pscreen_web_scaled_line)
list(JOIN PSCREEN_WEB_EXPORTS "," web_exports)
# Threads give every thread a stack: the default memory runs out.
# The file system is the page's too: pscreenDownload takes a saved file out of it. The environment
# (ENV) is the page's to set before the start: SCREEN_ASPECT from ?aspect= or an embedding page.
set(PSCREEN_WEB_LINK_OPTIONS -sINITIAL_MEMORY=67108864 -sEXIT_RUNTIME=1 -sENVIRONMENT=web,worker
    -sEXPORTED_FUNCTIONS=${web_exports} -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS,ENV CACHE INTERNAL "")
# The program runs on a worker, so its waits block for real and the page stays free.
set(PSCREEN_WEB_THREAD_LINK_OPTIONS -pthread -sPROXY_TO_PTHREAD CACHE INTERNAL "")
set(PSCREEN_WEB_ASYNC_LINK_OPTIONS -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 CACHE INTERNAL "")

# The library once more without threads, with the yielding sleep.
set(web_async_sources ${PSCREEN_CORE_SOURCES} ${PSCREEN_PLATFORM_SOURCES})
list(REMOVE_ITEM web_async_sources ${PSCREEN_ROOT}/present/web/web_lock.cpp)
list(APPEND web_async_sources ${PSCREEN_ROOT}/present/web/web_yield.cpp)
add_library(pscreen_objects_async OBJECT ${web_async_sources})
target_include_directories(pscreen_objects_async PUBLIC ${PSCREEN_ROOT})
target_link_libraries(pscreen_objects_async PUBLIC pscreen_headers)
target_compile_definitions(pscreen_objects_async PUBLIC ${PSCREEN_BACKEND_DEFINITIONS})
target_compile_options(pscreen_objects_async PRIVATE ${PSCREEN_WARNINGS} -msimd128)
target_include_directories(pscreen_objects_async PRIVATE ${PSCREEN_PNG_INCLUDE})

configure_file(${PSCREEN_WEB_PAGE_DIR}/pscreen_page.js ${CMAKE_BINARY_DIR}/pscreen_page.js COPYONLY)

# Makes the pages of a program target already defined (linked with pscreen) and its twin without
# threads from the given sources, in the top of the build folder:
#     pscreen_web_program(<target> <source>...)
function(pscreen_web_program target)
    cmake_parse_arguments(ARG "TEST_ONLY" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -pthread)
    target_link_options(${target} PRIVATE ${PSCREEN_WEB_LINK_OPTIONS} ${PSCREEN_WEB_THREAD_LINK_OPTIONS})
    add_executable(${target}-async ${ARG_UNPARSED_ARGUMENTS})
    if(ARG_TEST_ONLY)
        set_target_properties(${target} ${target}-async PROPERTIES EXCLUDE_FROM_ALL TRUE)
    endif()
    target_link_libraries(${target}-async PRIVATE pscreen_objects_async)
    if(TARGET pscreen_png_objects_async)
        target_sources(${target}-async PRIVATE $<TARGET_OBJECTS:pscreen_png_objects_async>)
    endif()
    target_link_options(${target}-async PRIVATE ${PSCREEN_WEB_LINK_OPTIONS} ${PSCREEN_WEB_ASYNC_LINK_OPTIONS})
    # A C-only project has no C++ link rule in its folders; Emscripten's C link brings the C++
    # runtime by itself, so there the C compiler links.
    if(CMAKE_CXX_COMPILER_LOADED)
        set(link_language CXX)
    else()
        set(link_language C)
    endif()
    set_target_properties(${target} ${target}-async PROPERTIES LINKER_LANGUAGE ${link_language})
    set_target_properties(${target}-async PROPERTIES C_STANDARD 11 C_STANDARD_REQUIRED ON)
    set_target_properties(${target} ${target}-async PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    foreach(variant "" "-async")
        set(PROGRAM ${target})
        set(SCRIPT ${target}${variant}.js)
        configure_file(${PSCREEN_WEB_PAGE_DIR}/page.html.in ${CMAKE_BINARY_DIR}/${target}${variant}.html @ONLY)
    endforeach()
endfunction()

if(TARGET cube)
    pscreen_web_program(cube ${PSCREEN_ROOT}/app/main.cpp ${APP_SOURCES})
    target_include_directories(cube-async PRIVATE ${PSCREEN_ROOT})
endif()
foreach(source ${examples})
    get_filename_component(example ${source} NAME_WE)
    pscreen_web_program(${example} ${PSCREEN_ROOT}/examples/${source})
endforeach()

# The programs only the web test drives (built when it asks for them): the key printer, the mouse
# reporter, a loop that never pauses and the frame counter, a tone and the tall pixels' lines.
if(PROJECT_IS_TOP_LEVEL)
    foreach(probe e2e_keys:${PSCREEN_ROOT}/tests/e2e_keys.cpp mouse_probe:${PSCREEN_ROOT}/tests/mouse_probe.cpp
                  key_events_probe:${PSCREEN_ROOT}/tests/key_events_probe.c
                  capture_probe:${PSCREEN_ROOT}/tests/capture_probe.c pad_probe:${PSCREEN_ROOT}/tests/pad_probe.c
                  busy_loop:${PSCREEN_ROOT}/tests/web/busy_loop.c frame_probe:${PSCREEN_ROOT}/tests/frame_probe.cpp
                  sound_tone:${PSCREEN_ROOT}/tests/web/sound_tone.c
                  tall_pixels_probe:${PSCREEN_ROOT}/tests/web/tall_pixels_probe.c)
        string(REPLACE ":" ";" probe ${probe})
        list(GET probe 0 name)
        list(GET probe 1 source)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE pscreen_internal)
        set_target_properties(${name} PROPERTIES C_STANDARD 11 LINKER_LANGUAGE CXX)
        pscreen_web_program(${name} ${source} TEST_ONLY)
    endforeach()
    # The model test's program, of two sources.
    set(model_sources ${PSCREEN_ROOT}/tests/model/model_probe.cpp ${PSCREEN_ROOT}/tests/model/model_operations.cpp)
    add_executable(model_probe ${model_sources})
    target_link_libraries(model_probe PRIVATE pscreen_internal)
    pscreen_web_program(model_probe ${model_sources} TEST_ONLY)
endif()
