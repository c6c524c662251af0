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

# Who answers for the package: its Maintainer field and the copyright file's
# Upstream-Contact.
set(QUARNEVIX_DEB_MAINTAINER "The Quarnevix developers <quarnevix@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")

# Builds target: source compressed into output as Debian ships documents
# (gzip -9, no name or time inside, so that builds stay byte for byte alike).
function(add_gzipped target source output what)
    add_custom_command(
        OUTPUT ${output}
        COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${source} ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${what}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${output})
endfunction()

# The manual page with the project's version, compressed.
set(MAN_PAGE ${CMAKE_BINARY_DIR}/quarnevix.1)
configure_file(${CMAKE_SOURCE_DIR}/docs/quarnevix.1.in ${MAN_PAGE} @ONLY)
set(MAN_PAGE_GZ ${CMAKE_BINARY_DIR}/quarnevix.1.gz)
add_gzipped(quarnevix_manpage ${MAN_PAGE} ${MAN_PAGE_GZ} "the manual page")

# The Debian changelog of this native package, compressed the same way.
set(CHANGELOG ${CMAKE_SOURCE_DIR}/docs/changelog)
set(CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_gzipped(quarnevix_changelog ${CHANGELOG} ${CHANGELOG_GZ} "the changelog")

# The copyright file in Debian's machine-readable format, with the licence's
# text taken from LICENSE (less its title and copyright lines, which the
# fields above the text give), so that the two never differ. Debian calls the
# MIT licence Expat. A blank line of the text is written " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE LICENSE_LINES)
list(FILTER LICENSE_LINES EXCLUDE REGEX "^(MIT License|Copyright .*)$")
set(LICENSE_BODY "")
set(LICENSE_STARTED FALSE)
foreach(line IN LISTS LICENSE_LINES)
    if(line STREQUAL "")
        if(LICENSE_STARTED)
            string(APPEND LICENSE_BODY " .\n")
        endif()
    else()
        set(LICENSE_STARTED TRUE)
        string(APPEND LICENSE_BODY " ${line}\n")
    endif()
endforeach()
set(COPYRIGHT_FILE ${CMAKE_BINARY_DIR}/copyright)
file(CONFIGURE OUTPUT ${COPYRIGHT_FILE} CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Quarnevix
Upstream-Contact: @QUARNEVIX_DEB_MAINTAINER@

Files: *
Copyright: 2026 The Quarnevix developers
License: Expat
@LICENSE_BODY@")

# Files and folders the package holds are root's and readable by all,
# whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS quarnevix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window module where the program looks for it from bin/ (posix/CMakeLists.txt).
install(TARGETS quarnevix_window LIBRARY DESTINATION ${QUARNEVIX_MODULE_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# Both without the compilers' notes (.comment), which Debian's packages leave out.
foreach(installed ${CMAKE_INSTALL_BINDIR}/quarnevix ${QUARNEVIX_MODULE_DIR}/$<TARGET_FILE_NAME:quarnevix_window>)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${installed}\"
                                  COMMAND_ERROR_IS_FATAL ANY)")
endforeach()
# The desktop entry, the metainfo and the icons go by the application id;
# the icon at every size tools/make_icon.py draws, and the scalable one.
install(FILES ${CMAKE_SOURCE_DIR}/res/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/res/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/res/quarnevix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${APP_ID}.svg)
foreach(size IN LISTS ICON_SIZES)
    install(FILES ${ICON_${size}} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${APP_ID}.png)
endforeach()
# Help looks for its pages in ../share/quarnevix/help/ from the program's
# folder; the pages are those quarnevix_pages makes beside the built program.
install(FILES ${LINUX_HELP_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnevix/help)
install(FILES ${MAN_PAGE_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The window's translations, where it looks for them from the program's
# folder: ../share/quarnevix/translations/.
install(FILES ${TRANSLATION_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/quarnevix/translations)
# The options' completion for bash, where bash-completion loads it by the
# command's name.
install(FILES ${CMAKE_SOURCE_DIR}/cli/quarnevix.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quarnevix)
# Debian's place is share/doc/<package>, in lower case unlike the project's name.
install(FILES ${COPYRIGHT_FILE} ${CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarnevix)

# The Debian package. Its dependencies are those dpkg-shlibdeps finds for the
# libraries the program is linked with (the C and C++ runtimes and Qt's), at
# the least versions their symbols need; libqt6gui6 among them holds the X11
# platform plugin the window needs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own translations give its dialogs' buttons (the folder dialog's, the
# About box's) in the window's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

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
    # The icons: the committed files are the drawing's, and the PNGs show the SVG.
    add_test(NAME package_icons
        COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/check-icons.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/icons-check)
    # The release packages, made twice by tools/package.sh: the same bytes.
    add_test(NAME package_reproducible
        COMMAND sh ${CMAKE_SOURCE_DIR}/tests/package/check-reproducible.sh ${CMAKE_SOURCE_DIR}
                ${CMAKE_BINARY_DIR}/reproducible-check)
    set_tests_properties(package_icons PROPERTIES LABELS ship TIMEOUT 300)
    set_tests_properties(package_reproducible PROPERTIES LABELS ship TIMEOUT 1200)
endif()
