# Cross-compiles tallyup for 64-bit big-endian IBM Z Linux (Debian's s390x).
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(TALLYUP_CROSS_TRIPLE s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
