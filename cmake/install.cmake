# What is installed, and the packages made of it.
#
# Linux: the two programs, a manual page each, the systemd template units, and
# in the documentation folder the copyright file (with the licence), the
# changelog and examples of a board's settings and of a crontab line; `cpack -G DEB` packages the same
# files. Files that name installed paths are written when they are installed,
# for the prefix they are installed under (`cmake --install --prefix`, or /usr
# in the package).
#
# Windows: `cpack -G ZIP` in the Windows build gives a zip of tallyup.exe and
# tallyup-dosbox.exe, the README and the licence as text, and a Task
# Scheduler example.
#
# Two packages of one commit are byte-identical: file times are the last
# commit's (SOURCE_DATE_EPOCH), compressed files carry no name or time.

set(TALLYUP_MAINTAINER "The tallyup developers <tallyup@example.org>"
    CACHE STRING "The package's maintainer: a name and a mail address")

# The last commit's time, unless the caller gives one; without git history,
# the time of the changelog's latest entry (as Debian's tools take it).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TALLYUP_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE TALLYUP_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(NOT git_status EQUAL 0 OR TALLYUP_SOURCE_DATE_EPOCH STREQUAL "")
    file(STRINGS packaging/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${signature}")
    execute_process(COMMAND date -u -d "${changelog_date}" +%s
                    OUTPUT_VARIABLE TALLYUP_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE date_status)
    if(NOT date_status EQUAL 0)
      message(FATAL_ERROR "No time to date the packages: set SOURCE_DATE_EPOCH")
    endif()
  endif()
endif()
set(ENV{SOURCE_DATE_EPOCH} ${TALLYUP_SOURCE_DATE_EPOCH})
string(TIMESTAMP TALLYUP_RELEASE_DATE "%Y-%m-%d" UTC)

# What is read here at configure time is read again when it changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  README.md LICENSE packaging/changelog packaging/copyright.in packaging/windows/tallyup-task.xml)

# The changelog's latest entry is this version.
file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^tallyup \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()

set(CPACK_PACKAGE_NAME tallyup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The tallyup developers")
set(CPACK_PACKAGE_CONTACT "${TALLYUP_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
# CPack reads the time for the archives' members from its own environment.
set(TALLYUP_CPACK_CONFIG ${CMAKE_BINARY_DIR}/cpack_project_config.cmake)
file(WRITE ${TALLYUP_CPACK_CONFIG}
     "set(ENV{SOURCE_DATE_EPOCH} ${TALLYUP_SOURCE_DATE_EPOCH})\n")
set(CPACK_PROJECT_CONFIG_FILE ${TALLYUP_CPACK_CONFIG})
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # The README, the licence and the task with CR LF line ends, as Windows's
  # editors expect text.
  foreach(text README.md:README.txt LICENSE:LICENSE.txt
               packaging/windows/tallyup-task.xml:tallyup-task.xml)
    string(REPLACE ":" ";" pair ${text})
    list(GET pair 0 from)
    list(GET pair 1 to)
    file(READ ${from} content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${CMAKE_BINARY_DIR}/zip/${to} "${content}")
    install(FILES ${CMAKE_BINARY_DIR}/zip/${to} DESTINATION .)
  endforeach()
  install(TARGETS tallyup tallyup-dosbox RUNTIME DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tallyup-${PROJECT_VERSION}-windows-x86_64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS tallyup tallyup-dosbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The copyright file in the machine-readable Debian format: the licence's
# text from LICENSE, below its title and copyright lines.
file(STRINGS LICENSE licence_lines)
list(SUBLIST licence_lines 4 -1 licence_lines)
set(licence_text "")
foreach(line IN LISTS licence_lines)
  if(line STREQUAL "")
    string(APPEND licence_text " .\n")
  else()
    string(APPEND licence_text " ${line}\n")
  endif()
endforeach()
set(MAINTAINER "${TALLYUP_MAINTAINER}")
set(SPDX_LICENSE ${TALLYUP_SPDX_LICENSE})
configure_file(packaging/copyright.in ${CMAKE_BINARY_DIR}/installed/copyright @ONLY)
file(APPEND ${CMAKE_BINARY_DIR}/installed/copyright "${licence_text}")

# The files that name installed paths, written when they are installed.
install(CODE "
  set(TALLYUP_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(TALLYUP_STAGING \"${CMAKE_BINARY_DIR}/installed\")
  set(PACKAGE_VERSION \"${PROJECT_VERSION}\")
  set(RELEASE_DATE \"${TALLYUP_RELEASE_DATE}\")
  set(TALLYUP_SOURCE_DATE_EPOCH \"${TALLYUP_SOURCE_DATE_EPOCH}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/installed_files.cmake\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Below the summary (the project's description); lines within 80 columns.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tallyup reads the file-area and user databases of a DOS bulletin-board
package and writes its statistics bulletins: an ANSI screen, a plain text
screen and a graphics screen script. tallyup-dosbox runs the script's
compile step in a headless DOSBox. Systemd template units run it nightly,
one instance per board.")
include(CPack)
