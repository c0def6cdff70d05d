# The manual pages, installed naming the drawing scripts where this install
# puts them, whatever its prefix: the pages in the tree name those of the
# default prefix, /usr/local/share/rodheat/. (An install(SCRIPT) of
# CMakeLists.txt, after cmake/install_begin.cmake.) Each page is written
# first in a folder of this install's own beside the build, as two installs
# to two places may run at once, and installed from there.
if(IS_ABSOLUTE "${rodheat_scripts_folder}")
  set(scripts "${rodheat_scripts_folder}")
else()
  set(scripts "${CMAKE_INSTALL_PREFIX}/${rodheat_scripts_folder}")
endif()
set(pages_folder "${rodheat_pages_folder}")
if(NOT IS_ABSOLUTE "${pages_folder}")
  set(pages_folder "${CMAKE_INSTALL_PREFIX}/${pages_folder}")
endif()
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(written "${rodheat_work}/${destination}")
foreach(page IN LISTS rodheat_pages)
  file(READ "${page}" text)
  string(REPLACE "/usr/local/share/rodheat/" "${scripts}/" text "${text}")
  get_filename_component(name "${page}" NAME)
  file(WRITE "${written}/${name}" "${text}")
  file(INSTALL "${written}/${name}" DESTINATION "${pages_folder}"
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
file(REMOVE_RECURSE "${written}")
