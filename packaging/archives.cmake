# Run by CPack once it has packed, before the sums are taken: the archives
# made again from the staged files, so that nothing of the builder's machine
# is in them. CPack puts the entries of a tarball and a zip in the order the
# file system lists them, which differs from one file system to another,
# gives them the builder's user and group, and counts the folders' own sizes
# on disk into a Debian package's Installed-Size. Here the entries are in the
# order of their names and root's, every time is SOURCE_DATE_EPOCH, and the
# Installed-Size is counted as dpkg counts it. GNU tar makes the tarball and
# the Debian package's control archive; without it (not on Linux), CPack's
# tarball stays as it is.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
set(work ${CPACK_TOPLEVEL_DIRECTORY}/archives)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

find_program(RODHEAT_TAR NAMES gtar tar)
set(gnu_tar "")
if(RODHEAT_TAR)
  execute_process(COMMAND ${RODHEAT_TAR} --version OUTPUT_VARIABLE said ERROR_QUIET)
  if(said MATCHES "GNU tar")
    set(gnu_tar ${RODHEAT_TAR} --sort=name --owner=root:0 --group=root:0 --format=gnu)
    if(NOT epoch STREQUAL "")
      list(APPEND gnu_tar --mtime=@${epoch})
    endif()
  endif()
endif()
find_program(GZIP gzip)

