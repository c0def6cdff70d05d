# The end of the install, once everything is laid down (an install(SCRIPT)
# of CMakeLists.txt, after cmake/install_begin.cmake).

# The folders this install made get 0755, so that everyone can read the
# pages and the scripts. They are made as the umask of whoever installs
# says, and root's is often 077; CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
# does not beat that (measured with CMake 3.25 and 3.31: under umask 077
# the folders it makes are 0700 all the same). Folders already there keep
# their modes.
if(rodheat_new_folders)
  file(CHMOD ${rodheat_new_folders}
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# The record of this install, for `--target uninstall`: its prefix, every
# file it laid down, and the folders under the prefix that it made, or that
# an earlier install from this build folder to the same prefix made, as
# they lie on disk (DESTDIR included; CMake's own list leaves DESTDIR out).
# The staging installs of the packages (packaging/pack.cmake) are not the
# user's: they keep no record, so that the uninstall still takes what the
# user installed, and nothing a package laid down.
if(RODHEAT_PACKAGE_STAGING)
  return()
endif()
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(made)
foreach(folder IN LISTS rodheat_new_folders)
  string(FIND "${folder}" "${prefix}/" at)
  if(at EQUAL 0)
    list(APPEND made "${folder}")
  endif()
endforeach()
if(EXISTS "${rodheat_record}")
  file(STRINGS "${rodheat_record}" earlier)
  list(FIND earlier "prefix ${prefix}" same_prefix)
  if(NOT same_prefix EQUAL -1)
    foreach(line IN LISTS earlier)
      if(line MATCHES "^folder (.+)$")
        if(IS_DIRECTORY "${CMAKE_MATCH_1}")
          list(APPEND made "${CMAKE_MATCH_1}")
        endif()
      endif()
    endforeach()
  endif()
endif()
list(REMOVE_DUPLICATES made)
list(SORT made)
set(text "prefix ${prefix}\n")
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  string(APPEND text "file $ENV{DESTDIR}${file}\n")
endforeach()
foreach(folder IN LISTS made)
  string(APPEND text "folder ${folder}\n")
endforeach()
file(WRITE "${rodheat_record}" "${text}")
