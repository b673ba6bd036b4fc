# The JUCE modules library compiles juce_gui_basics from a copy in the build tree that carries
# two patches of JUCE 7.0.5's Linux window code:
# - cmake/juce-x11-configure-notify.patch: JUCE closes the open pop-up menu at every
#   ConfigureNotify of a window with a native title bar, taking it for a drag of the title bar,
#   also at the one that changes nothing, which window managers send in answer to the activation
#   request JUCE itself sends at every button press; a menu opened by a click was closed by that
#   same click's answer. The patch keeps the dismissal for a window that moved or changed size.
# - cmake/juce-gui-idle-vblank.patch: every window runs its vblank timer at the display rate
#   (100 Hz where the display reports none) for as long as it exists, so an idle window wakes the
#   timer thread and the message thread hundreds of times a second. With the patch the timer
#   stops once nothing is left to paint and a repaint starts it again.
# Only the module's sources are redirected to the copy; its headers come from the copy's own
# folder through the unity file's relative includes, and are identical to the installed ones.
set(BV_GUI_BASICS_PATCHES
    "${CMAKE_SOURCE_DIR}/cmake/juce-x11-configure-notify.patch"
    "${CMAKE_SOURCE_DIR}/cmake/juce-gui-idle-vblank.patch")
# The files the patches change (the module ships them with CRLF line ends; the patches are LF).
set(BV_GUI_BASICS_PATCHED_FILES
    "native/x11/juce_linux_XWindowSystem.cpp"
    "native/juce_linux_Windowing.cpp")

function(bv_use_patched_gui_basics)
    set(source_module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(copy_parent "${CMAKE_BINARY_DIR}/patched_juce_gui_basics")
    set(copy_module "${copy_parent}/juce_gui_basics")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BV_GUI_BASICS_PATCHES})

    set(patch_hash "")
    foreach(patch IN LISTS BV_GUI_BASICS_PATCHES)
        file(SHA256 "${patch}" one_hash)
        string(APPEND patch_hash "${one_hash}\n")
    endforeach()
    set(stamp "${copy_parent}/applied.sha256")
    set(applied_hash "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied_hash)
    endif()
    set(all_there TRUE)
    foreach(patched IN LISTS BV_GUI_BASICS_PATCHED_FILES)
        if(NOT EXISTS "${copy_module}/${patched}")
            set(all_there FALSE)
        endif()
    endforeach()
    if(NOT applied_hash STREQUAL patch_hash OR NOT all_there)
        find_program(BV_PATCH_EXECUTABLE patch REQUIRED)
        file(REMOVE_RECURSE "${copy_module}")
        file(COPY "${source_module}" DESTINATION "${copy_parent}")
        foreach(patched IN LISTS BV_GUI_BASICS_PATCHED_FILES)
            file(READ "${copy_module}/${patched}" text)
            string(REPLACE "\r\n" "\n" text "${text}")
            file(WRITE "${copy_module}/${patched}" "${text}")
        endforeach()
        foreach(patch IN LISTS BV_GUI_BASICS_PATCHES)
            execute_process(
                COMMAND "${BV_PATCH_EXECUTABLE}" -p1 --batch --forward -i "${patch}"
                WORKING_DIRECTORY "${copy_module}"
                RESULT_VARIABLE result
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "${patch} does not apply to ${source_module}:\n${output}")
            endif()
        endforeach()
        file(WRITE "${stamp}" "${patch_hash}")
    endif()

    get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${source_module}/" "${copy_module}/")
    set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${sources}")
    message(STATUS "juce_gui_basics sources: ${sources}")
endfunction()
