# Run by `cmake --install` (install(CODE) in CMakeLists.txt): writes the desktop entry for the
# prefix of this installation and installs it beside the icon. Inputs: BV_DESKTOP_TEMPLATE,
# BV_DESKTOP_STAGING (a folder of the build tree), BV_DESKTOP_BINDIR and BV_DESKTOP_DATADIR (as
# configured, relative to the prefix or absolute), BV_DESKTOP_DATA_DIR (the common data folder
# the program is told about, empty for its own default), and CMake's CMAKE_INSTALL_PREFIX.

# A path relative to the prefix, or absolute as given.
function(bv_under_prefix out path)
    if(IS_ABSOLUTE "${path}")
        set(${out} "${path}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
    endif()
endfunction()

# One argument of an Exec= line (freedesktop.org Desktop Entry, "The Exec key"): quoted when it
# holds a reserved character, with ", `, $ and \ escaped inside the quotes; % doubled; then the
# string value's own escaping of \.
function(bv_exec_argument out value)
    string(REPLACE "%" "%%" arg "${value}")
    if(arg MATCHES "[] \t\n\"'\\\\><~|&;$*?#()`[]")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" arg "${arg}")
        set(arg "\"${arg}\"")
    endif()
    string(REPLACE "\\" "\\\\" arg "${arg}")
    set(${out} "${arg}" PARENT_SCOPE)
endfunction()

bv_under_prefix(program_dir "${BV_DESKTOP_BINDIR}")
bv_under_prefix(data_root "${BV_DESKTOP_DATADIR}")
bv_exec_argument(BV_DESKTOP_EXEC "${program_dir}/BrumvaleVistrel")
if(NOT BV_DESKTOP_DATA_DIR STREQUAL "")
    bv_exec_argument(setting "BRUMVALE_VISTREL_COMMON_DATA=${BV_DESKTOP_DATA_DIR}")
    set(BV_DESKTOP_EXEC "env ${setting} ${BV_DESKTOP_EXEC}")
endif()

# Desktops find an icon by name in the pixmaps folders of /usr and /usr/local; under any other
# prefix the entry names the installed file.
if(data_root MATCHES "^/usr(/local)?/share$")
    set(BV_DESKTOP_ICON "BrumvaleVistrel")
else()
    set(BV_DESKTOP_ICON "${data_root}/pixmaps/BrumvaleVistrel.png")
    string(REPLACE "\\" "\\\\" BV_DESKTOP_ICON "${BV_DESKTOP_ICON}")
endif()

configure_file("${BV_DESKTOP_TEMPLATE}" "${BV_DESKTOP_STAGING}/BrumvaleVistrel.desktop" @ONLY)
file(INSTALL DESTINATION "${data_root}/applications" TYPE FILE FILES "${BV_DESKTOP_STAGING}/BrumvaleVistrel.desktop")
