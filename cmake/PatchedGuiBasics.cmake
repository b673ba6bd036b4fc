# JUCE's juce_gui_basics module is compiled from a copy in the build tree whose Linux window code
# carries cmake/juce-gui-idle-vblank.patch: in JUCE 7.0.5 every window runs its vblank timer at the
# display rate (100 Hz where the display reports none) for as long as it exists, so an idle
# window wakes the timer thread and the message thread hundreds of times a second. With the patch
# the timer stops once nothing is left to paint and a repaint starts it again. Only the module's
# sources are redirected to the copy; its headers are the installed ones' copies, unchanged.
set(BV_GUI_BASICS_PATCH "${CMAKE_SOURCE_DIR}/cmake/juce-gui-idle-vblank.patch")

function(bv_use_patched_gui_basics)
    set(source_module "${JUCE_MODULES_DIR}/juce_gui_basics")
    set(copy_parent "${CMAKE_BINARY_DIR}/patched_juce_gui")
    set(copy_module "${copy_parent}/juce_gui_basics")
    set(windowing "${copy_module}/native/juce_linux_Windowing.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BV_GUI_BASICS_PATCH}")

    file(SHA256 "${BV_GUI_BASICS_PATCH}" patch_hash)
    set(stamp "${copy_parent}/applied.sha256")
    set(applied_hash "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied_hash)
    endif()
    if(NOT applied_hash STREQUAL patch_hash OR NOT EXISTS "${windowing}")
        find_program(BV_PATCH_EXECUTABLE patch REQUIRED)
        file(REMOVE_RECURSE "${copy_module}")
        file(COPY "${source_module}" DESTINATION "${copy_parent}")
        # The module ships with CRLF line ends; the patch is kept with LF.
        file(READ "${windowing}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${windowing}" "${text}")
        execute_process(
            COMMAND "${BV_PATCH_EXECUTABLE}" -p1 --batch --forward -i "${BV_GUI_BASICS_PATCH}"
            WORKING_DIRECTORY "${copy_module}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The vblank patch does not apply to ${source_module}:\n${output}")
        endif()
        file(WRITE "${stamp}" "${patch_hash}")
    endif()

    get_target_property(sources juce_gui_basics INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${source_module}/" "${copy_module}/")
    set_target_properties(juce_gui_basics PROPERTIES INTERFACE_SOURCES "${sources}")
    message(STATUS "juce_gui_basics sources: ${sources}")
endfunction()
