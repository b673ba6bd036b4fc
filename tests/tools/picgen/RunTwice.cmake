# Draws the pictures a second time and requires the same bytes as the build's own run.
#   cmake -DPICGEN=<picgen> -DFONTS=<font folder> -DEXPECTED=<pictures.bin> -DOUT=<folder> -P RunTwice.cmake
file(MAKE_DIRECTORY "${OUT}")
execute_process(
    COMMAND "${PICGEN}" "${FONTS}" "${OUT}/pictures.bin" "${OUT}/contact_sheet.png"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "picgen failed: ${result}")
endif()
file(SHA256 "${EXPECTED}" expectedHash)
file(SHA256 "${OUT}/pictures.bin" secondHash)
if(NOT expectedHash STREQUAL secondHash)
    message(FATAL_ERROR "a second run of picgen gave different pictures")
endif()
