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

file(STRINGS "${root}/share/applications/BrumvaleVistrel.desktop" entry)
foreach(line "Type=Application" "Name=Brumvale Vistrel" "Icon=BrumvaleVistrel")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "desktop entry lacks '${line}'")
    endif()
endforeach()
list(FILTER entry INCLUDE REGEX "^Exec=")
if(NOT entry MATCHES "${PREFIX}/bin/BrumvaleVistrel$")
    message(FATAL_ERROR "desktop entry starts '${entry}', not the installed program")
endif()

file(READ "${root}/share/pixmaps/BrumvaleVistrel.png" header LIMIT 24 HEX)
# PNG signature, then the IHDR chunk's width and height: 300 x 300.
if(NOT header MATCHES "^89504e470d0a1a0a0000000d494844520000012c0000012c$")
    message(FATAL_ERROR "the icon is not a 300 x 300 PNG: ${header}")
endif()
file(REMOVE_RECURSE "${STAGE}")
