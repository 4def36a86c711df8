#!/usr/bin/env bash
# The Windows program proven under Wine (Debian's wine64, windows on Xvfb):
#   1. the cross-built test programs (each that cannot run under Wine is left out with its reason);
#   2. the command line end to end: setup, store-test and sync-orders against the demo shop on 127.0.0.1 over
#      https (a certificate of its own, trusted through TrustedCertificates: Schannel) and over http, retrieve,
#      print-invoices to a PDF whose text is checked; the same sync by the Linux build gives the same counts and
#      sums; a database written on Linux opens on Windows; folders with spaces and Arabic letters;
#   3. two syncs of one database at once (one refused, nothing twice) and a killed holder's lock taken over;
#   4. the installer run silently, the installed program started, the uninstaller;
#   5. screenshots of the Windows program in English and Arabic (WIN_BUILD/screenshots-windows).
#
#   bash scripts/windows/test-windows.sh WIN_BUILD LINUX_BUILD DIST [--screenshots-only]
set -uo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
WIN="$(cd "${1:?Windows build directory}" && pwd)"
LIN="$(cd "${2:?Linux build directory}" && pwd)"
DIST="$(cd "${3:?dist directory}" && pwd)"
ONLY_SCREENSHOTS=0
[ "${4:-}" = "--screenshots-only" ] && ONLY_SCREENSHOTS=1
CACHE="${QUILLERBY_WIN_CACHE:-$HOME/.cache/quillerby-win}"
export QUILLERBY_WIN_CACHE="$CACHE"
export WINEPREFIX="${WINEPREFIX:-$CACHE/wine}"
export WINEDEBUG=-all
RUN="$HERE/wine-run.sh"
VERSION=$(sed -n 's/^project(Quillerby VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")

failures=()
passes=()
pass() { passes+=("$1"); echo "PASS: $1"; }
fail() { failures+=("$1"); echo "FAIL: $1" >&2; }
check() { # check "what" COMMAND...
    local what="$1"; shift
    if "$@"; then pass "$what"; else fail "$what"; fi
}

WORK=$(mktemp -d -t quillerby-wintest.XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wineserver -k 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# A display for the windows (Xvfb), unless one is given.
if [ -z "${DISPLAY:-}" ]; then
    Xvfb :87 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    export DISPLAY=:87
    sleep 1
fi

winpath() { printf 'Z:%s' "${1//\//\\}"; }
BIN="$WIN/bin"
# Each command gets 5 minutes at most: a program that does not end fails its check instead of the whole run.
cli() { timeout 300 "$RUN" "$BIN/quillerby-cli.exe" "$@"; }

# The Wine prefix, made once.
"$RUN" cmd /c exit 0 >/dev/null 2>&1

start_shop() { # start_shop NAME [--linux] ARGS...: a demo shop (the Windows one, or the Linux one), its URL in $shop_url
    local name="$1"; shift
    if [ "${1:-}" = "--linux" ]; then
        shift
        "$LIN/bin/quillerby-demo-shop" --port 0 "$@" >"$WORK/$name.log" 2>&1 &
    else
        "$RUN" "$BIN/quillerby-demo-shop.exe" --port 0 "$@" >"$WORK/$name.log" 2>&1 &
    fi
    pids+=($!)
    shop_url=""
    for _ in $(seq 1 300); do
        shop_url=$(sed -n 's/^listening on //p' "$WORK/$name.log" | tr -d '\r' | head -n 1)
        [ -n "$shop_url" ] && break
        sleep 0.1
    done
    shop_url=${shop_url%/}
    [ -n "$shop_url" ] || { echo "the demo shop $name did not start:"; cat "$WORK/$name.log"; return 1; }
}

KEY=ck_wine_5f1c2a9e7d3b4806
SECRET=cs_wine_0b8e6d4a2c9f7153
SHOP_ARGS=(--key "$KEY" --secret "$SECRET" --orders 400 --products 60 --seed 20261214)

screenshots() {
    echo "== screenshots of the Windows program (English and Arabic)"
    local out="$WIN/screenshots-windows"
    mkdir -p "$out"
    # The windows are drawn by the Windows platform of Qt with Wine's fonts, as a Windows PC would.
    if QT_QPA_PLATFORM=windows "$RUN" "$BIN/quillerby-screenshots.exe" "$(winpath "$out")" >"$WORK/shots.log" 2>&1 &&
        ls "$out"/*.png >/dev/null 2>&1; then
        pass "screenshots written to $out ($(ls "$out"/*.png | wc -l) files)"
    else
        fail "screenshots (log: $(tail -n 5 "$WORK/shots.log"))"
    fi
}

if [ "$ONLY_SCREENSHOTS" = 1 ]; then
    screenshots
    [ ${#failures[@]} -eq 0 ]
    exit
fi

# --- 1. the test programs under Wine ----------------------------------------------------------------------
# SKIP_TEST_PROGRAMS=1 leaves them out (while working on the later parts).
if [ "${SKIP_TEST_PROGRAMS:-0}" != 1 ]; then
echo "== 1. the test programs, cross-built, under Wine"
# Left out, with the reason:
declare -A LEFT_OUT=(
    [tst_language]="runs Qt's lupdate, a Linux program, over the sources"
    [tst_sync_de_DE]="sets the Linux locale LC_ALL=de_DE.UTF-8, which Windows does not read (regional settings are the user's)"
    [tst_clilanguage]="sets the Linux locale variables (LANG, LC_ALL) that the Windows command line does not read"
    [tst_realshop]="needs the real shop (a Linux service)"
)
exclude=$(IFS='|'; echo "^(${!LEFT_OUT[*]})\$")
for t in "${!LEFT_OUT[@]}"; do echo "  left out: $t: ${LEFT_OUT[$t]}"; done
if (cd "$WIN" && ctest --output-on-failure -LE real -E "$exclude" --timeout 900 \
        >"$WORK/ctest.log" 2>&1); then
    pass "test programs under Wine: $(grep -o '[0-9]* tests passed\|100% tests passed.*' "$WORK/ctest.log" | tail -n 1)"
else
    fail "test programs under Wine: $(grep -E 'tests passed|Failed|\*\*\*' "$WORK/ctest.log" | tr '\n' ' ')"
fi
cp "$WORK/ctest.log" "$WIN/test-windows-ctest.log"
grep -E '^ *[0-9]+/[0-9]+ Test' "$WORK/ctest.log" | sed 's/^/  /'
fi

# --- 2. end to end with the Windows executables ----------------------------------------------------------
echo "== 2. the command line end to end"
# A user whose folders have spaces and Arabic letters ("محمد").
USERDIR="$WORK/users/محمد العتيبي"
WHOME="$USERDIR/AppData/Roaming/brantlow"
WDOCS="$USERDIR/Documents"
mkdir -p "$WHOME" "$WDOCS"
home=(--home "$(winpath "$WHOME")" --documents "$(winpath "$WDOCS")")

cp "$ROOT/tests/fixtures/tls/ca.pem" "$WORK/shop ca.pem"
# The https shop is the Linux demo shop: Wine's Schannel (GnuTLS underneath) cannot act as a TLS server
# with a PEM key ("GnuTLS error: The requested data were not available"); the Windows client's side, which
# is what the program does, is Schannel all the same.
start_shop https --linux "${SHOP_ARGS[@]}" --tls --cert "$ROOT/tests/fixtures/tls/server.pem" \
    --cert-key "$ROOT/tests/fixtures/tls/server.key" || fail "demo shop over https"
https_url="$shop_url"
check "setup --engine sqlite in a folder with spaces and Arabic letters" \
    cli "${home[@]}" setup --engine sqlite
check "config.ini written there" test -f "$WHOME/config.ini"
printf 'TrustedCertificates=%s\r\n' "$(winpath "$WORK/shop ca.pem")" >>"$WHOME/config.ini"
check "store-test over https (Schannel, the shop's own certificate trusted)" \
    cli "${home[@]}" store-test --url "$https_url" --key "$KEY" --secret "$SECRET"
cli "${home[@]}" sync-orders --yes >"$WORK/sync-https.out" 2>&1 && pass "sync-orders over https" ||
    fail "sync-orders over https: $(tail -n 3 "$WORK/sync-https.out")"
sums_query="SELECT COUNT(*), SUM(qv_amount(Order_total)), (SELECT COUNT(*) FROM orderitems) FROM Orders000"
cli "${home[@]}" query "$sums_query" 2>/dev/null | tr -d '\r' | tail -n 1 >"$WORK/win-https.sums"
echo "  Windows over https: $(cat "$WORK/win-https.sums")"

# The same shop over http (OAuth 1.0a signatures), into a second database.
start_shop http "${SHOP_ARGS[@]}" || fail "demo shop over http (Windows)"
http_url="$shop_url"
H2="$WORK/users/second user/brantlow"
mkdir -p "$H2"
home2=(--home "$(winpath "$H2")" --documents "$(winpath "$WDOCS")")
cli "${home2[@]}" setup --engine sqlite >/dev/null 2>&1
check "store-test over http" cli "${home2[@]}" store-test --url "$http_url" --key "$KEY" --secret "$SECRET"
cli "${home2[@]}" sync-orders --yes >"$WORK/sync-http.out" 2>&1 && pass "sync-orders over http" || fail "sync-orders over http: $(tail -n 3 "$WORK/sync-http.out")"
cli "${home2[@]}" query "$sums_query" 2>/dev/null | tr -d '\r' | tail -n 1 >"$WORK/win-http.sums"
echo "  Windows over http:  $(cat "$WORK/win-http.sums")"

# The Linux build against the same (Windows) shop over http.
LHOME="$WORK/linux/brantlow"
mkdir -p "$LHOME"
"$LIN/bin/quillerby-cli" --home "$LHOME" --documents "$WORK/linux/Documents" setup --engine sqlite >/dev/null 2>&1
"$LIN/bin/quillerby-cli" --home "$LHOME" store-test --url "$http_url" --key "$KEY" --secret "$SECRET" >/dev/null 2>&1
"$LIN/bin/quillerby-cli" --home "$LHOME" sync-orders --yes >"$WORK/sync-linux.out" 2>&1
"$LIN/bin/quillerby-cli" --home "$LHOME" query "$sums_query" 2>/dev/null | tail -n 1 >"$WORK/linux.sums"
echo "  Linux over http:    $(cat "$WORK/linux.sums")"
check "the same counts and sum of totals on Windows (https, http) and Linux" \
    bash -c "[ -s '$WORK/linux.sums' ] && cmp -s '$WORK/linux.sums' '$WORK/win-https.sums' && cmp -s '$WORK/linux.sums' '$WORK/win-http.sums'"

# A database file written on Linux opens on Windows.
cp "$LHOME/qv000.db" "$WORK/from linux.db"
LW="$WORK/users/reader/brantlow"
mkdir -p "$LW"
cli --home "$(winpath "$LW")" --documents "$(winpath "$WDOCS")" setup --engine sqlite \
    --database-file "$(winpath "$WORK/from linux.db")" >/dev/null 2>&1
cli --home "$(winpath "$LW")" query "$sums_query" 2>/dev/null | tr -d '\r' | tail -n 1 >"$WORK/linux-on-win.sums"
check "a database written on Linux opens on Windows with the same figures" cmp -s "$WORK/linux.sums" "$WORK/linux-on-win.sums"

# Retrieve, then invoices into a PDF (drawn by quillerby-cli-report.exe with Windows' fonts), in the
# Arabic-named user's folder, connected to the shop over http if https did not connect.
if ! grep -q "successfully fetched" "$WORK/sync-https.out" 2>/dev/null; then
    cli "${home[@]}" store-test --url "$http_url" --key "$KEY" --secret "$SECRET" >/dev/null 2>&1
    cli "${home[@]}" sync-orders --yes >/dev/null 2>&1
fi
cli "${home[@]}" retrieve --yes >"$WORK/retrieve.out" 2>"$WORK/retrieve.err" && pass "retrieve" || fail "retrieve: $(tail -n 3 "$WORK/retrieve.err")"
orders=$(tr -d '\r' <"$WORK/retrieve.out" | awk -F'\t' 'NF > 10 { print $1 }' | head -n 3 | paste -sd,)
echo "  orders to print: $orders"
pdf="$WORK/users/محمد العتيبي/Documents/فواتير اليوم.pdf"
if cli "${home[@]}" print-invoices --orders "$orders" --pdf "$(winpath "$pdf")" >"$WORK/print.out" 2>&1 && [ -s "$pdf" ]; then
    pass "print-invoices to a PDF in a folder with Arabic letters"
    pdftotext -layout "$pdf" "$WORK/invoices.txt"
    ok=1
    for id in ${orders//,/ }; do
        row=$(cli "${home[@]}" query "SELECT Order_total, _billing_first_name FROM Orders000 WHERE Order_id = '$id'" 2>/dev/null | tr -d '\r' | tail -n 1)
        total=$(cut -f1 <<<"$row"); name=$(cut -f2 <<<"$row")
        grep -q "$id" "$WORK/invoices.txt" || { echo "  order $id missing from the PDF text"; ok=0; }
        grep -Fq "$(printf '%.2f' "$total")" "$WORK/invoices.txt" || { echo "  total $total of $id missing"; ok=0; }
        grep -Fq "$name" "$WORK/invoices.txt" || { echo "  name '$name' of $id missing"; ok=0; }
    done
    arabic=$(cli "${home[@]}" query "SELECT COUNT(*) FROM Orders000 WHERE Order_id IN ($orders) AND _billing_first_name GLOB '*[ء-ي]*'" 2>/dev/null | tr -d '\r' | tail -n 1)
    echo "  orders with Arabic names among them: $arabic"
    check "the PDF's text holds the order numbers, totals and names as stored" test "$ok" = 1
    pdffonts "$pdf" | sed -n '3,$p' | awk '{ print "  font: " $1 }' | sort -u
else
    fail "print-invoices: $(tail -n 5 "$WORK/print.out")"
fi

# --- 3. two programs on one database ---------------------------------------------------------------------
echo "== 3. two syncs of one database at once, and a killed holder"
start_shop slow "${SHOP_ARGS[@]}" --orders 1200 --delay 150 || fail "slow demo shop"
C="$WORK/users/concurrent/brantlow"
mkdir -p "$C"
homec=(--home "$(winpath "$C")" --documents "$(winpath "$WDOCS")")
cli "${homec[@]}" setup --engine sqlite >/dev/null 2>&1
printf 'Connections=1\r\n' >>"$C/config.ini"
cli "${homec[@]}" store-test --url "$shop_url" --key "$KEY" --secret "$SECRET" >/dev/null 2>&1
cli "${homec[@]}" sync-orders --yes >"$WORK/first.out" 2>"$WORK/first.err" &
first=$!
for _ in $(seq 1 200); do grep -q "of" "$WORK/first.err" 2>/dev/null && break; sleep 0.1; done
cli "${homec[@]}" sync-orders --yes >"$WORK/second.out" 2>&1
second_rc=$?
wait $first
first_rc=$?
echo "  first: exit $first_rc; second: exit $second_rc: $(tr -d '\r' <"$WORK/second.out" | tail -n 1)"
check "the second sync is refused with the holder named" \
    bash -c "[ $first_rc = 0 ] && [ $second_rc != 0 ] && grep -q 'Another synchronisation of this database is running on' '$WORK/second.out'"
dups=$(cli "${homec[@]}" query "SELECT COUNT(*) - COUNT(DISTINCT Order_id) FROM Orders000" 2>/dev/null | tr -d '\r' | tail -n 1)
check "nothing stored twice" test "$dups" = 0

# A holder killed in the middle: its lock goes with it, the next run takes over and completes the history.
cli "${homec[@]}" query "DELETE FROM Orders000" >/dev/null 2>&1
cli "${homec[@]}" sync-orders --yes >"$WORK/killed.out" 2>"$WORK/killed.err" &
victim=$!
for _ in $(seq 1 200); do grep -q "of" "$WORK/killed.err" 2>/dev/null && break; sleep 0.1; done
# The Windows process itself is ended (as Task Manager's "End task" would), not only its Wine launcher.
"$RUN" taskkill /f /im quillerby-cli.exe >/dev/null 2>&1
wait $victim 2>/dev/null
cli "${homec[@]}" sync-orders --yes >"$WORK/after-kill.out" 2>&1
check "after a killed holder the next sync takes the lock and ends (exit 0)" test $? = 0
count=$(cli "${homec[@]}" query "SELECT COUNT(*), COUNT(DISTINCT Order_id) FROM Orders000" 2>/dev/null | tr -d '\r' | tail -n 1)
echo "  orders after the takeover: $count"
full=$(cut -f1 <<<"$count")
check "the whole history once after the takeover ($full orders)" \
    bash -c "[ '$full' -gt 1000 ] && [ '$count' = \"\$(printf '%s\t%s' '$full' '$full')\" ]"

# --- 4. the installer ------------------------------------------------------------------------------------
echo "== 4. the installer"
setup="$DIST/Quillerby-$VERSION-win64-setup.exe"
# NSIS makes 32-bit installers (as Debian's nsis builds them), which Windows runs on 64-bit PCs. Wine runs
# them only with its 32-bit part (wine32:i386) on a kernel that runs 32-bit programs.
if ! [ -x /usr/lib/wine/wine ] || ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "  NOT RUN: the installer is a 32-bit program and this machine's Wine cannot run 32-bit programs"
    echo "  (no wine32:i386, or a kernel without 32-bit support); the portable zip's files are what it installs"
    skipped_installer=1
fi
if [ -z "${skipped_installer:-}" ]; then
progdir="$WINEPREFIX/drive_c/Program Files/Quillerby"
"$RUN" "$(winpath "$setup")" /S >"$WORK/install.log" 2>&1
sleep 2
check "the silent installer puts the program in Program Files" test -f "$progdir/quillerby.exe"
check "the Start-menu entries exist" bash -c "ls '$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Quillerby/' | grep -q 'Quillerby.lnk'"
APPDATA_W="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/brantlow"
mkdir -p "$APPDATA_W"
"$RUN" "C:\\Program Files\\Quillerby\\quillerby-cli.exe" setup --engine sqlite >"$WORK/installed-cli.out" 2>&1
check "the installed command line sets up in %APPDATA%\\brantlow" test -f "$APPDATA_W/config.ini"
"$RUN" "C:\\Program Files\\Quillerby\\quillerby.exe" >"$WORK/installed-gui.log" 2>&1 &
gui=$!
sleep 12
if kill -0 $gui 2>/dev/null; then pass "the installed quillerby.exe starts and keeps running"; else fail "the installed quillerby.exe ended: $(tail -n 5 "$WORK/installed-gui.log")"; fi
# What the screen shows: the installed program's main window.
mkdir -p "$WIN/screenshots-windows"
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$WIN/screenshots-windows/installed-main-window.png" 2>/dev/null
"$RUN" taskkill /f /im quillerby.exe >/dev/null 2>&1
wait $gui 2>/dev/null
# And in Arabic (mirrored, Arabic captions through Wine's fonts).
"$RUN" "C:\\Program Files\\Quillerby\\quillerby.exe" --language ar >"$WORK/installed-gui-ar.log" 2>&1 &
gui=$!
sleep 12
xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$WIN/screenshots-windows/installed-main-window-ar.png" 2>/dev/null
"$RUN" taskkill /f /im quillerby.exe >/dev/null 2>&1
wait $gui 2>/dev/null
"$RUN" "C:\\Program Files\\Quillerby\\uninstall.exe" /S >/dev/null 2>&1
sleep 4
check "the uninstaller removes the program" test ! -e "$progdir/quillerby.exe"
check "the uninstaller leaves the user's config.ini and database" test -f "$APPDATA_W/config.ini" -a -f "$APPDATA_W/qv000.db"
else
    # The same files from the portable folder: the program starts from them, with its DLLs and plug-ins only
    # (no build folders on its path), in English and in Arabic.
    portable="$DIST/Quillerby-$VERSION-win64"
    mkdir -p "$WIN/screenshots-windows"
    PHOME="$WORK/users/portable/brantlow"
    mkdir -p "$PHOME"
    env -u WINEPATH wine "$portable/quillerby-cli.exe" --home "$(winpath "$PHOME")" setup --engine sqlite \
        >"$WORK/portable-cli.out" 2>&1
    check "the portable quillerby-cli.exe runs from its own folder" test -f "$PHOME/config.ini"
    for lang in en ar; do
        APPDATA="$(winpath "$WORK/users/portable")" wine "$portable/quillerby.exe" --language $lang \
            >"$WORK/portable-gui-$lang.log" 2>&1 &
        gui=$!
        sleep 15
        if kill -0 $gui 2>/dev/null; then pass "the portable quillerby.exe starts and keeps running ($lang)"
        else fail "the portable quillerby.exe ended ($lang): $(tail -n 5 "$WORK/portable-gui-$lang.log")"; fi
        xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$WIN/screenshots-windows/main-window-$lang.png" 2>/dev/null
        "$RUN" taskkill /f /im quillerby.exe >/dev/null 2>&1
        wait $gui 2>/dev/null
    done
fi

# --- 5. screenshots --------------------------------------------------------------------------------------
screenshots

echo
echo "make test-windows: ${#passes[@]} passed, ${#failures[@]} failed"
for f in "${failures[@]}"; do echo "  failed: $f"; done
[ ${#failures[@]} -eq 0 ]
