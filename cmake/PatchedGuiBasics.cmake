# The JUCE modules library compiles juce_gui_basics from a copy in the build tree whose X11 code
# carries cmake/juce-x11-configure-notify.patch: JUCE 7.0.5 closes the open pop-up menu at every
# ConfigureNotify of a window with a native title bar, taking it for a drag of the title bar,
# also at the one that changes nothing, which window managers send in answer to the activation
# request JUCE itself sends at every button press; a menu opened by a click was closed by that
# same click's answer. The patch keeps the dismissal for a window that moved or changed size.
# Only the module's sources are redirected to the copy; its headers come from the copy's own
# folder through the unity file's relative includes, and are identical to the installed ones.
set(BV_GUI_BASICS_PATCH "${CMAKE_SOURCE_DIR}/cmake/juce-x11-configure-notify.patch")

function(bv_use_patched_gui_basics)
    set(source_module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(copy_parent "${CMAKE_BINARY_DIR}/patched_juce_gui_basics")
    set(copy_module "${copy_parent}/juce_gui_basics")
    set(patched "${copy_module}/native/x11/juce_linux_XWindowSystem.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BV_GUI_BASICS_PATCH}")

    file(SHA256 "${BV_GUI_BASICS_PATCH}" patch_hash)
    set(stamp "${copy_parent}/applied.sha256")
    set(applied_hash "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied_hash)
    endif()
    if(NOT applied_hash STREQUAL patch_hash OR NOT EXISTS "${patched}")
        find_program(BV_PATCH_EXECUTABLE patch REQUIRED)
        file(REMOVE_RECURSE "${copy_module}")
        file(COPY "${source_module}" DESTINATION "${copy_parent}")
        # The module ships with CRLF line ends; the patch is kept with LF.
        file(READ "${patched}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${patched}" "${text}")
        execute_process(
            COMMAND "${BV_PATCH_EXECUTABLE}" -p1 --batch --forward -i "${BV_GUI_BASICS_PATCH}"
            WORKING_DIRECTORY "${copy_module}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The X11 configure-notify patch does not apply to ${source_module}:\n${output}")
        endif()
        file(WRITE "${stamp}" "${patch_hash}")
    endif()

    get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${source_module}/" "${copy_module}/")
    set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${sources}")
    message(STATUS "juce_gui_basics sources: ${sources}")
endfunction()
