# The public names, read from the public headers (every function declared with PSCREEN_API), and
# the files made of them at configure time:
#   pscreen.map, pscreen.keep  - what the shared library exports and the static one keeps global:
#                                each name and its pscreen_ prefixed twin;
#   pscreen.renames            - each name to the library's own local name, so that no call inside
#                                the library goes through an exported (interposable) name;
#   pscreen.defsyms            - the exported names defined as that local name;
#   pscreen/prefixed/begin.h and end.h - for PSCREEN_PREFIXED: the headers declare the
#                                functions under their prefixed names only.
# A header edit configures again, so a new public function follows without a step of its own.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PSCREEN_PUBLIC_HEADERS})
set(PSCREEN_PUBLIC_NAMES "")
foreach(header ${PSCREEN_PUBLIC_HEADERS})
    file(STRINGS ${header} declarations REGEX "^(PSCREEN_NORETURN )?PSCREEN_API")
    foreach(line ${declarations})
        if(line MATCHES "PSCREEN_API[^(]*[ *]([A-Za-z_0-9]+)\\(")
            list(APPEND PSCREEN_PUBLIC_NAMES ${CMAKE_MATCH_1})
        endif()
    endforeach()
endforeach()
list(SORT PSCREEN_PUBLIC_NAMES)

set(PSCREEN_EXPORTED_NAMES "")
set(renames "")
set(defsyms "")
set(prefix_begin "")
set(prefix_end "")
foreach(name ${PSCREEN_PUBLIC_NAMES})
    string(APPEND renames "${name} pscreen_local_${name}\n")
    string(APPEND defsyms "--defsym=${name}=pscreen_local_${name}\n")
    list(APPEND PSCREEN_EXPORTED_NAMES ${name})
    if(NOT name MATCHES "^pscreen_")
        string(APPEND defsyms "--defsym=pscreen_${name}=pscreen_local_${name}\n")
        string(APPEND prefix_begin "#define ${name} pscreen_${name}\n")
        string(APPEND prefix_end "#undef ${name}\n")
        list(APPEND PSCREEN_EXPORTED_NAMES pscreen_${name})
    endif()
endforeach()
list(SORT PSCREEN_EXPORTED_NAMES)
list(JOIN PSCREEN_EXPORTED_NAMES ";\n        " version_globals)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pscreen.map
    CONTENT "{\n    global:\n        ${version_globals};\n    local: *;\n};\n")
list(JOIN PSCREEN_EXPORTED_NAMES "\n" keep_list)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pscreen.keep CONTENT "${keep_list}\n")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pscreen.renames CONTENT "${renames}")
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/pscreen.defsyms CONTENT "${defsyms}")

set(generated_notice "/* Generated from the public headers' PSCREEN_API declarations; do not edit. */\n")
file(CONFIGURE OUTPUT ${PSCREEN_GENERATED_INCLUDE}/pscreen/prefixed/begin.h CONTENT
    "${generated_notice}/* PSCREEN_PREFIXED: the declarations that follow name pscreen_<function>. */
#ifndef PSCREEN_PREFIXED_BEGIN_H
#define PSCREEN_PREFIXED_BEGIN_H
${prefix_begin}#endif
")
file(CONFIGURE OUTPUT ${PSCREEN_GENERATED_INCLUDE}/pscreen/prefixed/end.h CONTENT
    "${generated_notice}/* PSCREEN_PREFIXED: the unprefixed names are the program's own again. */
#ifndef PSCREEN_PREFIXED_END_H
#define PSCREEN_PREFIXED_END_H
${prefix_end}#endif
")
