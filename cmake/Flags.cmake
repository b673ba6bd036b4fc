# Interface targets that carry the project's compiler settings. Every target links one of them.

# Warnings for the project's own code.
add_library(bv_warnings INTERFACE)
target_compile_options(bv_warnings INTERFACE -Wall -Wextra)

# CI turns the warnings of the project's own targets into errors (scripts/test). The JUCE modules
# and the third-party code are compiled without them (-w) and never get -Werror.
option(BV_WERROR "Treat warnings in the project's own code as errors" OFF)
if(BV_WERROR)
    target_compile_options(bv_warnings INTERFACE -Werror)
endif()

# DSP code: the single-precision rounding steps and the 1e-20 denormal guards must survive the
# optimiser, so no contraction into fused multiply-adds and never -ffast-math.
add_library(bv_dsp_flags INTERFACE)
target_compile_options(bv_dsp_flags INTERFACE
    $<$<CONFIG:Release,RelWithDebInfo>:-O2>
    -ffp-contract=off
    -fno-fast-math)
target_link_libraries(bv_dsp_flags INTERFACE bv_warnings)

# Sanitizer builds apply to every target of the tree, JUCE included.
if(BV_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(BV_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT BV_SANITIZER STREQUAL "")
    message(FATAL_ERROR "BV_SANITIZER must be empty, 'address' or 'thread'")
endif()
