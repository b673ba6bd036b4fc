# The built manual holds the three pictures of the window, at twice the screen's pixels:
# the whole window (650 x 650), the cabinet panel and microphones (650 x 275) and the save
# browser (the overlay's 610 x 480).
#   cmake -DPDFIMAGES=<pdfimages> -DPDF=<manual.pdf> -P ManualPictures.cmake
execute_process(COMMAND "${PDFIMAGES}" -list "${PDF}" OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pdfimages failed on ${PDF}: ${result}")
endif()
message("${listing}")
string(REGEX MATCHALL "\n +[0-9]+ +[0-9]+ +image +[0-9]+ +[0-9]+" images "${listing}")
list(LENGTH images count)
if(NOT count EQUAL 3)
    message(FATAL_ERROR "the manual holds ${count} images, not 3")
endif()
set(expected "1300 1300" "1300 550" "1220 960")
foreach(i RANGE 2)
    list(GET images ${i} row)
    list(GET expected ${i} size)
    string(REGEX REPLACE ".*image +([0-9]+) +([0-9]+)$" "\\1 \\2" got "${row}")
    if(NOT got STREQUAL size)
        message(FATAL_ERROR "picture ${i} is ${got} pixels, not ${size}")
    endif()
endforeach()
