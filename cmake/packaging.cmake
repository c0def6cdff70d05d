# `--target package`: the downloads, made by packaging/pack.cmake, with their
# SHA-256 sums beside them in SHA256SUMS. For Windows, rodheat-VERSION-win32.zip
# (win64 for a 64-bit build), which Explorer's "Extract All" unpacks into one
# folder of that name; elsewhere rodheat-VERSION-Linux.tar.gz of the install
# and, where Debian's dpkg-dev is found, the Debian package
# rodheat_VERSION-RELEASE_ARCH.deb, of the version and release of the newest
# entry of packaging/debian/changelog.
#
# Two builds of one source give the same bytes, whoever builds them and
# wherever, from a clone or from a tree without git history: every time in
# the packages is SOURCE_DATE_EPOCH, or the date of the changelog's newest
# entry where it is not given; every file and folder in them has a fixed
# mode, whatever the builder's umask, and their entries are root's, in the
# order of their names.
#
# CPack's generators do not give that: measured with CMake 3.25 and 3.31,
# they put the entries of a tarball and a zip in the order the file system
# lists them and give them the builder's user and group (a zip's in its Unix
# extra fields), the folders the builder's umask, a zip's times in the
# builder's time zone; they count the folders' sizes on disk into a Debian
# package's Installed-Size and give its ar members the umask's mode; the
# packages are left 0600 under umask 077; and their staging install
# overwrites install_manifest.txt. GNU tar and gzip, Python's zipfile and
# dpkg-deb make the downloads instead, from installs staged for them.
set(rodheat_package_settings
  "set(BUILD [==[${PROJECT_BINARY_DIR}]==])"
  "set(SOURCE [==[${PROJECT_SOURCE_DIR}]==])"
  "set(VERSION [==[${PROJECT_VERSION}]==])")
set(rodheat_no_packages "")
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(rodheat_zip rodheat-${PROJECT_VERSION}-win64.zip)
  else()
    set(rodheat_zip rodheat-${PROJECT_VERSION}-win32.zip)
  endif()
  find_program(RODHEAT_ZIP_PYTHON NAMES python3 python)
  if(NOT RODHEAT_ZIP_PYTHON)
    set(rodheat_no_packages "rodheat: no zip, which Python 3 writes (Debian and Ubuntu: python3), not found here")
  endif()
  list(APPEND rodheat_package_settings "set(ZIP [==[${rodheat_zip}]==])"
                                       "set(PYTHON [==[${RODHEAT_ZIP_PYTHON}]==])")
elseif(CMAKE_CROSSCOMPILING OR (CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_HOST_SYSTEM_PROCESSOR MATCHES "64"))
  # The x87 build's program, say: 32-bit x86 built on a 64-bit machine. Its
  # packages would be labelled with this machine's architecture.
  set(rodheat_no_packages
      "rodheat: no packages from this build: its programs are not for this machine's architecture, ${CMAKE_HOST_SYSTEM_PROCESSOR} (they are 32-bit or cross-compiled); the downloads come from a native build, such as the release preset's")
else()
  list(APPEND rodheat_package_settings "set(TARBALL [==[rodheat-${PROJECT_VERSION}-Linux]==])")
  # The Debian package: its files staged, its control fields computed and
  # the package built by Debian's own tools, all of dpkg-dev but dpkg-deb.
  set(rodheat_debian_tools DPKG_DEB:dpkg-deb DPKG_SHLIBDEPS:dpkg-shlibdeps DPKG_GENCONTROL:dpkg-gencontrol
                           DPKG_PARSECHANGELOG:dpkg-parsechangelog)
  set(rodheat_deb ON)
  foreach(tool ${rodheat_debian_tools})
    string(REPLACE ":" ";" tool "${tool}")
    list(GET tool 0 variable)
    list(GET tool 1 name)
    find_program(${variable} ${name})
    if(NOT ${variable})
      set(rodheat_deb OFF)
    endif()
    list(APPEND rodheat_package_settings "set(${variable} [==[${${variable}}]==])")
  endforeach()
  list(APPEND rodheat_package_settings "set(DEB ${rodheat_deb})")
  if(NOT rodheat_deb)
    list(APPEND rodheat_package_settings
         "set(NO_DEB [==[rodheat: no Debian package, which needs dpkg-shlibdeps (Debian and Ubuntu: dpkg-dev)]==])")
  endif()
endif()

if(rodheat_no_packages)
  add_custom_target(package COMMAND ${CMAKE_COMMAND} -E echo "${rodheat_no_packages}"
                            COMMAND ${CMAKE_COMMAND} -E false
                    VERBATIM)
else()
  list(JOIN rodheat_package_settings "\n" rodheat_package_settings)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/settings.cmake "${rodheat_package_settings}\n")
  add_custom_target(package
    COMMAND ${CMAKE_COMMAND} -DSETTINGS=${PROJECT_BINARY_DIR}/packaging/settings.cmake -DCONFIG=$<CONFIG>
            -P ${PROJECT_SOURCE_DIR}/packaging/pack.cmake
    VERBATIM)
  add_dependencies(package rodheat)
  if(TARGET rodheat_verify)
    add_dependencies(package rodheat_verify)
  endif()
endif()
