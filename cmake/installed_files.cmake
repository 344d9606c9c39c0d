# Run by `cmake --install` (the Debian package's build too): writes the files that name installed
# paths for the prefix they are installed under, and installs them. The
# configuration folder is /etc for the prefix /usr and PREFIX/etc otherwise,
# as GNUInstallDirs has it; the units go to systemd's own folder for /usr.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "/usr")
  set(sysconfdir /etc)
else()
  set(sysconfdir "${prefix}/etc")
endif()
set(BINDIR "${prefix}/bin")
set(DOCDIR "${prefix}/share/doc/tallyup")
set(CONFDIR "${sysconfdir}/tallyup")
if(prefix STREQUAL "/usr" AND TALLYUP_SYSTEMD_UNIT_DIR)
  set(UNITDIR "${TALLYUP_SYSTEMD_UNIT_DIR}")
else()
  set(UNITDIR "${prefix}/lib/systemd/system")
endif()
# A folder of this install's own: cpack and cmake --install may run at once.
string(RANDOM LENGTH 16 run)
set(out "${TALLYUP_STAGING}/run-${run}")

macro(write_installed template name)
  configure_file("${TALLYUP_SOURCE_DIR}/${template}" "${out}/${name}" @ONLY)
endmacro()

# Compressed as Debian keeps them: the best compression, no name and no time.
function(gzip_installed name)
  execute_process(COMMAND gzip -9nf "${out}/${name}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${out}/${name}")
  endif()
endfunction()

write_installed(doc/man/tallyup.1.in tallyup.1)
write_installed(doc/man/tallyup-dosbox.1.in tallyup-dosbox.1)
configure_file("${TALLYUP_SOURCE_DIR}/debian/changelog" "${out}/changelog" COPYONLY)
foreach(name tallyup.1 tallyup-dosbox.1 changelog)
  gzip_installed(${name})
endforeach()
write_installed(packaging/systemd/tallyup@.service.in tallyup@.service)
write_installed(packaging/systemd/tallyup@.timer.in tallyup@.timer)
write_installed(packaging/board.conf.in board.conf)
write_installed(packaging/user-and-drive.conf.in user-and-drive.conf)
write_installed(packaging/crontab.in crontab)

file(INSTALL DESTINATION "${prefix}/share/man/man1" TYPE FILE
     FILES "${out}/tallyup.1.gz" "${out}/tallyup-dosbox.1.gz")
file(INSTALL DESTINATION "${UNITDIR}" TYPE FILE
     FILES "${out}/tallyup@.service" "${out}/tallyup@.timer")
file(INSTALL DESTINATION "${DOCDIR}" TYPE FILE
     FILES "${TALLYUP_SOURCE_DIR}/debian/copyright" "${out}/changelog.gz")
file(INSTALL DESTINATION "${DOCDIR}/examples" TYPE FILE
     FILES "${out}/board.conf" "${out}/user-and-drive.conf" "${out}/crontab")

# Stripped as Debian strips: the compiler's name and version go too.
if(CMAKE_INSTALL_DO_STRIP)
  foreach(program tallyup tallyup-dosbox)
    execute_process(COMMAND strip --remove-section=.comment "$ENV{DESTDIR}${BINDIR}/${program}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "strip failed on ${BINDIR}/${program}")
    endif()
  endforeach()
endif()

file(REMOVE_RECURSE "${out}")
