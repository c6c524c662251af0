#!/bin/sh
# Runs a Windows program under Wine without the superuser's file access
# overrides (the capabilities CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), so
# that Unix permissions bind root as they bind any other user: the read-only
# attribute, which Wine keeps in the write permission bits, and folders
# without write permission. Wine's server opens the files, so it must run
# without them as well: the script starts itself again without them and runs
# the program in a Wine of its own (tools/wine-env.sh, with a prefix, server
# and display of its own), whose every process inherits their lack. Without
# root there is nothing to drop.
#
# Usage: tools/wine-no-overrides.sh program.exe [arguments]
if [ "$(id -u)" -eq 0 ] && [ -z "${QX_NO_OVERRIDES:-}" ]; then
    caps=-dac_override,-dac_read_search
    QX_NO_OVERRIDES=1 exec setpriv --inh-caps=$caps --ambient-caps=$caps --bounding-set=$caps sh "$0" "$@"
fi
unset DISPLAY
. "$(dirname "$0")/wine-env.sh"
wine "$@"
