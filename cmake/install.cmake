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
  LICENSE debian/changelog packaging/windows/tallyup-task.xml)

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
  # The texts with CR LF line ends, as Windows's editors and cmd.exe expect:
  # the README (the version filled in), the licence, the launcher and the
  # script that registers the task.
  set(zip ${CMAKE_BINARY_DIR}/zip)
  foreach(text packaging/windows/README.txt:README.txt LICENSE:LICENSE.txt
               packaging/windows/tallyup-nightly.cmd:tallyup-nightly.cmd
               packaging/windows/register-task.ps1:register-task.ps1)
    string(REPLACE ":" ";" pair ${text})
    list(GET pair 0 from)
    list(GET pair 1 to)
    configure_file(${from} ${zip}/${to}.lf @ONLY)
    file(READ ${zip}/${to}.lf content)
    string(REPLACE "\n" "\r\n" content "${content}")
    file(WRITE ${zip}/${to} "${content}")
    install(FILES ${zip}/${to} DESTINATION .)
  endforeach()
  # The task in UTF-16 LE with its byte-order mark, as Windows writes task
  # files and reads them most reliably.
  file(READ packaging/windows/tallyup-task.xml content)
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE ${zip}/tallyup-task.xml.utf8 "${content}")
  execute_process(COMMAND sh -c "printf '\\377\\376' && iconv -f UTF-8 -t UTF-16LE \"$1\"" sh
                          ${zip}/tallyup-task.xml.utf8
                  OUTPUT_FILE ${zip}/tallyup-task.xml RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "iconv could not write the task in UTF-16")
  endif()
  install(FILES ${zip}/tallyup-task.xml DESTINATION .)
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
