# Takes away what the last `cmake --install` from a build folder laid down,
# as the record the install keeps there names it (cmake/install_end.cmake):
# each file, then each folder it made under its prefix, once empty, deepest
# first. Nothing outside the prefix, nor the prefix itself, is touched. The
# record and CMake's own list, install_manifest.txt, go last.
#
#   cmake -DRECORD=build/install_record.txt -P uninstall.cmake
cmake_minimum_required(VERSION 3.20)
if(NOT EXISTS "${RECORD}")
  message(STATUS "rodheat: nothing to uninstall: nothing is installed from this build folder")
  return()
endif()
file(STRINGS "${RECORD}" lines)
set(prefix "")
set(files)
set(folders)
foreach(line IN LISTS lines)
  if(line MATCHES "^prefix (.+)$")
    set(prefix "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^file (.+)$")
    list(APPEND files "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^folder (.+)$")
    list(APPEND folders "${CMAKE_MATCH_1}")
  endif()
endforeach()
if(prefix STREQUAL "")
  message(FATAL_ERROR "rodheat: ${RECORD} names no prefix: nothing is taken away")
endif()

# inside(PATH): whether PATH lies under the prefix.
function(inside variable path)
  string(FIND "${path}" "${prefix}/" at)
  if(at EQUAL 0)
    set(${variable} TRUE PARENT_SCOPE)
  else()
    set(${variable} FALSE PARENT_SCOPE)
  endif()
endfunction()

foreach(file IN LISTS files)
  inside(ours "${file}")
  if(NOT ours)
    message(STATUS "rodheat: ${file} is outside the install's prefix, ${prefix}: left as it is")
  elseif(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()

# A folder sorts before the folders in it: in the reverse order, each comes
# after them.
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  inside(ours "${folder}")
  if(ours AND IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(NOT left)
      message(STATUS "Removing ${folder}/")
      file(REMOVE_RECURSE "${folder}") # empty
    endif()
  endif()
endforeach()
get_filename_component(build "${RECORD}" DIRECTORY)
file(REMOVE "${RECORD}" "${build}/install_manifest.txt")
