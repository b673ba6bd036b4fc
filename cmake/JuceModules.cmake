# The JUCE modules are compiled once, into one static library that every deliverable and test links.
include(PatchedGuiBasics)
bv_use_patched_gui_basics()
add_library(juce_modules STATIC)
target_link_libraries(juce_modules
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_audio_devices
        juce::juce_audio_utils
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags)

# Debian's JUCE builds without its bundled codec sources; the formats the system needs are WAV only.
# Audio devices: ALSA and JACK (libjack is opened at run time, so a machine without it still runs).
target_compile_definitions(juce_modules
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_STRICT_REFCOUNTEDPOINTER=1
        JUCE_ALSA=1
        JUCE_JACK=1
    PRIVATE
        JUCE_JACK_CLIENT_NAME="BrumvaleVistrel"
    INTERFACE
        $<TARGET_PROPERTY:juce_modules,COMPILE_DEFINITIONS>)
target_include_directories(juce_modules INTERFACE
    $<TARGET_PROPERTY:juce_modules,INCLUDE_DIRECTORIES>)
target_compile_options(juce_modules PRIVATE -w)
set_target_properties(juce_modules PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# Warnings for the project's own targets that include JUCE headers.
add_library(bv_juce_warnings INTERFACE)
target_link_libraries(bv_juce_warnings INTERFACE juce::juce_recommended_warning_flags)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false positives inside JUCE's headers.
    target_compile_options(bv_juce_warnings INTERFACE -Wno-dangling-pointer)
endif()

# Debian's JUCE decodes images with the system libpng and libjpeg; they must follow the archive
# on every link line (a shared module links with --as-needed and drops them when they come first).
target_link_libraries(juce_modules INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
