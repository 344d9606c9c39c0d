# Cross-compiles tallyup.exe for 64-bit Windows with the Debian mingw-w64
# compiler (its posix thread model), linked statically so that the program
# needs no DLL beyond the system's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALLYUP_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALLYUP_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALLYUP_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TALLYUP_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALLYUP_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
