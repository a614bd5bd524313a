#!/usr/bin/env bash
# check_datasheet.sh PAGE WORK_DIR MIN_PICTURES
#
# Loads the datasheet in headless chromium, as a customer's browser would,
# and fails unless: the page references nothing outside itself, the browser
# reports no console error, its DOM holds every picture of the page (at least
# MIN_PICTURES) and no NaN, and it draws the whole page into a screenshot
# (WORK_DIR/datasheet.png, kept to look at).
set -euo pipefail
page=$1 work=$2 minimum=$3
rm -rf "$work"
mkdir -p "$work/profile"
fail() { echo "datasheet: $*" >&2; exit 1; }

# No scripts and nothing fetched: every picture is inline.
if grep -Eio '(src|href)=|url\(|<script|@import|https?://' "$page" | head -3 | grep -q .; then
  fail "$page references something outside itself: $(grep -Eio '(src|href)=[^ >]*|url\([^)]*|<script|@import|https?://[^ "]*' "$page" | head -3 | tr '\n' ' ')"
fi
in_page=$(grep -o '<svg' "$page" | wc -l)
[ "$in_page" -ge "$minimum" ] || fail "$page holds $in_page pictures, fewer than $minimum"

chromium_run() {
  chromium --headless --no-sandbox --disable-gpu --disable-background-networking \
    --disable-component-update --disable-sync --no-first-run --user-data-dir="$work/profile" \
    --enable-logging=stderr --v=0 "$@"
}
url="file://$(cd "$(dirname "$page")" && pwd)/$(basename "$page")"
chromium_run --dump-dom "$url" >"$work/dom.html" 2>"$work/dom.log" || fail "chromium could not load $url: $(tail -3 "$work/dom.log")"
# Tall enough for the whole page: its figures and tables take about 4300 pixels.
chromium_run --hide-scrollbars --window-size=1400,5000 --screenshot="$work/datasheet.png" "$url" \
  >"$work/screenshot.log" 2>&1 || fail "chromium could not draw $url: $(tail -3 "$work/screenshot.log")"

if grep -h 'CONSOLE' "$work/dom.log" "$work/screenshot.log" | grep -Eiq 'error|uncaught'; then
  fail "console errors: $(grep -h 'CONSOLE' "$work/dom.log" "$work/screenshot.log" | head -3)"
fi
in_dom=$(grep -o '<svg' "$work/dom.html" | wc -l)
[ "$in_dom" -eq "$in_page" ] || fail "the DOM holds $in_dom of the page's $in_page pictures"
polylines=$(grep -o '<polyline' "$work/dom.html" | wc -l)
[ "$polylines" -ge "$minimum" ] || fail "the DOM holds only $polylines curves"
if grep -q 'NaN' "$work/dom.html"; then fail "the DOM holds NaN: $(grep -o '.\{40\}NaN.\{20\}' "$work/dom.html" | head -1)"; fi
[ -s "$work/datasheet.png" ] || fail "no screenshot was drawn"
echo "datasheet: $in_dom pictures, $polylines curves, drawn into $work/datasheet.png"
