# Installed as a Unix tool: the two programs, a manual page each, and examples
# of a nightly run. Only these are installed; the tests and helper programs
# are not. `cpack -G DEB` packages the same files.
include(GNUInstallDirs)

install(TARGETS tallyup tallyup-dosbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES doc/man/tallyup.1 doc/man/tallyup-dosbox.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES doc/examples/tallyup-nightly.service doc/examples/tallyup-nightly.timer
              doc/examples/crontab
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tallyup)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "tallyup maintainers <tallyup@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "statistics bulletins for a DOS bulletin-board package")
set(CPACK_PACKAGE_DESCRIPTION
    "tallyup reads the file-area and user databases of a DOS bulletin-board package and writes
its statistics bulletins (ANSI, plain text and a screen script). tallyup-dosbox runs the
screen script's compile step in a headless DOSBox.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS dosbox)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
