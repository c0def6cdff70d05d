# Runs the program RODHEAT once in an empty folder WORK, which then holds
# its Zapis.txt.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${RODHEAT} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "rodheat failed: ${status}")
endif()
