# Installing the Linux program, and its Debian package.
#
# Included from the top-level CMakeLists.txt once the targets quarnevix and
# quarnevix_pages exist. `cmake --install` installs under CMAKE_INSTALL_PREFIX
# (/usr/local unless told otherwise); the package installs under /usr:
#
#   cpack --config <build>/CPackConfig.cmake -G DEB -B <folder>
#
# writes <folder>/quarnevix_<version>_<architecture>.deb.
include(GNUInstallDirs)

# The manual page goes in compressed with gzip -9n: no name and no time in
# its header, so the same page gives the same bytes, as Debian asks.
set(MAN_PAGE ${CMAKE_SOURCE_DIR}/docs/quarnevix.1)
set(MAN_PAGE_GZ ${CMAKE_BINARY_DIR}/quarnevix.1.gz)
add_custom_command(
    OUTPUT ${MAN_PAGE_GZ}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${MAN_PAGE} ${MAN_PAGE_GZ}
    DEPENDS ${MAN_PAGE}
    COMMENT "Compressing the manual page"
    VERBATIM)
add_custom_target(quarnevix_manpage ALL DEPENDS ${MAN_PAGE_GZ})

# No licence has been chosen yet: the copyright file says so rather than
# naming one.
set(COPYRIGHT_FILE ${CMAKE_BINARY_DIR}/copyright)
file(CONFIGURE OUTPUT ${COPYRIGHT_FILE} CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quarnevix

Files: *
Copyright: 2026 The Quarnevix developers
License: other
 All rights reserved. This package may be installed and used as it is; no
 licence to modify or redistribute Quarnevix is granted.
")

# Files and folders the package holds are root's and readable by all,
# whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quarnevix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/res/quarnevix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/res/quarnevix.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
# Help looks for its pages in ../share/quarnevix/help/ from the program's
# folder; the pages are those quarnevix_pages copies beside the built program.
install(FILES ${HELP_PAGES} ${CMAKE_SOURCE_DIR}/docs/screenshot.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnevix/help)
install(FILES ${MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Debian's place is share/doc/<package>, in lower case unlike the project's name.
install(FILES ${COPYRIGHT_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnevix)

# The Debian package. Its dependencies are the Qt 6 libraries the program is
# linked with: they bring the C and C++ runtimes, and libqt6gui6 holds the X11
# platform plugin the window needs. The program is built against Qt 6.4
# (it carries Qt's 6.4 version tag), hence the least version.
set(QUARNEVIX_DEB_MAINTAINER "Quarnevix developers <quarnevix@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(QUARNEVIX_DEB_DEPENDS
    "libqt6core6 (>= 6.4.0)"
    "libqt6dbus6 (>= 6.4.0)"
    "libqt6gui6 (>= 6.4.0)"
    "libqt6widgets6 (>= 6.4.0)")
list(JOIN QUARNEVIX_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)

find_program(DPKG dpkg)
if(DPKG)
    execute_process(COMMAND ${DPKG} --print-architecture
                    OUTPUT_VARIABLE DEB_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE)
else()
    set(DEB_ARCHITECTURE amd64)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnevix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quarnevix developers")
set(CPACK_PACKAGE_CONTACT ${QUARNEVIX_DEB_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_PACKAGE_NAME quarnevix)
set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME quarnevix_${PROJECT_VERSION}_${DEB_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUARNEVIX_DEB_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find empty folders and delete them")
# The summary is the Description's first line; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quarnevix lists the empty folders under a folder you choose, one full path
per line. You select lines and delete those folders, into the desktop's
trash or for good, copy their paths, open them, or see when they were
created, modified and last accessed. A folder that is no longer empty when
its turn comes is never deleted.")
include(CPack)

if(QUARNEVIX_TESTS)
    # The package as it ships: built from this build, unpacked into a scratch
    # root, its contents and fields checked and its program started.
    add_test(NAME package_deb
        COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/check-deb.sh
                ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_OBJDUMP})
    set_tests_properties(package_deb PROPERTIES LABELS ship TIMEOUT 300)
endif()
