# Cross-compiles tallyup for 32-bit x86 Linux (Debian's i386 architecture).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALLYUP_CROSS_TRIPLE i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
