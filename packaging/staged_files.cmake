# Run by CPack on the staged install before it packs it. Every folder and
# file gets a fixed mode, whatever the builder's umask: 0755 for folders and
# programs, 0644 for the rest. The Debian package also carries the licence
# as Debian's machine-readable copyright file, a changelog and its manual
# pages compressed, as Debian keeps them, and the lintian override that says
# the program is static on purpose.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})

if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(GZIP gzip REQUIRED)
  set(doc ${root}/share/doc/rodheat)
  file(REMOVE ${doc}/LICENSE)
  configure_file(${CPACK_RODHEAT_DEBIAN_DIR}/copyright ${doc}/copyright COPYONLY)
  configure_file(${CPACK_RODHEAT_DEBIAN_DIR}/changelog ${doc}/changelog.Debian COPYONLY)
  configure_file(${CPACK_RODHEAT_DEBIAN_DIR}/lintian-overrides ${root}/share/lintian/overrides/rodheat
                 COPYONLY)
  file(GLOB pages ${root}/share/man/man1/*.1)
  foreach(file ${doc}/changelog.Debian ${pages})
    # -n: no name and time in the header, so that the bytes do not change.
    execute_process(COMMAND ${GZIP} -9n ${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()

file(CHMOD_RECURSE ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${CPACK_TEMPORARY_INSTALL_DIRECTORY}
     PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(GLOB programs ${root}/bin/* ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe)
if(programs)
  file(CHMOD ${programs}
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()
