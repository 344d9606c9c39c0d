# Shared by the Linux cross toolchain files: the Debian cross compiler for
# TALLYUP_CROSS_TRIPLE, with the target's headers and libraries from its
# folder under /usr. Only the program is built this way; its tests run on the
# build host and start the program through qemu-user where the host cannot run
# it (tools/run_tests.sh).
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${TALLYUP_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TALLYUP_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${TALLYUP_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
