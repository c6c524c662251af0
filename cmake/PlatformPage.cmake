# Writes a help page for one platform: the text between <!--windows--> and
# <!--/windows--> is Windows' own, between <!--linux--> and <!--/linux--> the
# Linux program's. The other platform's text goes, with its markers; this
# platform's stays, without them. Markers may stand inside a line or around
# several lines; a line left blank by a removal goes too.
#
#   cmake -DPLATFORM=windows|linux -DSOURCE=<page> -DOUTPUT=<page> -P PlatformPage.cmake
cmake_minimum_required(VERSION 3.20)
if(PLATFORM STREQUAL "windows")
    set(other linux)
elseif(PLATFORM STREQUAL "linux")
    set(other windows)
else()
    message(FATAL_ERROR "PlatformPage: PLATFORM must be windows or linux, not '${PLATFORM}'")
endif()

file(READ "${SOURCE}" text)
set(kept "")
while(TRUE)
    string(FIND "${text}" "<!--${other}-->" start)
    if(start EQUAL -1)
        break()
    endif()
    string(SUBSTRING "${text}" 0 ${start} before)
    string(APPEND kept "${before}")
    string(LENGTH "<!--${other}-->" length)
    math(EXPR after_marker "${start} + ${length}")
    string(SUBSTRING "${text}" ${after_marker} -1 text)
    string(FIND "${text}" "<!--/${other}-->" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "PlatformPage: ${SOURCE} opens <!--${other}--> without closing it")
    endif()
    string(LENGTH "<!--/${other}-->" length)
    math(EXPR after_marker "${end} + ${length}")
    string(SUBSTRING "${text}" ${after_marker} -1 text)
endwhile()
string(APPEND kept "${text}")
string(REPLACE "<!--${PLATFORM}-->" "" kept "${kept}")
string(REPLACE "<!--/${PLATFORM}-->" "" kept "${kept}")
# Lines that held only markers and the text between them.
string(REGEX REPLACE "\n[ \t]*\n[ \t]*\n" "\n\n" kept "${kept}")
string(REGEX REPLACE "(\n)[ \t]+(\n)" "\\1\\2" kept "${kept}")
file(WRITE "${OUTPUT}" "${kept}")
