#!/usr/bin/env bash
# Texts in encodings other than GBK and UTF-8 load through the real file dialog as their authors
# wrote them: a Big5 text in Chinese mode and a Windows-1252 text with curly quotes and accents in
# English mode, each with the note that names its encoding; the reference lines read back over
# AT-SPI.
set -euo pipefail
program=${1:?usage: encodings.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi

traditional="繁體中文測試：這是一段用來測試編碼偵測的文字，內容包括常用的漢字與標點符號。我們希望程式能夠正確地讀出這些字，而不是一堆亂碼。"
latin="“Hello,” she said. It’s a café — naïve, isn’t it?"
/usr/bin/python3 - "$E2E_TMP" "$traditional" "$latin" <<'PY'
import sys
folder, traditional, latin = sys.argv[1:]
open(folder + "/big5.txt", "wb").write(((traditional + "\r\n") * 3).encode("big5"))
open(folder + "/windows-1252.txt", "wb").write((latin + "\r\n").encode("cp1252"))
PY

start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

# Loads a file, answers the note about its encoding, and prints the first reference line.
load_and_read() {
    local key=$1 path=$2 note
    open_file "$win" "$key" "$path" note
    # The note is titled as the main window is until the load renames it: the one that is not it.
    the_note() {
        local id
        id=$(xdotool search --onlyvisible --name '^Clavorin$' 2>/dev/null | grep -vx "$win" | head -n1 || true)
        [ -n "$id" ] && echo "$id" >"$E2E_TMP/note"
    }
    wait_until "the note about the encoding" the_note
    note=$(cat "$E2E_TMP/note")
    close_box "$note"
    focus_window "$win"
    /usr/bin/python3 "$E2E_DIR/atspi.py" text "参考行 1" "$E2E_DEADLINE"
}

# 139 columns: 69 Chinese characters to a line, the file's lines run together.
joined="$traditional$traditional$traditional"
line=$(load_and_read alt+c "$E2E_TMP/big5.txt")
[ "$line" = "${joined:0:69}" ] || fail "the Big5 text reads '$line'"
echo "Big5: $line"

line=$(load_and_read alt+e "$E2E_TMP/windows-1252.txt")
[ "$line" = "\"Hello,\" she said. It's a cafe - naive, isn't it?" ] || fail "the Windows-1252 text reads '$line'"
echo "Windows-1252: $line"

xdotool key alt+x
wait_for_exit || fail "Alt+X did not end the program"
echo "PASS: a Big5 and a Windows-1252 text read as written, each with its note"
