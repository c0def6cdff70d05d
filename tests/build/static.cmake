# The program is static where the toolchain can link a static program, and
# linked dynamically where it cannot: whether it can is asked of the
# compiler afresh here, with a program of the test's own.
#   cmake -DPROGRAM=... -DCXX=... -DREADELF=... -DSTATIC=ON|OFF -DWORK=... -P static.cmake
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/probe.cpp "#include <fstream>\nint main() { std::ofstream f; return 0; }\n")
execute_process(COMMAND ${CXX} -static ${WORK}/probe.cpp -o ${WORK}/probe
                RESULT_VARIABLE cannot OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${READELF} --program-headers ${PROGRAM} OUTPUT_VARIABLE headers
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "readelf cannot read ${PROGRAM}")
endif()
# A program linked dynamically names its loader in an INTERP header.
string(REGEX MATCH "\n *INTERP " interpreter "${headers}")
if(STATIC AND cannot EQUAL 0 AND interpreter)
  message(FATAL_ERROR "${PROGRAM} is linked dynamically, though this toolchain links static programs")
elseif((NOT STATIC OR NOT cannot EQUAL 0) AND NOT interpreter)
  message(FATAL_ERROR "${PROGRAM} is static, though it was to be linked dynamically")
endif()
if(interpreter)
  message(STATUS "${PROGRAM}: linked dynamically, as it was to be")
else()
  message(STATUS "${PROGRAM}: static")
endif()
