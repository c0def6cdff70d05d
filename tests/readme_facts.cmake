# The verification table in README.md must be what rodheat_verify prints for
# a fresh run of the program, not numbers typed in.
#   cmake -DRODHEAT=... -DVERIFY=... -DREADME=... -DWORK=... -P readme_table.cmake
include(${CMAKE_CURRENT_LIST_DIR}/fresh_run.cmake)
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
