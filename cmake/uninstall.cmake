# Takes away what `cmake --install` laid down, as its install_manifest.txt
# lists it, and then the folders the install made for it that are left
# empty, up to the prefix the program was installed under.
#
#   cmake -DMANIFEST=build/install_manifest.txt -DPROGRAM=bin/rodheat -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(STATUS "rodheat: nothing to uninstall: nothing is installed from this build folder")
  return()
endif()
file(STRINGS "${MANIFEST}" files)
set(prefix "")
set(folders)
foreach(file ${files})
  if(file MATCHES "^(.*)/${PROGRAM}$")
    set(prefix "${CMAKE_MATCH_1}")
  endif()
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()

# Each folder up to the prefix, never the prefix itself nor anything above.
list(REMOVE_DUPLICATES folders)
foreach(folder ${folders})
  while(IS_DIRECTORY "${folder}")
    string(FIND "${folder}" "${prefix}/" at)
    file(GLOB left "${folder}/*" "${folder}/.*")
    if(prefix STREQUAL "" OR NOT at EQUAL 0 OR left)
      break()
    endif()
    message(STATUS "Removing ${folder}/")
    file(REMOVE_RECURSE "${folder}") # empty
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
file(REMOVE "${MANIFEST}")
