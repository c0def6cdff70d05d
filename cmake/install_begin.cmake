# The start of the install, run by it before anything is laid down (an
# install(SCRIPT) of CMakeLists.txt, which sets rodheat_folders): the folders
# it is about to make, those of rodheat_folders and above them that are not
# there yet, in rodheat_new_folders. cmake/install_end.cmake gives them
# their mode and names them in the record for the uninstall.

# A prefix given relative (--prefix out) is a folder under the one the
# install runs in, where CMake lays the files down; the rest of the install,
# its record and the manual pages name it whole, so that the uninstall,
# run from the build folder, finds it.
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_PREFIX}")
  get_filename_component(CMAKE_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
endif()

# rodheat_full(VARIABLE FOLDER): FOLDER of the install as it lies on disk,
# under DESTDIR and the prefix when it is relative.
function(rodheat_full variable folder)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  set(${variable} "$ENV{DESTDIR}${folder}" PARENT_SCOPE)
endfunction()

set(rodheat_new_folders)
foreach(folder IN LISTS rodheat_folders)
  rodheat_full(path "${folder}")
  while(NOT EXISTS "${path}")
    list(APPEND rodheat_new_folders "${path}")
    get_filename_component(parent "${path}" DIRECTORY)
    if(parent STREQUAL path OR parent STREQUAL "")
      break()
    endif()
    set(path "${parent}")
  endwhile()
endforeach()
list(REMOVE_DUPLICATES rodheat_new_folders)
