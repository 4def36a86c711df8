#!/usr/bin/env bash
# Runs a Windows program of the build under Wine, with the DLLs of the dependency cache and of MinGW on its
# path, in the Wine prefix of the cache (made on first use). CMake uses it to run the cross-built tests.
set -euo pipefail
CACHE="${QUILLERBY_WIN_CACHE:-$HOME/.cache/quillerby-win}"
PREFIX="${QUILLERBY_WIN_PREFIX:-$CACHE/prefix}"
export WINEPREFIX="${WINEPREFIX:-$CACHE/wine}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Wine dialogs (Mono, Gecko) while the prefix is made.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver --wait || true
fi
winpath() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPATH="$(winpath "$PREFIX/bin");$(winpath "$PREFIX/lib");$(winpath /usr/lib/gcc/x86_64-w64-mingw32/12-posix);$(winpath /usr/x86_64-w64-mingw32/lib)"
export QT_PLUGIN_PATH="$(winpath "$PREFIX/plugins")"
exec wine "$@"
