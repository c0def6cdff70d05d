# What the README and the docs say of a run must be what the approved
# profile file gives, not numbers typed in: the verification table that
# rodheat_verify prints for it, wherever it stands between its markers, and
# the SHA-256 sums of the file with either line end, in the README and in
# the Windows download's README.txt.
#   cmake -DVERIFY=... -DAPPROVED=... -DSOURCE=... -DWORK=... -P readme_facts.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
configure_file(${APPROVED}/Zapis.txt ${WORK}/Zapis.txt COPYONLY)
execute_process(COMMAND ${VERIFY} Zapis.txt WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rodheat_verify refuses the approved file: ${status}")
endif()

set(found "")
file(GLOB documents ${SOURCE}/README.md ${SOURCE}/docs/*.md)
foreach(document ${documents})
  file(READ ${document} text)
  string(FIND "${text}" "<!-- verify: begin -->\n" begin)
  string(FIND "${text}" "<!-- verify: end -->" end)
  if(begin EQUAL -1 AND end EQUAL -1)
    continue()
  endif()
  if(begin EQUAL -1 OR end LESS begin)
    message(FATAL_ERROR "${document}: the verification table's markers are not a begin and an end")
  endif()
  math(EXPR begin "${begin} + 23")
  math(EXPR length "${end} - ${begin}")
  string(SUBSTRING "${text}" ${begin} ${length} shown)
  if(NOT shown STREQUAL table)
    message(FATAL_ERROR "The table in ${document} is not what rodheat_verify prints; put in:\n${table}")
  endif()
  list(APPEND found ${document})
endforeach()
list(LENGTH found tables)
if(NOT tables EQUAL 1)
  message(FATAL_ERROR "One document should hold the verification table; these do: '${found}'")
endif()

# The sums, as each document's check commands give them.
file(READ ${WORK}/Zapis.txt rows)
string(REPLACE "\n" "\r\n" windows_rows "${rows}")
file(WRITE ${WORK}/windows.txt "${windows_rows}")
file(SHA256 ${WORK}/Zapis.txt linux)
file(SHA256 ${WORK}/windows.txt windows)
file(READ ${SOURCE}/README.md readme)
foreach(check "echo ${linux}  Zapis.txt | sha256sum -c" "echo ${windows}  Zapis.txt | sha256sum -c"
              "(Get-FileHash Zapis.txt).Hash -eq '${windows}'")
  string(FIND "${readme}" "${check}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not give the check of a good run's file: ${check}")
  endif()
endforeach()
