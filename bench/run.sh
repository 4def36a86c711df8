#!/usr/bin/env bash
# Benchmarks: synchronisation and retrieval against the demo shop on 127.0.0.1, and invoices. Never part
# of `make test`.
#   bash bench/run.sh [BUILD_DIR]        (RUNS=3 by default; DELAYED=0 skips the 200 ms runs)
#   SECTIONS=invoices bash bench/run.sh  (any of sync,retrieval,invoices,dashboard,customers,connections,
#                                        reconcile; all by default; realshop only when named)
# Every figure is a whole process: wall time, CPU time (user + system) and peak resident memory.
set -euo pipefail
BUILD_DIR=${1:-build}
BIN="$(cd "$BUILD_DIR/bin" && pwd)"
RUNS=${RUNS:-3}
DELAYED=${DELAYED:-1}
SECTIONS=${SECTIONS:-sync,retrieval,connections,invoices,dashboard,customers,reconcile}
section() { [[ ",$SECTIONS," == *",$1,"* ]]; }
ORDERS=${ORDERS:-20000}
PRODUCTS=${PRODUCTS:-2000}
KEY=ck_bench
SECRET=cs_bench
work=$(mktemp -d -t quillerby-bench.XXXXXX)
shop_pid=""
cleanup() { [ -n "$shop_pid" ] && kill "$shop_pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

start_shop() { # $1: delay in ms, then extra demo shop options
  local delay=$1; shift
  [ -n "$shop_pid" ] && kill "$shop_pid" 2>/dev/null && wait "$shop_pid" 2>/dev/null || true
  "$BIN/quillerby-demo-shop" --port 0 --key $KEY --secret $SECRET --orders "$ORDERS" --products "$PRODUCTS" \
    --seed 7 --delay "$delay" "$@" > "$work/shop.log" 2>&1 &
  shop_pid=$!
  URL=""
  for _ in $(seq 1 300); do
    URL=$(sed -n 's/^listening on //p' "$work/shop.log" | head -n 1)
    [ -n "$URL" ] && break
    sleep 0.1
  done
  [ -n "$URL" ] || { cat "$work/shop.log" >&2; exit 1; }
}

fresh_home() { # a new per-user folder connected to the shop
  HOME_DIR="$work/home-$RANDOM$RANDOM"
  "$BIN/quillerby-cli" --home "$HOME_DIR" --documents "$work" setup --engine sqlite > /dev/null
  "$BIN/quillerby-cli" --home "$HOME_DIR" store-test --url "$URL" --key $KEY --secret $SECRET > /dev/null
}

# measure NAME COMMAND...: one run; records wall, cpu and peak KB (wall to the microsecond: time(1) gives
# hundredths, too coarse for a run of 60 ms).
measure() {
  local name=$1; shift
  "$BIN/quillerby-bench-timed" "$@" > "$work/time" 2> "$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
  read -r wall cpu rss < "$work/time"
  printf '%s %s %s %s\n' "$name" "$wall" "$cpu" "$rss" >> "$work/results"
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

report() { # NAME LABEL
  local wall cpu rss
  wall=$(awk -v n="$1" '$1==n {print $2}' "$work/results" | median)
  cpu=$(awk -v n="$1" '$1==n {print $3}' "$work/results" | median)
  rss=$(awk -v n="$1" '$1==n {print $4}' "$work/results" | sort -n | tail -n 1)
  printf '%-44s wall %7.3f s   cpu %7.2f s   peak %6.1f MB\n' "$2" "$wall" "$cpu" "$(echo "$rss / 1024" | bc -l)"
  eval "W_$1=$wall"
  eval "C_$1=$cpu"
}

# The statistics window and the customer list on 200,000 orders, 600,000 lines and 50,000 customers written
# straight into a new embedded database (built once when both sections run). Every run prints the load
# average first: wall times only mean something on an otherwise idle machine.
history() {
  HISTORY="$work/history"
  [ -f "$HISTORY/qv000.db" ] && return
  "$BIN/quillerby-bench-db" --home "$HISTORY" --orders "${DASH_ORDERS:-200000}" --customers "${DASH_CUSTOMERS:-50000}" --seed 7
}
load_average() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }

# Each statement, then the window's first showing (created, shown, wholly painted).
dashboard() {
  history
  for _ in $(seq 1 "$RUNS"); do
    load_average
    QT_QPA_PLATFORM=offscreen "$BIN/quillerby-bench-dashboard" --home "$HISTORY" 2> /dev/null
  done
}

# The customer list as the program's start creates it: view script, chart and the queued first load, until
# the list is filled and the window painted; then each statement. A first, untimed run creates the view
# and its index, which happens once per database.
customers() {
  history
  QT_QPA_PLATFORM=offscreen "$BIN/quillerby-bench-customers" --home "$HISTORY" > /dev/null 2>&1
  for _ in $(seq 1 "$RUNS"); do
    load_average
    QT_QPA_PLATFORM=offscreen "$BIN/quillerby-bench-customers" --home "$HISTORY" 2> /dev/null
  done
}

: > "$work/results"
if section sync; then
start_shop 0
for _ in $(seq 1 "$RUNS"); do
  fresh_home
  measure a "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes
  measure b "$BIN/quillerby-bench-download" "$URL" $KEY $SECRET orders 60
  measure c "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes
  measure d "$BIN/quillerby-cli" --home "$HOME_DIR" sync-products
done
if [ "$DELAYED" = 1 ]; then
  start_shop 200
  fresh_home
  measure e "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes
  measure r "$BIN/quillerby-bench-download" "$URL" $KEY $SECRET orders 60
fi
fi

# The orders waiting to be processed: WAITING orders, all in "processing", through the built-in relay
# (pages of 100), against the raw download of the same pages.
WAITING=${WAITING:-2000}
if section retrieval; then
ORDERS=$WAITING start_shop 0 --waiting "$WAITING"
for _ in $(seq 1 "$RUNS"); do
  fresh_home
  sync # the set-up's own writes are not the retrieval's to wait for
  measure f "$BIN/quillerby-cli" --home "$HOME_DIR" retrieve
  measure g "$BIN/quillerby-bench-download" "$URL" $KEY $SECRET orders 100
done
if [ "$DELAYED" = 1 ]; then
  ORDERS=$WAITING start_shop 200 --waiting "$WAITING"
  fresh_home
  "$BIN/quillerby-bench-download" "$URL" $KEY $SECRET orders 100 > /dev/null # the shop renders its pages once
  measure h "$BIN/quillerby-cli" --home "$HOME_DIR" retrieve
  measure i "$BIN/quillerby-bench-download" "$URL" $KEY $SECRET orders 100
fi
fi

if section sync; then
echo "Demo shop: $ORDERS orders, $PRODUCTS products, 127.0.0.1; medians of $RUNS runs (peak: the highest)"
report a "(a) first full order sync"
report b "(b) raw download of the same pages"
report c "(c) second order sync, nothing new"
report d "(d) product sync"
printf 'ratio (a)/(b): %.2f\n' "$(echo "$W_a / $W_b" | bc -l)"
printf 'CPU per order in (a): %.1f µs (%d orders)\n' "$(echo "$C_a * 1000000 / $ORDERS" | bc -l)" "$ORDERS"
fi
if section retrieval; then
echo "Demo shop: $WAITING orders waiting to be processed"
report f "(f) retrieval of the waiting orders"
report g "(g) raw download of the same pages"
printf 'ratio (f)/(g): %.2f\n' "$(echo "$W_f / $W_g" | bc -l)"
if [ "$DELAYED" = 1 ]; then
  report h "(h) retrieval, shop delay 200 ms"
  report i "    raw download, shop delay 200 ms"
  printf 'ratio (h)/(i): %.3f\n' "$(echo "$W_h / $W_i" | bc -l)"
fi
fi
if section sync && [ "$DELAYED" = 1 ]; then
  report e "(e) first full order sync, shop delay 200 ms"
  report r "    raw download, shop delay 200 ms"
  printf 'ratio (e)/(raw with delay): %.3f\n' "$(echo "$W_e / $W_r" | bc -l)"
fi

# Several pages at once: the first full order sync with Connections=4 and with Connections=1 beside the raw
# download of the same pages one after the other (the reference), against a shop that holds every answer
# back SLOW_MS (200 ms, a real shop's time for a page), and against the same shop answering at once. One
# run each by default (PARALLEL_RUNS): at 200 ms the two sequential downloads take over a minute each.
PARALLEL_RUNS=${PARALLEL_RUNS:-1}
with_connections() { # N: Connections=N in the per-user folder's config.ini
  sed -i "/^\[Connection\]/a Connections=$1" "$HOME_DIR/config.ini"
}
parallel() { # SUFFIX DELAY
  start_shop "$2"
  load_average
  "$BIN/quillerby-bench-download" "$URL" $KEY $SECRET orders 60 > /dev/null # the shop renders its pages once
  for _ in $(seq 1 "$PARALLEL_RUNS"); do
    measure "raw$1" "$BIN/quillerby-bench-download" "$URL" $KEY $SECRET orders 60
    fresh_home; with_connections 1
    measure "one$1" "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes
    fresh_home; with_connections 4
    measure "four$1" "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes
  done
  load_average
}
if section connections; then
  [ "$DELAYED" = 1 ] && parallel _slow "${SLOW_MS:-200}"
  parallel _fast 0
fi

# The same against a real WooCommerce shop (../shared/realshop, seeded with bench/seed-realshop.py): needs
# REAL_SHOP_URL, REAL_SHOP_CK, REAL_SHOP_CS and REAL_SHOP_CERT, and is not among the default sections.
real_home() {
  HOME_DIR="$work/home-$RANDOM$RANDOM"
  "$BIN/quillerby-cli" --home "$HOME_DIR" --documents "$work" setup --engine sqlite > /dev/null
  sed -i "/^\[Connection\]/a TrustedCertificates=$REAL_SHOP_CERT" "$HOME_DIR/config.ini"
  "$BIN/quillerby-cli" --home "$HOME_DIR" store-test --url "$REAL_SHOP_URL" --key "$REAL_SHOP_CK" \
    --secret "$REAL_SHOP_CS" > /dev/null
}
if section realshop; then
  export QUILLERBY_BENCH_CA=$REAL_SHOP_CERT
  load_average
  "$BIN/quillerby-bench-download" "$REAL_SHOP_URL" "$REAL_SHOP_CK" "$REAL_SHOP_CS" orders 60 # warms the shop
  for _ in $(seq 1 "$PARALLEL_RUNS"); do
    measure raw_real "$BIN/quillerby-bench-download" "$REAL_SHOP_URL" "$REAL_SHOP_CK" "$REAL_SHOP_CS" orders 60
    real_home; with_connections 1
    measure one_real "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes
    real_home; with_connections 4
    measure four_real "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes
  done
  load_average
fi

# Reconciliation: `quillerby-cli reconcile` for the month whose history holds the fewest orders from
# RECONCILE_MONTH (5,000) up, against the demo shop (RECONCILE_ORDERS over three years, no delay) and the
# history synchronised from it just before (not timed). Exit code 3 (differences: the shop's partial
# refunds) counts as a run like 0.
RECONCILE_ORDERS=${RECONCILE_ORDERS:-150000}
RECONCILE_MONTH=${RECONCILE_MONTH:-5000}
if section reconcile; then
  ORDERS=$RECONCILE_ORDERS start_shop 0
  fresh_home
  "$BIN/quillerby-cli" --home "$HOME_DIR" sync-orders --yes > /dev/null 2>&1
  read -r MONTH MONTH_ORDERS < <("$BIN/quillerby-cli" --home "$HOME_DIR" query \
    "select substr(Post_date, 1, 7) as m, count(*) as n from Orders000 group by m having count(*) >= $RECONCILE_MONTH
     order by n limit 1" | tail -n +2 | tr '\t' ' ')
  [ -n "${MONTH:-}" ] || { echo "no month with $RECONCILE_MONTH orders; raise RECONCILE_ORDERS" >&2; exit 1; }
  FROM=$MONTH-01
  TO=$(date -d "$FROM +1 month -1 day" +%F)
  load_average
  for _ in $(seq 1 "$RUNS"); do
    "$BIN/quillerby-bench-timed" "$BIN/quillerby-cli" --home "$HOME_DIR" reconcile --from "$FROM" --to "$TO" \
      > "$work/time" 2> "$work/stderr" && code=0 || code=$?
    [ "$code" = 0 ] || [ "$code" = 3 ] || { cat "$work/stderr" >&2; exit 1; }
    read -r wall cpu rss < "$work/time"
    printf '%s %s %s %s\n' k "$wall" "$cpu" "$rss" >> "$work/results"
  done
  load_average
  echo "Reconciliation: $FROM to $TO, $MONTH_ORDERS orders in the history; medians of $RUNS runs"
  report k "(k) reconcile a month (budget 3 s)"
fi

# Invoices: INVOICES orders of the last retrieval (3 items each) in a fresh embedded database, rendered
# with the shipped "A4 Design.fr3" (the built-in receipt without it) into one PDF as a whole process; and
# the preview of the same run, timed from the moment it is asked for to page 1 painted.
INVOICES=${INVOICES:-500}
if section invoices; then
  HOME_DIR="$work/invoices-home"
  DOCS="$work/Documents"
  cli() { "$BIN/quillerby-cli" --home "$HOME_DIR" --documents "$DOCS" "$@"; }
  cli setup --engine sqlite > /dev/null
  cli query "insert into copyfromexcel (order_id, post_date, status, mobile, country, currency, order_shipping,
      tax_total, order_total, payment_method, _billing_first_name, _billing_last_name, _billing_address_1,
      _billing_city, customer_note)
    with recursive n(i) as (select 1 union all select i + 1 from n where i < $INVOICES)
    select cast(100000 + i as text), '2026-12-0' || (1 + i % 9) || ' 10:15:00', 'processing',
      '05' || (10000000 + i), 'SA', 'SAR', '15.00', '6.75', '66.75', 'Cash on delivery',
      'Customer', 'No. ' || i, 'Street ' || i, 'Riyadh', 'Ring before delivery' from n" > /dev/null
  cli query "insert into copyitems (order_id, post_date, qty, total_tax, line_total, vat_ratio, sku,
      item_name, price)
    with recursive n(i) as (select 1 union all select i + 1 from n where i < $INVOICES),
      k(j) as (select 1 union all select j + 1 from k where j < 3)
    select cast(100000 + i as text), '2026-12-01 10:15:00', cast(j as text), '2.25', cast(15 * j as text),
      '0.05', 'SKU-' || j, 'Item ' || j || ' of order ' || i, '15.00' from n, k order by i, j" > /dev/null
  IDS=$(seq -s, 100001 $((100000 + INVOICES)))
  # The shipped default template as in the source tree (the desktop program installs it at start).
  TEMPLATE="$(cd "$(dirname "$0")/.." && pwd)/resources/reports/A4 Design.fr3"
  TEMPLATE_ARGS=()
  TEMPLATE_NAME="built-in receipt"
  if [ -f "$TEMPLATE" ]; then TEMPLATE_ARGS=(--template "$TEMPLATE"); TEMPLATE_NAME=$(basename "$TEMPLATE"); fi
  PREVIEW_MS=""
  for _ in $(seq 1 "$RUNS"); do
    measure p "$BIN/quillerby-cli" --home "$HOME_DIR" --documents "$DOCS" print-invoices --orders "$IDS" \
      "${TEMPLATE_ARGS[@]}" --pdf "$work/invoices.pdf"
    line=$(QT_QPA_PLATFORM=offscreen "$BIN/quillerby-bench-preview" --home "$HOME_DIR" --documents "$DOCS" \
      "${TEMPLATE_ARGS[@]}" --orders "$IDS" 2>/dev/null)
    PREVIEW_MS="$PREVIEW_MS$(echo "$line" | sed -n 's/^first page painted after \([0-9]*\) ms.*/\1/p')\n"
    LAYOUT_LINE=$line
  done
  PAGES=$(pdfinfo "$work/invoices.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
  echo "Invoices: $INVOICES orders, 3 items each, template: $TEMPLATE_NAME, ${PAGES:-?} pages; medians of $RUNS runs"
  report p "(p) $INVOICES invoices into one PDF"
  printf '%-44s %s ms (budget 300 ms)\n' "(q) preview: page 1 painted after" "$(printf "$PREVIEW_MS" | grep . | median)"
  echo "    last run: $LAYOUT_LINE"
fi
if section connections; then
  echo "Demo shop: $ORDERS orders; medians of $PARALLEL_RUNS runs"
  if [ "$DELAYED" = 1 ]; then
  report raw_slow "raw download, one page after the other, ${SLOW_MS:-200} ms"
  report one_slow "first full order sync, Connections=1, ${SLOW_MS:-200} ms"
  report four_slow "first full order sync, Connections=4, ${SLOW_MS:-200} ms"
  printf 'ratio Connections=4 / raw download: %.3f (budget 0.30)\n' "$(echo "$W_four_slow / $W_raw_slow" | bc -l)"
  printf 'ratio Connections=4 / Connections=1: %.3f (budget 0.30)\n' "$(echo "$W_four_slow / $W_one_slow" | bc -l)"
  fi
  report raw_fast "raw download, one page after the other, no delay"
  report one_fast "first full order sync, Connections=1, no delay"
  report four_fast "first full order sync, Connections=4, no delay"
  printf 'ratio Connections=4 / raw download, no delay: %.2f (budget 2)\n' "$(echo "$W_four_fast / $W_raw_fast" | bc -l)"
fi
if section realshop; then
  echo "Real WooCommerce shop at $REAL_SHOP_URL; medians of $PARALLEL_RUNS runs"
  report raw_real "raw download, one page after the other"
  report one_real "first full order sync, Connections=1"
  report four_real "first full order sync, Connections=4"
  printf 'ratio Connections=4 / raw download: %.3f (budget 0.5)\n' "$(echo "$W_four_real / $W_raw_real" | bc -l)"
fi
if section dashboard; then
  dashboard
fi
if section customers; then
  customers
fi
