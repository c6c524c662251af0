#!/bin/sh
# Runs the command given, as root (CI is) without root's overrides of file
# permissions, so that a folder or file the program may not read or write
# binds for it too; as any other user, as it is.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    set -- setpriv --inh-caps=-dac_override,-dac_read_search --ambient-caps=-dac_override,-dac_read_search \
        --bounding-set=-dac_override,-dac_read_search "$@"
fi
exec "$@"
