# libpscreen-bgi: Borland's Graphics Interface on the public interface of pscreen, built, installed
# and exported as the main library is:
#   pscreen_bgi_internal - the static library the tests link, on pscreen_internal,
#   pscreen_bgi          - the shared library (libpscreen-bgi.so.1) exporting the BGI calls only,
#   pscreen_bgi_static   - the static library libpscreen-bgi.a,
# and pscreen::bgi (the shared one; static on Windows and the web) with pscreen::bgi_static.
set(PSCREEN_BGI_SOURCES
    ${PSCREEN_ROOT}/bgi/conio.cpp
    ${PSCREEN_ROOT}/bgi/fill.cpp
    ${PSCREEN_ROOT}/bgi/font_files.cpp
    ${PSCREEN_ROOT}/bgi/graph_init.cpp
    ${PSCREEN_ROOT}/bgi/images.cpp
    ${PSCREEN_ROOT}/bgi/line_draw.cpp
    ${PSCREEN_ROOT}/bgi/lines.cpp
    ${PSCREEN_ROOT}/bgi/modes.cpp
    ${PSCREEN_ROOT}/bgi/palette.cpp
    ${PSCREEN_ROOT}/bgi/shapes.cpp
    ${PSCREEN_ROOT}/bgi/state.cpp
    ${PSCREEN_ROOT}/bgi/stroke_font.cpp
    ${PSCREEN_ROOT}/bgi/text.cpp
    ${PSCREEN_ROOT}/bgi/view.cpp)
set(PSCREEN_BGI_HEADERS
    ${PSCREEN_ROOT}/include/pscreen/bgi/graphics.h
    ${PSCREEN_ROOT}/include/pscreen/bgi/conio.h
    ${PSCREEN_ROOT}/include/pscreen/bgi/dos.h)

# Only the public headers are seen: the layer is a client of the library like any program.
add_library(pscreen_bgi_objects OBJECT ${PSCREEN_BGI_SOURCES})
target_include_directories(pscreen_bgi_objects PRIVATE ${PSCREEN_ROOT})
target_link_libraries(pscreen_bgi_objects PUBLIC pscreen_headers)
target_compile_options(pscreen_bgi_objects PRIVATE ${PSCREEN_WARNINGS} $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)
set_target_properties(pscreen_bgi_objects PROPERTIES
    POSITION_INDEPENDENT_CODE ON CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(EMSCRIPTEN)
    target_compile_options(pscreen_bgi_objects PUBLIC -pthread)
endif()

add_library(pscreen_bgi_internal STATIC $<TARGET_OBJECTS:pscreen_bgi_objects>)
target_link_libraries(pscreen_bgi_internal PUBLIC pscreen_headers pscreen_internal)

# The BGI names the headers declare, for the shared library's version script.
set(PSCREEN_BGI_NAMES "")
foreach(header ${PSCREEN_BGI_HEADERS})
    file(STRINGS ${header} declarations REGEX "^PSCREEN_BGI_API")
    foreach(line ${declarations})
        if(line MATCHES "PSCREEN_BGI_API[^(]*[ *]([A-Za-z_0-9]+)\\(")
            list(APPEND PSCREEN_BGI_NAMES ${CMAKE_MATCH_1})
        endif()
    endforeach()
endforeach()
list(SORT PSCREEN_BGI_NAMES)

if(WIN32 OR EMSCRIPTEN)
    add_library(pscreen_bgi STATIC $<TARGET_OBJECTS:pscreen_bgi_objects>)
    target_link_libraries(pscreen_bgi PUBLIC pscreen)
    set(PSCREEN_BGI_INSTALL_TARGETS pscreen_bgi)
else()
    list(JOIN PSCREEN_BGI_NAMES ";\n        " bgi_globals)
    file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pscreen-bgi.map
        CONTENT "{\n    global:\n        ${bgi_globals};\n    local: *;\n};\n")
    add_library(pscreen_bgi SHARED $<TARGET_OBJECTS:pscreen_bgi_objects>)
    target_link_libraries(pscreen_bgi PUBLIC pscreen PRIVATE m)
    target_link_options(pscreen_bgi PRIVATE -Wl,--version-script=${CMAKE_CURRENT_BINARY_DIR}/pscreen-bgi.map)
    set_target_properties(pscreen_bgi PROPERTIES VERSION ${PSCREEN_VERSION} SOVERSION ${PSCREEN_SOVERSION}
        LINK_DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/pscreen-bgi.map)
    add_library(pscreen_bgi_static STATIC $<TARGET_OBJECTS:pscreen_bgi_objects>)
    target_link_libraries(pscreen_bgi_static PUBLIC pscreen_static)
    set_target_properties(pscreen_bgi_static PROPERTIES OUTPUT_NAME pscreen-bgi EXPORT_NAME bgi_static
        LINKER_LANGUAGE CXX)
    add_library(pscreen::bgi_static ALIAS pscreen_bgi_static)
    set(PSCREEN_BGI_INSTALL_TARGETS pscreen_bgi pscreen_bgi_static)
endif()
set_target_properties(pscreen_bgi PROPERTIES OUTPUT_NAME pscreen-bgi EXPORT_NAME bgi)
# <graphics.h>, <conio.h> and <dos.h> under the names BGI programs include.
target_include_directories(pscreen_bgi PUBLIC $<BUILD_INTERFACE:${PSCREEN_ROOT}/include/pscreen/bgi>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/pscreen/bgi>)
if(TARGET pscreen_bgi_static)
    target_include_directories(pscreen_bgi_static PUBLIC $<BUILD_INTERFACE:${PSCREEN_ROOT}/include/pscreen/bgi>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/pscreen/bgi>)
endif()
target_include_directories(pscreen_bgi_internal PUBLIC ${PSCREEN_ROOT}/include/pscreen/bgi)
add_library(pscreen::bgi ALIAS pscreen_bgi)

if(PSCREEN_INSTALL)
    # The headers go with the main library's; the targets join its export set, so find_package(pscreen)
    # gives pscreen::bgi too.
    install(TARGETS ${PSCREEN_BGI_INSTALL_TARGETS} EXPORT pscreenTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set(PSCREEN_BGI_PC_LIBS_PRIVATE "-lstdc++")
    configure_file(${PSCREEN_ROOT}/cmake/pscreen-bgi.pc.in ${CMAKE_CURRENT_BINARY_DIR}/pscreen-bgi.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/pscreen-bgi.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()
