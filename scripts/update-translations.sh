#!/usr/bin/env bash
# Brings resources/translations/*.ts up to date with the tr() texts of src/: new texts are added as unfinished,
# texts no longer in the code are marked vanished (kept for reference while translating). With --prune the
# vanished ones are dropped. tst_translations fails while any text is unfinished or vanished.
set -euo pipefail
cd "$(dirname "$0")/.."
LUPDATE=${LUPDATE:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}
extra=()
[ "${1:-}" = "--prune" ] && extra+=(-no-obsolete)
for ts in resources/translations/quillerby_*.ts; do
  lang=$(basename "$ts" .ts); lang=${lang#quillerby_}
  "$LUPDATE" -silent -locations none -extensions cpp,h -source-language en -target-language "$lang" \
    "${extra[@]}" src -ts "$ts"
done
