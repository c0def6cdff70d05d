# Cross build for 32-bit Windows with the mingw-w64 toolchain (posix threads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

# Without the toolchain, one line saying which package holds it, rather
# than CMake's own "compiler not found".
find_program(RODHEAT_MINGW_CXX i686-w64-mingw32-g++-posix)
if(NOT RODHEAT_MINGW_CXX)
  message(FATAL_ERROR "rodheat: the Windows build needs mingw-w64's i686-w64-mingw32-g++-posix, not found here. "
                      "Install it (Debian and Ubuntu: sudo apt-get install mingw-w64) and configure again.")
endif()

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
