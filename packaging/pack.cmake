# The downloads of a build folder, made from installs staged for them, with
# SHA256SUMS beside them (cmake/packaging.cmake says what they are): run by
# `--target package`, which leaves them in the build folder.
#
#   cmake -DSETTINGS=BUILD/packaging/settings.cmake [-DCONFIG=Release] [-DOUTPUT=FOLDER] -P pack.cmake
#
# OUTPUT, the build folder when not given, is where they go; the work is
# done in its folder _packaging.
cmake_minimum_required(VERSION 3.20)
include(${SETTINGS})
if(NOT OUTPUT)
  set(OUTPUT ${BUILD})
endif()
get_filename_component(OUTPUT "${OUTPUT}" ABSOLUTE)
set(work ${OUTPUT}/_packaging)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

# run(WHAT COMMAND...): COMMAND, its output shown only when it fails, which
# stops the packing.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "rodheat: ${what} failed (${status}):\n${said}")
  endif()
endfunction()

# Every time in the packages: SOURCE_DATE_EPOCH where it is given, else the
# date of the changelog's newest entry (its trailer line, as Debian's tools
# take it), so that a tree without git history, a release tarball, gives
# the same bytes as a clone; and a tag's downloads do not change with the
# time of the commit.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(epoch STREQUAL "")
  file(STRINGS ${SOURCE}/packaging/debian/changelog trailer REGEX "^ -- .*>  " LIMIT_COUNT 1)
  string(REGEX REPLACE "^ -- .*>  " "" when "${trailer}")
  execute_process(COMMAND date -u -d "${when}" +%s OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    message(FATAL_ERROR "rodheat: SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a number of seconds")
  endif()
  message(FATAL_ERROR "rodheat: no time for the packages: SOURCE_DATE_EPOCH is not given, and "
                      "packaging/debian/changelog's newest entry has no date that GNU date reads ('${when}')")
endif()
set(ENV{SOURCE_DATE_EPOCH} ${epoch}) # for dpkg-deb

# stage(FOLDER PREFIX [strip]): the build's install laid down in FOLDER as it
# would be under PREFIX (under FOLDER itself for a prefix of "."), stripped
# when asked. A staging install keeps no record for the uninstall.
function(stage folder prefix)
  set(install ${CMAKE_COMMAND} -DRODHEAT_PACKAGE_STAGING=ON)
  if(prefix STREQUAL ".")
    set(destdir --unset=DESTDIR)
    list(APPEND install -DCMAKE_INSTALL_PREFIX=${folder})
  else()
    set(destdir DESTDIR=${folder})
    list(APPEND install -DCMAKE_INSTALL_PREFIX=${prefix})
  endif()
  if(CONFIG)
    list(APPEND install -DCMAKE_INSTALL_CONFIG_NAME=${CONFIG})
  endif()
  if(ARGN STREQUAL "strip")
    list(APPEND install -DCMAKE_INSTALL_DO_STRIP=1)
  endif()
  run("the install for the packages" ${CMAKE_COMMAND} -E env ${destdir} ${install} -P ${BUILD}/cmake_install.cmake)
endfunction()

# fixed_modes(FOLDER PROGRAM...): every folder and program 0755, every other
# file 0644, whatever the builder's umask made of them.
function(fixed_modes folder)
  file(CHMOD_RECURSE ${folder} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
       DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(CHMOD ${folder} ${ARGN}
       PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()

set(downloads) # made in ${work}, each moved to OUTPUT at the end
set(summed)    # each summed in SHA256SUMS

if(ZIP)
  # The zip: the files at its root, by name, each of that time and mode.
  # rodheat.exe is a download too, once unpacked: its sum is in SHA256SUMS.
  stage(${work}/zip .)
  file(GLOB programs ${work}/zip/*.exe)
  fixed_modes(${work}/zip ${programs})
  run("the zip" ${PYTHON} ${SOURCE}/packaging/zip.py ${work}/${ZIP} ${work}/zip ${epoch})
  list(APPEND downloads ${ZIP})
  list(APPEND summed ${work}/${ZIP} ${programs})
endif()

if(TARBALL)
  # The tarball: one folder of its name, holding the install of the default
  # prefix, whose manual pages name /usr/local/share/rodheat/ as the tree's do.
  find_program(TAR NAMES gtar tar)
  execute_process(COMMAND ${TAR} --version OUTPUT_VARIABLE said ERROR_QUIET)
  if(NOT said MATCHES "GNU tar")
    message(FATAL_ERROR "rodheat: the tarball needs GNU tar (gtar), not found here")
  endif()
  stage(${work}/tgz /usr/local strip)
  file(RENAME ${work}/tgz/usr/local ${work}/${TARBALL})
  file(GLOB programs ${work}/${TARBALL}/bin/*)
  fixed_modes(${work}/${TARBALL} ${programs})
  run("the tarball" ${TAR} --sort=name --format=gnu --owner=root:0 --group=root:0 --mtime=@${epoch}
                           -C ${work} -cf ${work}/${TARBALL}.tar ${TARBALL})
  run("gzip" gzip -9n ${work}/${TARBALL}.tar) # -n: no name and time of its own
  list(APPEND downloads ${TARBALL}.tar.gz)
  list(APPEND summed ${work}/${TARBALL}.tar.gz)
endif()

if(DEB)
  # The Debian package, staged under its own prefix, /usr, with Debian's own
  # files beside the install: the copyright in its machine-readable form,
  # the changelog and the manual pages compressed as Debian keeps them, the
  # lintian override that says rodheat is static on purpose. Its control
  # fields are the ones of packaging/debian/control and those
  # dpkg-gencontrol computes: the version from the changelog, the
  # architecture, Installed-Size, and Depends from dpkg-shlibdeps.
  set(deb ${work}/deb)
  set(root ${deb}/root)
  stage(${root} /usr strip)
  file(MAKE_DIRECTORY ${deb}/debian ${root}/usr/share/lintian/overrides)
  foreach(file control changelog)
    configure_file(${SOURCE}/packaging/debian/${file} ${deb}/debian/${file} COPYONLY)
  endforeach()
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${deb}/debian/changelog -SVersion
                  OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(NOT version MATCHES "^${VERSION}-[^-]+$")
    message(FATAL_ERROR "rodheat: the newest entry of packaging/debian/changelog is of ${version}, not of "
                        "${VERSION}, the project's version: give the changelog an entry for ${VERSION}")
  endif()
  set(doc ${root}/usr/share/doc/rodheat)
  configure_file(${SOURCE}/packaging/debian/copyright ${doc}/copyright COPYONLY)
  configure_file(${SOURCE}/packaging/debian/changelog ${doc}/changelog.Debian COPYONLY)
  configure_file(${SOURCE}/packaging/debian/lintian-overrides ${root}/usr/share/lintian/overrides/rodheat COPYONLY)
  file(GLOB pages ${root}/usr/share/man/man1/*.1)
  run("gzip" gzip -9n ${doc}/changelog.Debian ${pages})

  file(GLOB programs ${root}/usr/bin/*)
  run("dpkg-shlibdeps" ${CMAKE_COMMAND} -E chdir ${deb} ${DPKG_SHLIBDEPS} -Tdebian/substvars ${programs})
  # Written beside the staged files, so that Installed-Size counts the
  # installed ones alone.
  run("dpkg-gencontrol" ${CMAKE_COMMAND} -E chdir ${deb} ${DPKG_GENCONTROL} -prodheat -Tdebian/substvars
                        -Proot -fdebian/files -Odebian/rodheat.control)
  file(MAKE_DIRECTORY ${root}/DEBIAN)
  file(RENAME ${deb}/debian/rodheat.control ${root}/DEBIAN/control)
  # The sums dpkg --verify checks the installed files by.
  file(GLOB_RECURSE files RELATIVE ${root} ${root}/usr/*)
  list(SORT files)
  set(sums "")
  foreach(file ${files})
    file(MD5 ${root}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
  endforeach()
  file(WRITE ${root}/DEBIAN/md5sums "${sums}")
  fixed_modes(${root} ${programs})
  # dpkg-deb takes each entry's time from the file, no later than
  # SOURCE_DATE_EPOCH: every one is given that time.
  run("touch" find ${root} -exec touch -h -d @${epoch} {} +)
  file(MAKE_DIRECTORY ${deb}/built)
  run("dpkg-deb" ${DPKG_DEB} --root-owner-group -Zgzip -z9 --build ${root} ${deb}/built)
  file(GLOB built RELATIVE ${deb}/built ${deb}/built/*.deb)
  file(RENAME ${deb}/built/${built} ${work}/${built})
  list(APPEND downloads ${built})
  list(APPEND summed ${work}/${built})
elseif(NO_DEB)
  message(STATUS "${NO_DEB}")
endif()

# SHA256SUMS: the sum of each download made here, in the form sha256sum -c
# reads, in the order of the names; nothing of downloads made before.
set(entries)
foreach(file ${summed})
  get_filename_component(name ${file} NAME)
  file(SHA256 ${file} sum)
  list(APPEND entries "${name}  ${sum}")
endforeach()
list(SORT entries)
set(text "")
foreach(entry ${entries})
  string(REGEX REPLACE "^(.*)  (.*)$" "\\2  \\1\n" line "${entry}")
  string(APPEND text "${line}")
endforeach()
file(WRITE ${work}/SHA256SUMS "${text}")
list(APPEND downloads SHA256SUMS)

# Each download readable by everyone, as a download server shows it,
# whatever the umask of whoever packs.
foreach(name ${downloads})
  file(CHMOD ${work}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(RENAME ${work}/${name} ${OUTPUT}/${name})
  message(STATUS "rodheat: ${OUTPUT}/${name}")
endforeach()
