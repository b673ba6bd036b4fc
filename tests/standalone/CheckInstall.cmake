# Installs the build tree into a staging folder (DESTDIR) as `cmake --install` does for a user,
# and checks that one coherent installation results: program, VST3 bundle, desktop entry and
# icon under the prefix; factory presets and manual where the program looks for them.
#   cmake -DBUILD_DIR=... -DSTAGE=... -DPREFIX=... -DDATA_DIR=... -P CheckInstall.cmake
cmake_minimum_required(VERSION 3.22)
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${STAGE}"
                        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(root "${STAGE}${PREFIX}")
foreach(path
        "${root}/bin/BrumvaleVistrel"
        "${root}/lib/vst3/BrumvaleVistrel.vst3/Contents/x86_64-linux/BrumvaleVistrel.so"
        "${root}/share/applications/BrumvaleVistrel.desktop"
        "${root}/share/pixmaps/BrumvaleVistrel.png"
        "${STAGE}${DATA_DIR}/Pravok/User Manuals/BrumvaleVistrel Manual.pdf")
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${STAGE}${DATA_DIR}/Pravok/Default Presets/BrumvaleVistrel/Ver.1.0.0")
    message(FATAL_ERROR "factory presets not installed under ${DATA_DIR}")
endif()

# The desktop entry names the program and the icon where this prefix put them: by name where
# desktops look for icons (/usr, /usr/local), else by the icon's full path; a path with a space is
# quoted. The entry passes desktop-file-validate.
set(desktop_entry "${root}/share/applications/BrumvaleVistrel.desktop")
file(STRINGS "${desktop_entry}" entry)
set(program "${PREFIX}/bin/BrumvaleVistrel")
set(exec_line "Exec=${program}")
if(program MATCHES " ")
    set(exec_line "Exec=\"${program}\"")
endif()
if(DATA_DIR STREQUAL "/opt")
    if(NOT exec_line IN_LIST entry)
        message(FATAL_ERROR "desktop entry lacks '${exec_line}': ${entry}")
    endif()
else()
    list(FILTER entry INCLUDE REGEX "^Exec=")
    if(NOT entry MATCHES "${PREFIX}/bin/BrumvaleVistrel\"?$")
        message(FATAL_ERROR "desktop entry starts '${entry}', not the installed program")
    endif()
    file(STRINGS "${desktop_entry}" entry)
endif()
set(icon_line "Icon=BrumvaleVistrel")
if(NOT PREFIX MATCHES "^/usr(/local)?$")
    set(icon_line "Icon=${PREFIX}/share/pixmaps/BrumvaleVistrel.png")
endif()
foreach(line "Type=Application" "Name=Brumvale Vistrel" "${icon_line}")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "desktop entry lacks '${line}': ${entry}")
    endif()
endforeach()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(NOT DESKTOP_FILE_VALIDATE)
    message(FATAL_ERROR "desktop-file-validate not found (Debian's desktop-file-utils; scripts/setup installs it)")
endif()
execute_process(COMMAND "${DESKTOP_FILE_VALIDATE}" "${desktop_entry}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${result}\n${output}")
endif()

file(READ "${root}/share/pixmaps/BrumvaleVistrel.png" header LIMIT 24 HEX)
# PNG signature, then the IHDR chunk's width and height: 300 x 300.
if(NOT header MATCHES "^89504e470d0a1a0a0000000d494844520000012c0000012c$")
    message(FATAL_ERROR "the icon is not a 300 x 300 PNG: ${header}")
endif()
file(REMOVE_RECURSE "${STAGE}")
