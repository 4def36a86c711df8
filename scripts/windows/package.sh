#!/usr/bin/env bash
# Gathers the Windows program into a folder and packs it: dist/Quillerby-VERSION-win64.zip (portable) and
# dist/Quillerby-VERSION-win64-setup.exe (NSIS installer).
#   bash scripts/windows/package.sh BUILD_DIR DIST_DIR
# The DLLs are those the programs and the chosen Qt plug-ins import, found by reading their import tables
# (objdump), so nothing unused is shipped and nothing needed is forgotten; Windows' own DLLs are left out.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="$(cd "${1:?build directory}" && pwd)"
DIST="${2:?dist directory}"
CACHE="${QUILLERBY_WIN_CACHE:-$HOME/.cache/quillerby-win}"
PREFIX="${QUILLERBY_WIN_PREFIX:-$CACHE/prefix}"
VERSION=$(sed -n 's/^project(Quillerby VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
NAME="Quillerby-$VERSION-win64"
mkdir -p "$DIST"
DIST="$(cd "$DIST" && pwd)"
STAGE="$DIST/$NAME"
rm -rf "$STAGE" && mkdir -p "$STAGE"

PROGRAMS=(quillerby.exe quillerby-cli.exe quillerby-cli-report.exe quillerby-demo-shop.exe)
# Only the plug-ins the program uses: the Windows platform (and offscreen for the command line's drawing),
# the Windows style, JPEG pictures in templates, the SQLite and ODBC drivers, Schannel for TLS; printing is
# inside Qt6PrintSupport.
PLUGINS=(platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll imageformats/qjpeg.dll
         sqldrivers/qsqlite.dll sqldrivers/qsqlodbc.dll tls/qschannelbackend.dll)
SEARCH=("$BUILD/bin" "$PREFIX/bin" "$PREFIX/lib" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

for p in "${PROGRAMS[@]}"; do
    cp "$BUILD/bin/$p" "$STAGE/"
done
for p in "${PLUGINS[@]}"; do
    mkdir -p "$STAGE/$(dirname "$p")"
    cp "$PREFIX/plugins/$p" "$STAGE/$p"
done

# Every DLL reachable from the programs and plug-ins through their import tables, found in SEARCH.
declare -A seen=()
queue=()
for f in "$STAGE"/*.exe "$STAGE"/*/*.dll; do queue+=("$f"); done
while [ ${#queue[@]} -gt 0 ]; do
    f="${queue[0]}"; queue=("${queue[@]:1}")
    while read -r dll; do
        key="${dll,,}"
        [ -n "${seen[$key]:-}" ] && continue
        seen[$key]=1
        for d in "${SEARCH[@]}"; do
            if [ -f "$d/$dll" ]; then
                cp "$d/$dll" "$STAGE/"
                queue+=("$STAGE/$dll")
                break
            fi
        done
    done < <(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p')
done

# Shrink what we built and the Qt we built (symbols are in the build tree, not needed on the PC).
for f in "$STAGE"/*.exe "$STAGE"/*.dll "$STAGE"/*/*.dll; do
    x86_64-w64-mingw32-strip --strip-unneeded "$f" 2>/dev/null || true
done

# Qt's own Arabic texts for the standard dialogs (the .qm files are the same on every system), beside the
# program's folder where Qt looks for them (qt.conf points Qt at this folder).
mkdir -p "$STAGE/translations"
for qm in qtbase_ar.qm qtbase_en.qm; do
    [ -f "/usr/share/qt6/translations/$qm" ] && cp "/usr/share/qt6/translations/$qm" "$STAGE/translations/"
done
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' >"$STAGE/qt.conf"

cp "$HERE/demo.cmd" "$STAGE/Quillerby demo.cmd"
# The licences of what is shipped: Qt is linked as DLLs under the LGPL.
mkdir -p "$STAGE/licenses"
for l in LGPL-3.0-only GPL-3.0-only; do cp "$CACHE"/src/qt6-base/*/LICENSES/$l.txt "$STAGE/licenses/Qt-$l.txt"; done

# The portable archive and the installer.
rm -f "$DIST/$NAME.zip"
(cd "$DIST" && zip -qr9 "$NAME.zip" "$NAME")
ICON="$BUILD/windows/quillerby.ico"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$VERSION" -DSTAGE="$STAGE" -DICON="$ICON" \
    -DOUTFILE="$DIST/$NAME-setup.exe" "$HERE/installer.nsi"

echo "Windows program in $DIST:"
(cd "$DIST" && ls -l "$NAME.zip" "$NAME-setup.exe" | awk '{ printf "  %-40s %6.1f MB\n", $9, $5 / 1048576 }')
echo "Files inside:"
(cd "$STAGE" && find . -type f -printf '%s\t%P\n' | sort -t$'\t' -k2 | awk -F'\t' '{ printf "  %-45s %8.1f kB\n", $2, $1 / 1024 }')
