# The VST3 plug-in is built from a copy of JUCE's juce_audio_plugin_client module in the build
# tree whose VST3 wrapper carries processor/plugin/vst3-private-state.patch: JUCE 7.0.5's wrapper
# trusts the size of the private trailer in a host's state and reads the private tree without
# bounds (see the patch for what is checked). Only the wrapper target's sources are redirected to
# the copy; everything else uses the installed modules.
set(BV_VST3_WRAPPER_PATCH "${CMAKE_SOURCE_DIR}/processor/plugin/vst3-private-state.patch")

function(bv_use_patched_vst3_wrapper)
    set(source_module "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
    set(copy_parent "${CMAKE_BINARY_DIR}/patched_juce")
    set(copy_module "${copy_parent}/juce_audio_plugin_client")
    set(wrapper "${copy_module}/VST3/juce_VST3_Wrapper.cpp")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BV_VST3_WRAPPER_PATCH}")

    file(SHA256 "${BV_VST3_WRAPPER_PATCH}" patch_hash)
    set(stamp "${copy_parent}/applied.sha256")
    set(applied_hash "")
    if(EXISTS "${stamp}")
        file(READ "${stamp}" applied_hash)
    endif()
    if(NOT applied_hash STREQUAL patch_hash OR NOT EXISTS "${wrapper}")
        find_program(BV_PATCH_EXECUTABLE patch REQUIRED)
        file(REMOVE_RECURSE "${copy_module}")
        file(COPY "${source_module}" DESTINATION "${copy_parent}")
        # The module ships with CRLF line ends; the patch is kept with LF.
        file(READ "${wrapper}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${wrapper}" "${text}")
        execute_process(
            COMMAND "${BV_PATCH_EXECUTABLE}" -p1 --batch --forward -i "${BV_VST3_WRAPPER_PATCH}"
            WORKING_DIRECTORY "${copy_module}"
            RESULT_VARIABLE result
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "The VST3 wrapper patch does not apply to ${source_module}:\n${output}")
        endif()
        file(WRITE "${stamp}" "${patch_hash}")
    endif()

    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(TRANSFORM sources REPLACE "^${source_module}/" "${copy_module}/")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")
    message(STATUS "VST3 wrapper sources: ${sources}")
endfunction()
