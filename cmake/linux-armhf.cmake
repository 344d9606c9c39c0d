# Cross-compiles tallyup for 32-bit ARM Linux with hardware floating point
# (Debian's armhf, the ABI of Raspberry Pi OS's 32-bit releases).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(TALLYUP_CROSS_TRIPLE arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
