# The web preset's toolchain: Emscripten's own CMake toolchain file, from
# wherever Emscripten is installed, and the Node modules its compiler needs.
#
# Emscripten's folder is EMSCRIPTEN_ROOT in the environment, or EMSCRIPTEN,
# or else what its `em-config EMSCRIPTEN_ROOT` says (Debian's emscripten
# package: /usr/share/emscripten).
#
# em++ runs parts of itself with Node, which must find the module acorn.
# Debian keeps its Node modules in /usr/share/nodejs, where Debian's own
# Node looks and a Node installed from elsewhere does not: for such a Node,
# every em++ of the build is given NODE_PATH naming that folder.

if(NOT RODHEAT_EMSCRIPTEN_ROOT)
  if(DEFINED ENV{EMSCRIPTEN_ROOT})
    set(RODHEAT_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN_ROOT}")
  elseif(DEFINED ENV{EMSCRIPTEN})
    set(RODHEAT_EMSCRIPTEN_ROOT "$ENV{EMSCRIPTEN}")
  else()
    find_program(RODHEAT_EM_CONFIG em-config)
    if(NOT RODHEAT_EM_CONFIG)
      message(FATAL_ERROR "rodheat: the web build needs Emscripten, not found here (no em-config on the PATH, "
                          "no EMSCRIPTEN_ROOT in the environment). Install it (Debian and Ubuntu: "
                          "sudo apt-get install emscripten) or set EMSCRIPTEN_ROOT to its folder.")
    endif()
    execute_process(COMMAND ${RODHEAT_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE RODHEAT_EMSCRIPTEN_ROOT
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(RODHEAT_EMSCRIPTEN_ROOT "${RODHEAT_EMSCRIPTEN_ROOT}" CACHE PATH "Emscripten's folder")
endif()
set(rodheat_emscripten_toolchain "${RODHEAT_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")
if(NOT EXISTS "${rodheat_emscripten_toolchain}")
  message(FATAL_ERROR "rodheat: ${RODHEAT_EMSCRIPTEN_ROOT} is not Emscripten's folder: it has no "
                      "cmake/Modules/Platform/Emscripten.cmake")
endif()

# The Node that em++ runs (its configuration's NODE_JS, or else the first on
# the PATH) finds acorn as em++'s own scripts ask for it, from Emscripten's
# tools/ folder; else Debian's folder of Node modules is named.
if(NOT DEFINED RODHEAT_NODE_PATH)
  set(rodheat_node_path "")
  set(rodheat_em_node "")
  find_program(RODHEAT_EM_CONFIG em-config HINTS "${RODHEAT_EMSCRIPTEN_ROOT}")
  if(RODHEAT_EM_CONFIG)
    execute_process(COMMAND ${RODHEAT_EM_CONFIG} NODE_JS OUTPUT_VARIABLE rodheat_em_node ERROR_QUIET)
    string(REGEX MATCH "[^][' \",\n]+" rodheat_em_node "${rodheat_em_node}") # it prints ['/usr/bin/node']
  endif()
  if(NOT EXISTS "${rodheat_em_node}")
    find_program(rodheat_em_node NAMES node nodejs NO_CACHE)
  endif()
  if(rodheat_em_node)
    execute_process(COMMAND ${rodheat_em_node} -e "require.resolve('acorn')"
                    WORKING_DIRECTORY "${RODHEAT_EMSCRIPTEN_ROOT}/tools"
                    RESULT_VARIABLE rodheat_no_acorn OUTPUT_QUIET ERROR_QUIET)
    if(rodheat_no_acorn)
      find_path(rodheat_node_modules acorn/package.json PATHS /usr/share/nodejs /usr/lib/nodejs
                NO_DEFAULT_PATH NO_CACHE)
      if(NOT rodheat_node_modules)
        message(FATAL_ERROR "rodheat: em++ needs the Node module acorn, which ${rodheat_em_node} does not find. "
                            "Install it (Debian and Ubuntu: sudo apt-get install node-acorn) or set NODE_PATH "
                            "to the folder that holds it.")
      endif()
      set(rodheat_node_path "${rodheat_node_modules}")
      if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
        string(APPEND rodheat_node_path ":$ENV{NODE_PATH}")
      endif()
    endif()
  endif()
  set(RODHEAT_NODE_PATH "${rodheat_node_path}" CACHE STRING "NODE_PATH for em++, empty where its Node needs none")
endif()
if(RODHEAT_NODE_PATH)
  # For the configure's own test builds, and for every em++ of the build.
  set(ENV{NODE_PATH} "${RODHEAT_NODE_PATH}")
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${RODHEAT_NODE_PATH})
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${RODHEAT_NODE_PATH})
endif()

# The configure's test builds read this file again, in projects of their own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RODHEAT_EMSCRIPTEN_ROOT RODHEAT_NODE_PATH)

include("${rodheat_emscripten_toolchain}")