# tar_gz(ARCHIVE FOLDER ENTRY...): ARCHIVE made anew from the ENTRYs of FOLDER.
function(tar_gz archive folder)
  execute_process(COMMAND ${gnu_tar} -C ${folder} -cf - ${ARGN}
                  COMMAND ${GZIP} -9n
                  OUTPUT_FILE ${archive} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

if(CPACK_GENERATOR STREQUAL "TGZ" AND gnu_tar AND GZIP)
  foreach(archive ${CPACK_PACKAGE_FILES})
    tar_gz(${archive} ${CPACK_TOPLEVEL_DIRECTORY} ${CPACK_PACKAGE_FILE_NAME})
  endforeach()

elseif(CPACK_GENERATOR STREQUAL "ZIP")
  # The zip holds the files alone, in no folder: one list of them, by name.
  file(GLOB names RELATIVE ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
  list(SORT names)
  list(JOIN names "\n" text)
  file(WRITE ${work}/names "${text}\n")
  # CMake gives every entry SOURCE_DATE_EPOCH for each of its times
  # (--mtime would set the time of change alone, and leave the others).
  foreach(archive ${CPACK_PACKAGE_FILES})
    file(REMOVE ${archive})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${archive} --format=zip --files-from=${work}/names
                    WORKING_DIRECTORY ${CPACK_TEMPORARY_INSTALL_DIRECTORY} COMMAND_ERROR_IS_FATAL ANY)
    # Each entry's Unix extra field, "ux" 0x7875 of 11 bytes (version 1, a
    # 4-byte owner, a 4-byte group), holds the builder's ids: root's, 0, in
    # their place.
    find_program(DD dd)
    if(DD)
      file(READ ${archive} hex HEX)
      set(from 0)
      while(TRUE)
        string(SUBSTRING "${hex}" ${from} -1 rest)
        string(FIND "${rest}" "75780b000104" at)
        if(at EQUAL -1)
          break()
        endif()
        math(EXPR at "${from} + ${at}")
        math(EXPR from "${at} + 1")
        math(EXPR odd "${at} % 2")
        if(NOT odd)
          foreach(field 6 11)
            math(EXPR byte "${at} / 2 + ${field}")
            execute_process(COMMAND ${DD} if=/dev/zero of=${archive} bs=1 seek=${byte} count=4 conv=notrunc
                                    status=none COMMAND_ERROR_IS_FATAL ANY)
          endforeach()
        endif()
      endwhile()
    endif()
  endforeach()

elseif(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT gnu_tar OR NOT GZIP)
    message(FATAL_ERROR "rodheat: the Debian package needs GNU tar and gzip")
  endif()
  # Installed-Size as dpkg counts it: a KiB for each folder and link, and
  # each file's size in KiB, rounded up. What is installed lies in the
  # folders of the staging folder; CPack's own files lie beside them.
  set(kib 0)
  set(entries)
  file(GLOB tops LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
  foreach(top ${tops})
    if(IS_DIRECTORY ${top} AND NOT IS_SYMLINK ${top})
      file(GLOB_RECURSE below LIST_DIRECTORIES true ${top}/*)
      list(APPEND entries ${top} ${below})
    endif()
  endforeach()
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry} OR IS_SYMLINK ${entry})
      math(EXPR kib "${kib} + 1")
    else()
      file(SIZE ${entry} size)
      math(EXPR kib "${kib} + (${size} + 1023) / 1024")
    endif()
  endforeach()

  foreach(deb ${CPACK_PACKAGE_FILES})
    # The members of its ar archive, each taken out whole. A header is 60
    # bytes: name 16, time 12, owner 6, group 6, mode 8, size 10 and "`\n";
    # the member follows, padded to an even length.
    file(SIZE ${deb} size)
    set(members)
    set(at 8) # past "!<arch>\n"
    while(at LESS size)
      file(READ ${deb} header OFFSET ${at} LIMIT 60)
      string(SUBSTRING "${header}" 0 16 name)
      string(REGEX REPLACE "[/ ]+$" "" name "${name}")
      string(SUBSTRING "${header}" 48 10 length)
      string(STRIP "${length}" length)
      math(EXPR from "${at} + 61") # tail counts from 1
      # tail gets SIGPIPE once head has taken its bytes: head's status counts.
      execute_process(COMMAND tail -c +${from} ${deb} COMMAND head -c ${length}
                      OUTPUT_FILE ${work}/${name} COMMAND_ERROR_IS_FATAL LAST)
      list(APPEND members ${name})
      math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
    endwhile()
    if(NOT members STREQUAL "debian-binary;control.tar.gz;data.tar.gz")
      message(FATAL_ERROR "rodheat: ${deb} holds ${members}, not debian-binary, control.tar.gz and data.tar.gz")
    endif()

    # The control archive again, with that Installed-Size.
    file(MAKE_DIRECTORY ${work}/control)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${work}/control.tar.gz
                    WORKING_DIRECTORY ${work}/control COMMAND_ERROR_IS_FATAL ANY)
    file(READ ${work}/control/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
    file(WRITE ${work}/control/control "${control}")
    file(GLOB control_files RELATIVE ${work}/control ${work}/control/*)
    list(TRANSFORM control_files PREPEND ./)
    file(CHMOD_RECURSE ${work}/control FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    tar_gz(${work}/control.tar.gz ${work}/control ${control_files})

    # The ar archive again: every member 0644 and root's, of the commit's
    # time (CPack gives them the modes the builder's umask made).
    if(epoch STREQUAL "")
      set(epoch 0)
    endif()
    set(parts ${work}/magic)
    file(WRITE ${work}/magic "!<arch>\n")
    foreach(name ${members})
      file(SIZE ${work}/${name} length)
      string(REPEAT " " 16 blanks)
      set(header "${name}${blanks}")
      string(SUBSTRING "${header}" 0 16 header)
      foreach(field "${epoch}:12" "0:6" "0:6" "100644:8" "${length}:10")
        string(REGEX MATCH "^(.*):([0-9]+)$" ignored "${field}")
        set(value "${CMAKE_MATCH_1}${blanks}")
        string(SUBSTRING "${value}" 0 ${CMAKE_MATCH_2} value)
        string(APPEND header "${value}")
      endforeach()
      file(WRITE ${work}/${name}.header "${header}`\n")
      list(APPEND parts ${work}/${name}.header ${work}/${name})
      math(EXPR odd "${length} % 2")
      if(odd)
        file(WRITE ${work}/${name}.pad "\n")
        list(APPEND parts ${work}/${name}.pad)
      endif()
    endforeach()
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${parts} OUTPUT_FILE ${deb} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
endif()
