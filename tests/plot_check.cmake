# tools/plot.gp draws a picture of at least 1200 x 700 from a run's profile
# file, with either line end, and draws nothing from a file that is missing
# or not a table of numbers.
#   cmake -DRODHEAT=... -DGNUPLOT=... -DSCRIPT=... -DWORK=... -P plot_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/fresh_run.cmake)
file(READ ${WORK}/Zapis.txt profile)

function(plot input picture)
  execute_process(COMMAND ${GNUPLOT} -c ${SCRIPT} ${input} ${picture} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  set(status ${status} PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# A picture from the file as written, and from the same rows with "\r\n".
string(REPLACE "\n" "\r\n" windows "${profile}")
file(WRITE ${WORK}/windows.txt "${windows}")
foreach(input Zapis.txt windows.txt)
  plot(${input} ${input}.png)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gnuplot failed on ${input}:\n${errors}")
  endif()
  file(READ ${WORK}/${input}.png header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR width LESS 1200 OR height LESS 700)
    message(FATAL_ERROR "${input}.png: not a PNG of at least 1200 x 700 (${width} x ${height})")
  endif()
endforeach()

# Files it must refuse: an error status and no picture.
string(REPLACE "500.8" "500,8" bad_number "${profile}")
string(REGEX REPLACE "\n[^\n]*\n$" "\n500        1000        \n" ragged "${profile}")
file(WRITE ${WORK}/bad_number.txt "${bad_number}")
file(WRITE ${WORK}/ragged.txt "${ragged}")
file(WRITE ${WORK}/words.txt "no numbers here\nnor here\n")
file(WRITE ${WORK}/empty.txt "")
foreach(input missing.txt bad_number.txt ragged.txt words.txt empty.txt)
  plot(${input} ${input}.png)
  if(status EQUAL 0 OR EXISTS ${WORK}/${input}.png)
    message(FATAL_ERROR "gnuplot drew ${input}, which is not a profile file")
  endif()
endforeach()
