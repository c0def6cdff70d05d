# `--target package`: the downloads, and their SHA-256 sums beside them in
# SHA256SUMS. For Windows, rodheat-VERSION-win32.zip (win64 for a 64-bit
# build), which Explorer's "Extract All" unpacks into one folder of that
# name; elsewhere a .tar.gz of the install and, where Debian's
# dpkg-shlibdeps is found, the Debian package rodheat_VERSION-1_ARCH.deb.
#
# Two builds of one commit give the same bytes, whoever builds them and
# wherever: every time in the packages is SOURCE_DATE_EPOCH (the last
# commit's when it is not given) in UTC, every file and folder in them has
# a fixed mode whatever the builder's umask, and their entries are root's,
# in the order of their names whatever the file system.
set(CPACK_PACKAGE_NAME rodheat)
set(CPACK_PACKAGE_VENDOR "the rodheat authors")
set(CPACK_PACKAGE_CONTACT "the rodheat authors <rodheat@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "heat conduction along a rod, by the explicit finite-difference scheme")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "rodheat is a fixed numerical experiment: a rod of 20 grid nodes at 500,\n"
  "its right end put at 1000 and both ends held, taken through 100 time\n"
  "steps of the explicit scheme (forward in time, centred in space). Every\n"
  "time layer is written as one row of the text file Zapis.txt, the same\n"
  "bytes on every platform. rodheat_verify checks such a file against the\n"
  "exact solution of the scheme, and gnuplot scripts draw it.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # The files at the zip's root: "Extract All" puts them in a folder named
  # after the zip, and a folder inside would make it two deep. rodheat.exe
  # is linked stripped, so the zip holds the very program that is built.
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_STRIP_FILES ON)
  find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
  if(DPKG_SHLIBDEPS)
    list(APPEND CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
    set(CPACK_DEBIAN_PACKAGE_SECTION science)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Debian's own files: the copyright in its machine-readable form, the
    # package's changelog and the lintian override.
    set(CPACK_RODHEAT_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
  else()
    set(CPACK_RODHEAT_NO_DEB "rodheat: no Debian package, which needs dpkg-shlibdeps (Debian and Ubuntu: dpkg-dev)")
  endif()
endif()

# The commit's time is asked of git when the packages are made, not here: a
# build folder outlives many commits. A SOURCE_DATE_EPOCH given to the
# configure stands when none is given to the packing.
set(CPACK_RODHEAT_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
find_package(Git QUIET)
set(CPACK_RODHEAT_GIT "${GIT_EXECUTABLE}")
set(CPACK_RODHEAT_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_project.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/staged_files.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/archives.cmake
                             ${PROJECT_SOURCE_DIR}/packaging/sha256sums.cmake)
include(CPack)
