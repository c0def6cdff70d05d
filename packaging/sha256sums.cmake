# Run by CPack once it has packed with a generator: the SHA-256 sum of each
# download goes into SHA256SUMS beside it, in the form `sha256sum -c` reads,
# with the sums of the other generators' downloads kept. The Windows program
# is a download too, unpacked from the zip: its sum is there as well.
set(list ${CPACK_PACKAGE_DIRECTORY}/SHA256SUMS)
set(sums)
if(EXISTS ${list})
  file(STRINGS ${list} sums)
endif()
set(files ${CPACK_PACKAGE_FILES})
if(CPACK_GENERATOR STREQUAL "ZIP")
  file(GLOB program ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.exe)
  list(APPEND files ${program})
endif()
foreach(file ${files})
  get_filename_component(name ${file} NAME)
  file(SHA256 ${file} sum)
  list(FILTER sums EXCLUDE REGEX "  ${name}$")
  list(APPEND sums "${sum}  ${name}")
endforeach()
list(SORT sums)
list(JOIN sums "\n" text)
file(WRITE ${list} "${text}\n")
