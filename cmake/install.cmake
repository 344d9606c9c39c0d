# What is installed, and the packages made of it.
#
# Linux: the two programs, a manual page each, the systemd template units, and
# in the documentation folder the copyright file (debian/copyright, with the
# licence), the changelog (debian/changelog) and examples of a board's settings
# and of a crontab line. The Debian package (debian/, dpkg-buildpackage) is
# made of these same install rules. Files that name installed paths are
# written when they are installed, for the prefix they are installed under
# (`cmake --install --prefix`, or /usr in the package).
#
# Windows: `cpack -G ZIP` in the Windows build gives a zip of tallyup.exe and
# tallyup-dosbox.exe, a README and the licence as text, the nightly launcher
# and its Task Scheduler task with the script that registers it.
#
# Two packages of one commit are byte-identical: file times are the last
# commit's (SOURCE_DATE_EPOCH), compressed files carry no name or time.

# The last commit's time, unless the caller gives one; without git history,
# the time of the changelog's latest entry (as Debian's tools take it).
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(TALLYUP_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE TALLYUP_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(NOT git_status EQUAL 0 OR TALLYUP_SOURCE_DATE_EPOCH STREQUAL "")
    file(STRINGS debian/changelog signature REGEX "^ -- " LIMIT_COUNT 1)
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
  README.md LICENSE debian/changelog packaging/windows/tallyup-task.xml)

# The changelog (debian/changelog, the project's one changelog) begins with
# this version, as the Debian package's first revision of it or a later one.
file(STRINGS debian/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^tallyup \\(${PROJECT_VERSION}-[0-9]+\\) ")
  message(FATAL_ERROR "debian/changelog does not begin with version ${PROJECT_VERSION}-N")
endif()

set(CPACK_PACKAGE_NAME tallyup)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The tallyup developers")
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
# systemd's own folder for units, for the prefix /usr: its pkg-config file
# names it (/lib/systemd/system on releases before the move to /usr, where
# debhelper looks for them). Other prefixes take PREFIX/lib/systemd/system.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_get_variable(TALLYUP_SYSTEMD_UNIT_DIR systemd systemdsystemunitdir)
endif()
install(TARGETS tallyup tallyup-dosbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The files that name installed paths, written when they are installed.
install(CODE "
  set(TALLYUP_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(TALLYUP_STAGING \"${CMAKE_BINARY_DIR}/installed\")
  set(PACKAGE_VERSION \"${PROJECT_VERSION}\")
  set(RELEASE_DATE \"${TALLYUP_RELEASE_DATE}\")
  set(TALLYUP_SOURCE_DATE_EPOCH \"${TALLYUP_SOURCE_DATE_EPOCH}\")
  set(TALLYUP_SYSTEMD_UNIT_DIR \"${TALLYUP_SYSTEMD_UNIT_DIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/installed_files.cmake\")
")
