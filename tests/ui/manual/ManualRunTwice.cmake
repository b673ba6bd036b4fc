# Renders the manual's pictures and typesets the manual a second time, as the build does, and
# requires the same bytes as the build's own PDF.
#   cmake -DMANUALSHOTS=<tool> -DFACTORY=<preset folder> -DGROFF=<groff> -DSOURCE=<manual.ms>
#         -DEXPECTED=<built pdf> -DOUT=<folder> -P ManualRunTwice.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/pictures")
execute_process(COMMAND "${MANUALSHOTS}" "${FACTORY}" "${OUT}/work" "${OUT}/pictures" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "manualshots failed: ${result}")
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=1798761600 "${GROFF}" -ms -t -Tpdf "${SOURCE}"
    WORKING_DIRECTORY "${OUT}/pictures"
    OUTPUT_FILE "${OUT}/manual.pdf"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "groff failed: ${result}")
endif()
file(SHA256 "${EXPECTED}" expectedHash)
file(SHA256 "${OUT}/manual.pdf" secondHash)
if(NOT expectedHash STREQUAL secondHash)
    message(FATAL_ERROR "a second build of the manual gave different bytes")
endif()
