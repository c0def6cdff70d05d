# Run by CPack on the staged install before it packs it. The Debian package
# carries the licence as Debian's machine-readable copyright file, a
# changelog, its manual pages compressed, each as Debian keeps them, and
# the lintian override that says the program is static on purpose.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(GZIP gzip REQUIRED)
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/rodheat)

file(REMOVE ${doc}/LICENSE)
file(COPY ${CPACK_RODHEAT_DEBIAN_DIR}/copyright DESTINATION ${doc})
configure_file(${CPACK_RODHEAT_DEBIAN_DIR}/changelog ${doc}/changelog.Debian COPYONLY)
configure_file(${CPACK_RODHEAT_DEBIAN_DIR}/lintian-overrides ${root}/share/lintian/overrides/rodheat COPYONLY)
file(GLOB pages ${root}/share/man/man1/*.1)
foreach(file ${doc}/changelog.Debian ${pages})
  # -n: no name and time in the header, so that the bytes do not change.
  execute_process(COMMAND ${GZIP} -9n ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
