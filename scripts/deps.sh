#!/usr/bin/env bash
# The Debian packages Quillerby needs to build, test and run. Every Makefile target calls this first.
# As root, missing packages are installed with apt-get; otherwise the missing ones are listed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-l10n-tools qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-odbc tdsodbc unixodbc-dev
  libsqlite3-dev libxlsxwriter-dev libqrencode-dev libssl-dev
  fonts-dejavu-core fonts-liberation2 xvfb xauth time curl bc poppler-utils unzip zbar-tools
)

# `make fuzz-build` also needs clang with its sanitizer and libFuzzer runtimes (`deps.sh --fuzz`).
if [ "${1:-}" = "--fuzz" ]; then
  PACKAGES=(clang libclang-rt-14-dev libfuzzer-14-dev)
fi

# `make windows` and `make test-windows` (`deps.sh --windows`): the Linux build's tools (Qt's host tools among
# them), the MinGW-w64 cross compiler, zlib for Windows, NSIS, Wine with its fonts (Tahoma), the icon tools,
# Tcl (SQLite's sources are generated with it), and the deb-src lines that `apt-get source` needs for Qt,
# SQLite, libxlsxwriter and libqrencode.
if [ "${1:-}" = "--windows" ]; then
  PACKAGES+=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
             libz-mingw-w64-dev nsis wine64 wine fonts-wine librsvg2-bin icoutils tcl zip dpkg-dev
             x11-apps netpbm)
  if ! grep -rqs '^Types: deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [ "$(id -u)" -ne 0 ]; then
      echo "apt-get source needs deb-src lines in /etc/apt/sources.list.d (run as root to have them added)" >&2
      exit 1
    fi
    echo "Adding Debian's source lines (deb-src) for apt-get source"
    # The same archive and suites as the binary lines.
    sed -n '/^Types: deb$/,/^$/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
      sed 's/^Types: deb$/Types: deb-src/' >/etc/apt/sources.list.d/quillerby-deb-src.sources
    [ -s /etc/apt/sources.list.d/quillerby-deb-src.sources ] ||
      printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        >/etc/apt/sources.list.d/quillerby-deb-src.sources
    apt-get update -qq
  fi
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
