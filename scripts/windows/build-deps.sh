#!/usr/bin/env bash
# Builds the Windows (MinGW-w64) dependencies once into a cache outside the source tree:
#   SQLite, Qt 6.4.2 (qtbase), libxlsxwriter and libqrencode, from Debian's source packages.
# Later runs find each step's stamp and skip it. Every step writes its log beside the cache; a failure names
# the step and its log.
#
# QUILLERBY_WIN_CACHE   where sources, builds and logs go (default ~/.cache/quillerby-win)
# QUILLERBY_WIN_PREFIX  where the built libraries are installed (default $QUILLERBY_WIN_CACHE/prefix)
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
CACHE="${QUILLERBY_WIN_CACHE:-$HOME/.cache/quillerby-win}"
PREFIX="${QUILLERBY_WIN_PREFIX:-$CACHE/prefix}"
JOBS="${JOBS:-$(nproc)}"
export QUILLERBY_WIN_PREFIX="$PREFIX"
TOOLCHAIN="$HERE/mingw-w64.cmake"
HOST=x86_64-w64-mingw32
mkdir -p "$CACHE/src" "$CACHE/build" "$CACHE/logs" "$CACHE/stamps" "$PREFIX/bin" "$PREFIX/lib/pkgconfig" "$PREFIX/include"

started=$(date +%s)
say() { printf '[windows deps %4ds] %s\n' $(( $(date +%s) - started )) "$*" >&2; }

# run STEP COMMAND...: the command's output goes to the step's log; on failure the step and log are named.
run() {
    local step="$1"; shift
    local log="$CACHE/logs/$step.log"
    if ! "$@" >>"$log" 2>&1; then
        echo "make windows: the step '$step' failed; its log is $log (last lines below)" >&2
        tail -n 25 "$log" >&2
        exit 1
    fi
}

done_already() { [ -f "$CACHE/stamps/$1" ]; }
mark_done() { touch "$CACHE/stamps/$1"; }

# source PACKAGE: the unpacked Debian source of PACKAGE under $CACHE/src/PACKAGE (apt-get source, deb-src lines
# added by scripts/deps.sh --windows).
source_of() {
    local pkg="$1" dir="$CACHE/src/$1"
    if [ ! -f "$dir/.unpacked" ]; then
        say "fetching the Debian source of $pkg"
        rm -rf "$dir" && mkdir -p "$dir"
        (cd "$dir" && run "source-$pkg" apt-get source --download-only "$pkg")
        local orig
        orig=$(ls "$dir"/*.orig.tar.* | grep -v -- '-www\.' | grep -v '\.asc$' | head -n 1)
        (cd "$dir" && run "source-$pkg" tar xf "$orig")
        touch "$dir/.unpacked"
    fi
    find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# --- SQLite: the amalgamation generated on the build machine (tclsh), then compiled as one DLL -------------
if ! done_already sqlite; then
    src=$(source_of sqlite3)
    say "SQLite: generating the amalgamation"
    b="$CACHE/build/sqlite" && rm -rf "$b" && mkdir -p "$b"
    (cd "$b" && run sqlite "$src/configure" --disable-tcl --disable-readline && run sqlite make -j"$JOBS" sqlite3.c)
    say "SQLite: compiling sqlite3.dll"
    # The same compile-time options as Debian's Linux library where they matter to the program.
    flags=(-O2 -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 -DSQLITE_ENABLE_RTREE
           -DSQLITE_ENABLE_DBSTAT_VTAB -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_SECURE_DELETE -DSQLITE_MAX_VARIABLE_NUMBER=250000
           -DSQLITE_THREADSAFE=1 -DSQLITE_API=__declspec\(dllexport\))
    (cd "$b" && run sqlite $HOST-gcc-posix "${flags[@]}" -shared -o libsqlite3-0.dll sqlite3.c \
        -Wl,--out-implib,libsqlite3.dll.a)
    cp "$b/libsqlite3-0.dll" "$PREFIX/bin/" && cp "$b/libsqlite3.dll.a" "$PREFIX/lib/"
    cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$PREFIX/include/" 2>/dev/null || cp "$src/src/sqlite3ext.h" "$PREFIX/include/"
    cat >"$PREFIX/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $(cat "$src/VERSION")
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
    mark_done sqlite
    say "SQLite: done"
fi

# --- Qt 6.4.2 (qtbase) with Debian's Linux Qt as the host tools ---------------------------------------------
if ! done_already qtbase; then
    src=$(source_of qt6-base)
    # Debian's source leaves out Wacom's wintab.h (src/3rdparty/wintab), which only the Windows platform's
    # support of the old Wintab tablet interface includes: that part is left out of the build. Pens still work
    # through Windows' own pointer messages, which the platform handles apart from it.
    plat="$src/src/plugins/platforms/windows"
    if [ ! -f "$src/3rdparty-wintab-left-out" ] && [ ! -f "$src/src/3rdparty/wintab/wintab.h" ]; then
        sed -i 's/^#if QT_CONFIG(tabletevent)$/#if 0 \/\/ QT_CONFIG(tabletevent): Wintab left out/' \
            "$plat/qwindowscontext.cpp" "$plat/qwindowspointerhandler.cpp" "$plat/qwindowspointerhandler.h"
        sed -i 's/^qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION QT_FEATURE_tabletevent$/qt_internal_extend_target(QWindowsIntegrationPlugin CONDITION FALSE/' \
            "$plat/CMakeLists.txt"
        touch "$src/3rdparty-wintab-left-out"
    fi
    say "Qt: configuring qtbase (log: $CACHE/logs/qtbase.log)"
    b="$CACHE/build/qtbase" && mkdir -p "$b"
    run qtbase cmake -S "$src" -B "$b" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF -DQT_GENERATE_SBOM=OFF \
        -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_vulkan=OFF \
        -DFEATURE_openssl=OFF -DFEATURE_schannel=ON -DFEATURE_system_zlib=ON \
        -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_odbc=ON \
        -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF \
        -DFEATURE_concurrent=ON -DFEATURE_testlib=ON -DFEATURE_xml=ON \
        -DFEATURE_sqlmodel=ON -DFEATURE_printsupport=ON -DFEATURE_widgets=ON \
        -DFEATURE_direct2d=ON -DFEATURE_directwrite=ON -DFEATURE_directwrite3=ON \
        -DFEATURE_icu=OFF -DFEATURE_glib=OFF -DFEATURE_brotli=OFF -DFEATURE_zstd=OFF \
        -DSQLite3_INCLUDE_DIR="$PREFIX/include" -DSQLite3_LIBRARY="$PREFIX/lib/libsqlite3.dll.a"
    say "Qt: building qtbase on $JOBS cores (the longest step: about 45 minutes cold on two cores)"
    run qtbase cmake --build "$b" --parallel "$JOBS"
    run qtbase cmake --install "$b"
    mark_done qtbase
    say "Qt: done"
fi

# --- libxlsxwriter and libqrencode (CMake projects) -------------------------------------------------------
cmake_dep() {
    local step="$1" pkg="$2"; shift 2
    if done_already "$step"; then return; fi
    local src b
    src=$(source_of "$pkg")
    b="$CACHE/build/$step" && rm -rf "$b"
    say "$step: building"
    run "$step" cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@"
    run "$step" cmake --build "$b" --parallel "$JOBS"
    run "$step" cmake --install "$b"
    mark_done "$step"
    say "$step: done"
}
cmake_dep xlsxwriter libxlsxwriter -DBUILD_SHARED_LIBS=ON -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
cmake_dep qrencode qrencode -DBUILD_SHARED_LIBS=ON -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON

say "all dependencies are in $PREFIX"
