# libpng and zlib for the targets Debian has no binary packages of (the Windows cross build and
# the browser): Debian 12's own source packages, fetched and unpacked by scripts/png-sources.sh
# into PSCREEN_PNG_SOURCE_DIR at the first configure, compiled here with the target's compiler
# into object libraries whose objects go into the pscreen library itself, so a program links
# nothing more. Sets PSCREEN_PNG_OBJECTS (the object libraries) and PSCREEN_PNG_INCLUDE (png.h's
# folders, for the library's own sources).
set(PSCREEN_PNG_SOURCE_DIR ${CMAKE_BINARY_DIR}/deps CACHE PATH
    "Where scripts/png-sources.sh unpacks Debian's libpng and zlib sources for this build")
if(NOT EXISTS ${PSCREEN_PNG_SOURCE_DIR}/unpacked)
    message(STATUS "Fetching Debian's libpng and zlib sources into ${PSCREEN_PNG_SOURCE_DIR}")
    execute_process(COMMAND bash ${PSCREEN_ROOT}/scripts/png-sources.sh ${PSCREEN_PNG_SOURCE_DIR}
        RESULT_VARIABLE fetched)
    if(NOT fetched EQUAL 0)
        message(FATAL_ERROR "The PNG reader of this build needs Debian's libpng and zlib sources, which "
            "scripts/png-sources.sh could not fetch (see above). Run it by hand, or configure with "
            "-DPSCREEN_PNG=OFF for a build whose PNG calls refuse.")
    endif()
endif()

set(zlib_dir ${PSCREEN_PNG_SOURCE_DIR}/zlib)
set(libpng_dir ${PSCREEN_PNG_SOURCE_DIR}/libpng)
set(zlib_sources "")
foreach(name adler32 compress crc32 deflate infback inffast inflate inftrees
             trees uncompr zutil)
    list(APPEND zlib_sources ${zlib_dir}/${name}.c)
endforeach()
set(libpng_sources "")
foreach(name png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio
             pngwrite pngwtran pngwutil)
    list(APPEND libpng_sources ${libpng_dir}/${name}.c)
endforeach()
# libpng's default build configuration, as its own builds make it without a configure step.
set(png_config_dir ${CMAKE_CURRENT_BINARY_DIR}/png_config)
configure_file(${libpng_dir}/scripts/pnglibconf.h.prebuilt ${png_config_dir}/pnglibconf.h COPYONLY)
set(PSCREEN_PNG_INCLUDE ${libpng_dir} ${png_config_dir} ${zlib_dir})

# One pair for the library, and one more for the browser's build without threads, whose objects
# must not use shared memory.
set(PSCREEN_PNG_OBJECTS "")
set(variants pscreen_png_objects)
if(EMSCRIPTEN)
    list(APPEND variants pscreen_png_objects_async)
endif()
foreach(variant ${variants})
    add_library(${variant} OBJECT ${zlib_sources} ${libpng_sources})
    target_include_directories(${variant} PRIVATE ${PSCREEN_PNG_INCLUDE})
    # No processor-specific code paths: the same decoder as the portable C on every target.
    target_compile_definitions(${variant} PRIVATE PNG_ARM_NEON_OPT=0 PNG_INTEL_SSE_OPT=0 PNG_MIPS_MSA_OPT=0
        PNG_POWERPC_VSX_OPT=0)
    set_target_properties(${variant} PROPERTIES C_VISIBILITY_PRESET hidden POSITION_INDEPENDENT_CODE ON)
    if(CMAKE_C_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${variant} PRIVATE -w)
    endif()
    list(APPEND PSCREEN_PNG_OBJECTS ${variant})
endforeach()
if(EMSCRIPTEN)
    target_compile_options(pscreen_png_objects PRIVATE -pthread)
endif()
