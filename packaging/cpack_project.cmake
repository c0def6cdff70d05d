# Read by CPack before it packs with each of its generators. Every time in
# the packages is SOURCE_DATE_EPOCH, the last commit's when neither the
# packing nor the configure is given it, and in UTC: a zip keeps its times
# in local time, which would be the builder's time zone.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch "${CPACK_RODHEAT_SOURCE_DATE_EPOCH}")
  if(epoch STREQUAL "" AND CPACK_RODHEAT_GIT)
    execute_process(COMMAND ${CPACK_RODHEAT_GIT} log -1 --format=%ct
                    WORKING_DIRECTORY ${CPACK_RODHEAT_SOURCE_DIR}
                    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
      set(epoch "")
    endif()
  endif()
  if(NOT epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
  endif()
endif()
set(ENV{TZ} UTC0)
# The manual pages name the drawing scripts where the package puts them.
# The Debian package is staged under its own prefix, /usr; a tarball is
# unpacked wherever its user likes, and its pages name the default prefix,
# as the pages in the tree do.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(ENV{RODHEAT_PAGES_PREFIX} /usr/local)
else()
  unset(ENV{RODHEAT_PAGES_PREFIX})
endif()
if(CPACK_GENERATOR STREQUAL "TGZ" AND CPACK_RODHEAT_NO_DEB)
  message(STATUS "${CPACK_RODHEAT_NO_DEB}")
endif()
