# Hardening of every build of the programs, and builds that do not depend on
# where they ran: the same commit gives the same bytes in any folder.
#
# The Debian package's build adds the distribution's own flags (dpkg-buildflags,
# through debhelper) in front of these.
#
# The stack protector and source fortification catch overflows at run time;
# position-independent executables and an immediate, read-only relocation
# table (relro, now) make the ELF programs harder to redirect. The Windows
# linker makes PE programs relocatable with a non-executable data area by
# default.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong)
# At the link too: the mingw compiler then links its checks' library (the
# fortified functions and the stack check live there on Windows).
add_link_options(-fstack-protector-strong)
# Fortification needs the optimiser; a compiler that sets its own level by
# default is given this one.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
if(NOT WIN32)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  # A stack grown past its guard page in one step faults rather than landing
  # in other memory; indirect jumps and returns land only where the code
  # marks them (x86's control-flow enforcement), where the compiler offers it.
  include(CheckCXXCompilerFlag)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TALLYUP_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      add_compile_options(${flag})
    endif()
  endforeach()
endif()

# No build folder in the programs: paths in debug information and in
# __FILE__ are written relative to the source and build folders (at the
# link too, where link-time optimisation compiles again).
set(TALLYUP_PREFIX_MAPS -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=
    -ffile-prefix-map=${CMAKE_BINARY_DIR}=.)
add_compile_options(${TALLYUP_PREFIX_MAPS})
add_link_options(${TALLYUP_PREFIX_MAPS})
