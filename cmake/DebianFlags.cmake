# Debian's build flags for the Linux program as it ships: a Release build,
# without sanitizers, on a system with dpkg-buildflags (Debian package
# dpkg-dev) gets the flags Debian's own packages are built with, all of
# their hardening included (stack protector, fortified functions, read-only
# relocations, immediate binding). The source and build folders are mapped
# out of what is built, so that builds in other folders give the same bytes.
#
# Included from the top-level CMakeLists.txt before the folders.
if(WIN32 OR QUARNEVIX_SANITIZE OR QUARNEVIX_THREAD_SANITIZE OR NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found (Debian package dpkg-dev): built without Debian's build flags")
    return()
endif()
# The folders are mapped here rather than by dpkg-buildflags (its maps
# name the folder it runs in, in flags that a blank in a name would split):
# the sources, then the build folder, which GCC then tries first where the
# build lies inside the sources.
foreach(kind CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
                ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE DEB_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
string(APPEND CMAKE_C_FLAGS " ${DEB_CPPFLAGS} ${DEB_CFLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${DEB_CPPFLAGS} ${DEB_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${DEB_LDFLAGS}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${DEB_LDFLAGS}")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " ${DEB_LDFLAGS}")
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")
