# The web tests, included by tests/CMakeLists.txt under Emscripten (the web
# preset), each a script for Node's own test runner:
#
#   wasm_under_node (web, platform)  the programs for Node, run as commands
#   web_toolchain (web)              cmake/emscripten.cmake finding Emscripten
#                                    and the Node modules em++ needs
#   page_* (web)                     the page, served from 127.0.0.1 to
#                                    Chromium, headless, driven by
#                                    playwright-core
#
# The page's tests need Chromium and playwright-core, which
# tests/web/install_driver puts in a cache folder outside the tree (npm).
rodheat_nothing_missing_yet()
find_program(RODHEAT_NODE NAMES node nodejs)
if(NOT RODHEAT_NODE)
  rodheat_missing("Node.js" nodejs nodejs)
endif()
find_program(RODHEAT_PYTHON NAMES python3 python) # for tests/approve
if(NOT RODHEAT_PYTHON)
  rodheat_missing("Python 3 (tests/approve)" python3 python3)
endif()
find_program(RODHEAT_PRLIMIT prlimit)
if(NOT RODHEAT_PRLIMIT)
  rodheat_missing("prlimit (a full file mid-run)" util-linux util-linux)
endif()
set(rodheat_node_missing "${rodheat_missing_what}")

find_program(RODHEAT_CHROMIUM NAMES chromium chromium-browser google-chrome-stable google-chrome
             DOC "The Chromium the page's tests run")
if(NOT RODHEAT_CHROMIUM)
  rodheat_missing("Chromium" chromium chromium)
endif()
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(rodheat_cache "$ENV{XDG_CACHE_HOME}")
else()
  set(rodheat_cache "$ENV{HOME}/.cache")
endif()
set(RODHEAT_BROWSER_DRIVER "${rodheat_cache}/rodheat/playwright/node_modules/playwright-core" CACHE PATH
    "playwright-core's folder, where tests/web/install_driver puts it")
set(rodheat_driver "playwright-core in ${RODHEAT_BROWSER_DRIVER} (tests/web/install_driver installs it, with npm)")
if(NOT EXISTS "${RODHEAT_BROWSER_DRIVER}/package.json")
  if(rodheat_missing_what OR NOT rodheat_tests STREQUAL "ON")
    rodheat_missing("${rodheat_driver}" "" "")
  else() # no Debian package to name
    unset(RODHEAT_TESTS CACHE)
    message(FATAL_ERROR "rodheat: RODHEAT_TESTS needs ${rodheat_driver}, not found there. Install it and "
                        "configure again, or configure with -DRODHEAT_TESTS=AUTO to build without the page's tests.")
  endif()
endif()

if(rodheat_missing_what AND rodheat_tests STREQUAL "ON")
  rodheat_stop_for_what_is_missing(RODHEAT_TESTS "-DRODHEAT_TESTS=AUTO to build without the tests that need them")
elseif(rodheat_missing_what)
  list(JOIN rodheat_missing_what ", " what)
  message(STATUS "rodheat: building the web tests without the parts that need ${what}")
endif()

set(rodheat_web_places NODE=${RODHEAT_NODE} PYTHON=${RODHEAT_PYTHON}
                       APPROVE=${CMAKE_CURRENT_SOURCE_DIR}/approve
                       APPROVED_DIR=${CMAKE_CURRENT_SOURCE_DIR}/approved SOURCE_DIR=${PROJECT_SOURCE_DIR}
                       PRLIMIT=${RODHEAT_PRLIMIT} RODHEAT_JS=$<TARGET_FILE:rodheat>
                       RODHEAT_VERIFY_JS=$<TARGET_FILE:rodheat_verify>)
if(NOT rodheat_node_missing)
  set(rodheat_have_tests ON)
  add_test(NAME wasm_under_node COMMAND ${RODHEAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/node_programs.mjs)
  set_tests_properties(wasm_under_node PROPERTIES LABELS "web;platform" FIXTURES_REQUIRED built
                       ENVIRONMENT "${rodheat_web_places}")
  add_test(NAME web_toolchain
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/toolchain.sh ${PROJECT_SOURCE_DIR} ${CMAKE_COMMAND} ${RODHEAT_NODE})
  set_tests_properties(web_toolchain PROPERTIES LABELS web)
  if(NOT rodheat_missing_what)
    foreach(test opens file pictures checker)
      add_test(NAME page_${test} COMMAND ${RODHEAT_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/page_${test}.mjs)
      set_tests_properties(page_${test} PROPERTIES LABELS web FIXTURES_REQUIRED built TIMEOUT 300
                           ENVIRONMENT "${rodheat_web_places};SITE=${CMAKE_BINARY_DIR}/site;CHROMIUM=${RODHEAT_CHROMIUM};BROWSER_DRIVER=${RODHEAT_BROWSER_DRIVER}")
    endforeach()
  endif()
endif()
