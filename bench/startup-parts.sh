#!/usr/bin/env bash
# Where the program's instructions to its first frame go, part by part (callgrind, inclusive
# counts, cut where the first frame is flushed), in a private X server of each size.
#   startup-parts.sh PROGRAM [SIZE...]     (sizes default to 1024x768 1920x1080)
# Counted apart: the title (its layout and its paint), the menu (built and painted), the window's layout
# (without the title's), the line font's choice (without the font database, which any Qt window
# with text loads), the grid of lines (built, laid out, painted), and the rest (Qt itself, the
# libraries' loading, the window's show).
set -euo pipefail
usage="usage: startup-parts.sh PROGRAM [SIZE...]"
program=${1:?$usage}
sizes=("${@:2}")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024x768 1920x1080)
source "$(cd "$(dirname "$0")/.." && pwd)/tests/e2e/xlib.sh"
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORMTHEME=
unset QT_QPA_PLATFORM
E2E_DEADLINE=300

# inclusive FILE PATTERN: the inclusive count of the first function matching PATTERN, 0 if none.
inclusive() {
    awk -v pattern="$2" '$0 ~ pattern { gsub(",", "", $1); print $1; found = 1; exit } END { if (!found) print 0 }' "$1"
}
# Widget paint events that nest (a widget painting its children) are counted once by callgrind's
# inclusive cost of the outermost call; the parts below do not nest in one another.
printf '%-10s %10s %10s %10s %10s %10s %10s %10s\n' size total title menu layout font grid rest
for size in "${sizes[@]}"; do
    start_x "$size"
    rm -f "$E2E_TMP"/parts.*
    start_program valgrind --tool=callgrind --dump-before='QBackingStore::flush*' \
        --callgrind-out-file="$E2E_TMP/parts.%p" "$program"
    wait_until "$program to flush its first frame" compgen -G "$E2E_TMP/parts.*.1" >/dev/null
    dump=$(compgen -G "$E2E_TMP/parts.*.1" | head -n1)
    wait_until "the dump of $program to be written" grep -qE '^(summary|totals):' "$dump"
    stop_program
    stop_x
    table="$E2E_TMP/parts.txt"
    callgrind_annotate --inclusive=yes --threshold=100 "$dump" >"$table" 2>/dev/null
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$dump")
    f() { inclusive "$table" "$1"; }
    title=$(($(f 'TitleLayer::paintEvent\\(QPaintEvent\\*\\) \\[') + $(f 'TypingWindow::setUpTitle\\(int\\) \\[')))
    menu=$(($(f 'TypingWindow::buildMenu\\(\\) \\[') + $(f 'MenuBar::paintEvent\\(QPaintEvent\\*\\) \\[')))
    layout=$(($(f 'TypingWindow::layOut\\(\\) \\[') - $(f 'TypingWindow::setUpTitle\\(int\\) \\[') - $(f 'LineGrid::layOut\\(Layout::Grid const&\\) \\[')))
    font=$(($(f 'LineFont::choose\\(double, int\\) \\[') - $(f 'QFontDatabase::families\\(')))
    grid=$(($(f 'LineGrid::LineGrid\\(') + $(f 'LineGrid::layOut\\(Layout::Grid const&\\) \\[') + $(f 'LineBox::paintEvent\\(QPaintEvent\\*\\) \\[')))
    rest=$((total - title - menu - layout - font - grid))
    m() { awk -v n="$1" 'BEGIN { printf "%.1f M", n / 1e6 }'; }
    printf '%-10s %10s %10s %10s %10s %10s %10s %10s\n' "$size" "$(m "$total")" "$(m "$title")" "$(m "$menu")" \
        "$(m "$layout")" "$(m "$font")" "$(m "$grid")" "$(m "$rest")"
done
