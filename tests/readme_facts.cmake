# What README.md says of a run must be what a fresh run gives, not numbers
# typed in: the verification table that rodheat_verify prints for it, and
# the SHA-256 of its Zapis.txt with either line end.
#   cmake -DRODHEAT=... -DVERIFY=... -DREADME=... -DWORK=... -P readme_facts.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RODHEAT} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rodheat failed: ${status}")
endif()
execute_process(COMMAND ${VERIFY} Zapis.txt WORKING_DIRECTORY ${WORK}
                OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rodheat_verify failed: ${status}")
endif()

file(READ ${README} readme)
string(FIND "${readme}" "<!-- verify: begin -->\n" begin)
string(FIND "${readme}" "<!-- verify: end -->" end)
if(begin EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "README.md has no verification table between its markers")
endif()
math(EXPR begin "${begin} + 23")
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${readme}" ${begin} ${length} shown)
if(NOT shown STREQUAL table)
  message(FATAL_ERROR "The table in README.md is not what rodheat_verify prints; put in:\n${table}")
endif()

# The sums, as the README's check commands give them.
file(READ ${WORK}/Zapis.txt rows)
string(REPLACE "\n" "\r\n" windows_rows "${rows}")
file(WRITE ${WORK}/windows.txt "${windows_rows}")
file(SHA256 ${WORK}/Zapis.txt linux)
file(SHA256 ${WORK}/windows.txt windows)
foreach(check "echo ${linux}  Zapis.txt | sha256sum -c" "echo ${windows}  Zapis.txt | sha256sum -c"
              "(Get-FileHash Zapis.txt).Hash -eq '${windows}'")
  string(FIND "${readme}" "${check}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "README.md does not give the check of a good run's file: ${check}")
  endif()
endforeach()
