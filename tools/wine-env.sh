# Sourced by the run, test and benchmark commands: a virtual display where
# there is none (always on CI), and a fresh Wine prefix with a kept server.
# Exports DISPLAY, WINEPREFIX, WINEDEBUG and XDG_DATA_HOME (the recycle bin
# Wine uses), and removes everything again when the shell exits.

QX_WINE_ROOT=$(mktemp -d /tmp/quarnevix-wine.XXXXXX)
export WINEPREFIX="$QX_WINE_ROOT/prefix"
export WINEDEBUG=-all
# No Mono or Gecko install prompts in a fresh prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
export XDG_DATA_HOME="$QX_WINE_ROOT/xdg"
mkdir -p "$XDG_DATA_HOME"
QX_XVFB_PID=""

qx_wine_cleanup() {
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$QX_XVFB_PID" ] && kill "$QX_XVFB_PID" >/dev/null 2>&1 || true
    rm -rf "$QX_WINE_ROOT"
}
trap qx_wine_cleanup EXIT INT TERM

if [ -z "$DISPLAY" ] || [ -n "$CI" ]; then
    # Xvfb picks a free display number itself and writes it to the file.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$QX_WINE_ROOT/display" >/dev/null 2>&1 &
    QX_XVFB_PID=$!
    i=0
    while [ ! -s "$QX_WINE_ROOT/display" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
    export DISPLAY=":$(cat "$QX_WINE_ROOT/display")"
fi

# The server is started persistent first, so that every later start is quick.
wineserver -p >/dev/null 2>&1 || true
wineboot -i >/dev/null 2>&1 || true
# A virtual display has no window manager, and Wine waits two seconds for one
# whenever a managed window goes away; unmanaged windows Wine frames itself.
# QX_WINE_FRESH=1 keeps the prefix exactly as a fresh one is set up.
if [ -z "$QX_WINE_FRESH" ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 || true
fi
# The fonts a Windows desktop has, by the names programs ask for: Tahoma
# (the UI font) and Marlett (the caption buttons' symbols) from Wine's own
# (fonts-wine), put where Windows keeps its fonts; Arial, Times New Roman and
# Courier New are the metric-compatible Liberation faces (fonts-liberation).
for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
    if [ -f "/usr/share/wine/fonts/$font" ]; then cp "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/"; fi
done
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Arial' /t REG_SZ /d 'Liberation Sans' /f >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Times New Roman' /t REG_SZ /d 'Liberation Serif' /f >/dev/null 2>&1 || true
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Courier New' /t REG_SZ /d 'Liberation Mono' /f >/dev/null 2>&1 || true
