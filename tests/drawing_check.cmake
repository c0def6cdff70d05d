# tools/plot.gp draws a picture of at least 1200 x 700, and tools/animate.gp
# a GIF of at most 1.5 MB, from a run's profile file with either line end;
# both draw nothing from a file that is missing or not a table of numbers.
# docs/rod.png and docs/rod.gif must be what they draw from a fresh run.
#   cmake -DRODHEAT=... -DGNUPLOT=... -DPLOT=... -DANIMATE=... -DDOCS=... -DWORK=... -P drawing_check.cmake
include(${CMAKE_CURRENT_LIST_DIR}/fresh_run.cmake)
file(READ ${WORK}/Zapis.txt profile)

function(draw script input picture)
  execute_process(COMMAND ${GNUPLOT} -c ${script} ${input} ${picture} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  set(status ${status} PARENT_SCOPE)
  set(errors "${errors}" PARENT_SCOPE)
endfunction()

# A picture and an animation from the file as written, and from the same
# rows with "\r\n".
string(REPLACE "\n" "\r\n" windows "${profile}")
file(WRITE ${WORK}/windows.txt "${windows}")
foreach(input Zapis.txt windows.txt)
  draw(${PLOT} ${input} ${input}.png)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "plot.gp failed on ${input}:\n${errors}")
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

  draw(${ANIMATE} ${input} ${input}.gif)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "animate.gp failed on ${input}:\n${errors}")
  endif()
  file(READ ${WORK}/${input}.gif header LIMIT 6 HEX)
  file(SIZE ${WORK}/${input}.gif size)
  if(NOT header STREQUAL "474946383961" OR size GREATER 1572864) # "GIF89a"
    message(FATAL_ERROR "${input}.gif: not a GIF of at most 1.5 MB (${size} bytes)")
  endif()
endforeach()

# The pictures in docs/ are what a fresh run draws.
foreach(picture png gif)
  file(SHA256 ${WORK}/Zapis.txt.${picture} drawn)
  file(SHA256 ${DOCS}/rod.${picture} shown)
  if(NOT drawn STREQUAL shown)
    message(FATAL_ERROR "docs/rod.${picture} is not what a fresh run draws: put in ${WORK}/Zapis.txt.${picture}")
  endif()
endforeach()

# Files they must refuse: an error status and no picture.
string(REPLACE "500.8" "500,8" bad_number "${profile}")
string(REGEX REPLACE "\n[^\n]*\n$" "\n500        1000        \n" ragged "${profile}")
file(WRITE ${WORK}/bad_number.txt "${bad_number}")
file(WRITE ${WORK}/ragged.txt "${ragged}")
file(WRITE ${WORK}/words.txt "no numbers here\nnor here\n")
file(WRITE ${WORK}/empty.txt "")
foreach(input missing.txt bad_number.txt ragged.txt words.txt empty.txt)
  foreach(script ${PLOT} ${ANIMATE})
    draw(${script} ${input} ${input}.picture)
    if(status EQUAL 0 OR EXISTS ${WORK}/${input}.picture)
      message(FATAL_ERROR "${script} drew ${input}, which is not a profile file")
    endif()
  endforeach()
endforeach()
