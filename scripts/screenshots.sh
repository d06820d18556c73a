#!/usr/bin/env bash
# Takes the README's screenshots under Xvfb: a Chinese run at 1x on 1024 x 768 and the same at 2x
# scaling on 2048 x 1536, and a line typed with half-width punctuation under full-width (with the
# note that says so); with "details", the result box's details after an English run (light and
# Adwaita-dark) and a Chinese one. Needs a build (scripts/build.sh) and the test packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${CLAVORIN_BUILD_DIR:-$root/build}/bin/clavorin
out=$root/docs/screenshots
mkdir -p "$out"
source "$root/tests/e2e/xlib.sh"

shoot() {
    local size=$1 scale=$2 name=$3
    start_x "$size"
    start_atspi
    QT_SCALE_FACTOR=$scale start_program "$program"
    local win
    win=$(wait_for_window '^Clavorin$')
    focus_window "$win"
    open_file "$win" alt+c "$(dirname "$program")/chinese-tea-utf8.txt"
    xdotool key alt+b
    sleep 0.3
    # The first line with two wrong characters (公 for 婆, 北 for 南), then a little of the second.
    xdotool type --delay 80 "茶园四季，，我的外公家在北方的丘陵地带，屋后是一大片茶园。小时候，每逢寒暑假，母亲都会把我送到外婆家去住。那片茶园，就成了我童年最大的乐园"
    xdotool type --delay 80 "。如今我已经"
    sleep 0.5
    import -window root "$out/$name"
    stop_program
    stop_x
}

# A Chinese line typed with the input method in half-width punctuation mode: once stopped after the
# comma (the note), once typed on (every character under its own).
width_mistake() {
    local name=$1 stop=$2
    start_x 1024x768
    start_atspi
    start_program "$program"
    local win
    win=$(wait_for_window '^Clavorin$')
    focus_window "$win"
    printf '你好，世界。今天天气很好，我们去公园散步吧！\n' >"$E2E_TMP/width.txt"
    open_file "$win" alt+c "$E2E_TMP/width.txt"
    xdotool key alt+b
    sleep 0.3
    local c
    for c in 你 好 , 世 界 . 今 天 天 气; do
        xdotool type --delay 300 "$c"
        [ "$c" = "$stop" ] && break
    done
    sleep 0.5
    import -silent -window root -crop 400x80+0+20 +repage "$out/$name"
    stop_program
    stop_x
}

# A run stopped after some typing with mistakes and a correction, the result box's details opened.
details() {
    local mode=$1 name=$2 text=$3
    shift 3
    start_x "${CLAVORIN_SHOT_SIZE:-1280x1024}"
    start_atspi
    start_program env "$@" "$program"
    local win box
    win=$(wait_for_window '^Clavorin$')
    focus_window "$win"
    local key=alt+c file
    file=$(dirname "$program")/chinese-tea-utf8.txt
    [ "$mode" = en ] && key=alt+e file=$(dirname "$program")/english-lighthouse.txt
    if [ "$*" = "${*#*GTK_THEME}" ]; then
        open_file "$win" "$key" "$file"
    else
        # GTK's own file dialog: its location field takes the path.
        xdotool key "$key"
        focus_window "$(wait_for_window '^打开(英|中)文练习文本$')"
        xdotool key ctrl+l
        xdotool type --delay 20 "$file"
        xdotool key Return
        wait_until "the text to load" caption_is "$win" "*$(basename "$file")"
        focus_window "$win"
    fi
    xdotool key alt+b
    sleep 0.3
    # About twenty seconds of typing: a stretch, a correction, a pause, another stretch.
    xdotool type --delay 200 "$text"
    xdotool key BackSpace BackSpace
    sleep 3
    xdotool type --delay 120 "${text:0:20}"
    sleep 2
    xdotool key alt+s
    box=$(wait_for_window '^考试结束$')
    sleep 1
    xdotool key --window "$box" Tab space
    sleep 1
    case $name in /*) ;; *) name=$out/$name ;; esac
    import -silent -window root "$name"
    stop_program
    stop_x
}

if [ "${1:-}" = details-2x ]; then
    # The same at 2x scaling, to look at (not kept in the README).
    CLAVORIN_SHOT_SIZE=2560x2048 details en /tmp/details-english-2x.png "The Keeper of the Nortern Light" QT_SCALE_FACTOR=2
    exit 0
fi
if [ "${1:-}" = details ]; then
    english="The Keeper of the Nortern Light  On the lsat rock before the open sea"
    details en details-english-light.png "$english"
    details en details-english-dark.png "$english" QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
    details zh details-chinese-light.png "茶园四季，，我的外公家在北方的丘陵地带，屋后是一大片茶园。"
    echo "screenshots in $out"
    exit 0
fi

shoot 1024x768 1 chinese-run-1x.png
shoot 2048x1536 2 chinese-run-2x.png
width_mistake width-mistake-hint.png ,
width_mistake width-mistake-after.png end
echo "screenshots in $out"
