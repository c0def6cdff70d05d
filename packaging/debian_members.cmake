# Run by CPack once it has packed, before the sums are taken. The three
# members of a Debian package's ar archive (debian-binary, control.tar.gz and
# data.tar.gz) carry the modes of the files CPack made them from, which the
# builder's umask decided: each gets 0644, written into its header in place.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(DD dd REQUIRED)
  set(mode ${CPACK_TOPLEVEL_DIRECTORY}/member_mode)
  file(WRITE ${mode} "100644  ")
  foreach(deb ${CPACK_PACKAGE_FILES})
    file(SIZE ${deb} size)
    set(at 8) # past "!<arch>\n"
    while(at LESS size)
      # A header is 60 bytes: name 16, time 12, owner 6, group 6, mode 8,
      # size 10 and "`\n"; the member follows, padded to an even length.
      file(READ ${deb} header OFFSET ${at} LIMIT 60)
      string(SUBSTRING "${header}" 48 10 length)
      string(STRIP "${length}" length)
      math(EXPR field "${at} + 40")
      execute_process(COMMAND ${DD} of=${deb} bs=1 seek=${field} conv=notrunc status=none
                      INPUT_FILE ${mode} COMMAND_ERROR_IS_FATAL ANY)
      math(EXPR at "${at} + 60 + ${length} + ${length} % 2")
    endwhile()
  endforeach()
endif()
