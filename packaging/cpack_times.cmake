# Read by CPack before it packs: every time in the packages is
# SOURCE_DATE_EPOCH, the last commit's (found at configure) when the
# environment does not give it.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "${CPACK_RODHEAT_SOURCE_DATE_EPOCH}" STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_RODHEAT_SOURCE_DATE_EPOCH}")
endif()
