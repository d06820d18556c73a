#!/usr/bin/env bash
# Texts in encodings other than GBK and UTF-8 load through the real file dialog as their authors
# wrote them: a Big5 text in Chinese mode, a Windows-1252 text with curly quotes and accents and a
# Windows-1250 Polish one in English mode, a Windows-1251 Russian one in Chinese mode (GBK writes
# Cyrillic in two bytes), each with the note that names its encoding; a GB18030 English text with
# four-byte characters, and fullwidth English, in English mode, with no note; the reference lines
# read back over AT-SPI.
set -euo pipefail
program=${1:?usage: encodings.sh PATH-TO-CLAVORIN}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xlib.sh"
start_atspi

traditional="繁體中文測試：這是一段用來測試編碼偵測的文字，內容包括常用的漢字與標點符號。我們希望程式能夠正確地讀出這些字，而不是一堆亂碼。"
latin="“Hello,” she said. It’s a café — naïve, isn’t it?"
polish="Wczoraj pojechałem do Krakowa, a dzisiaj jestem w Gdańsku. Jutro wrócę do domu i będę odpoczywał, bo jeża ośm razy widziałem."
russian="Вчера я ездил в Москву, а сегодня я дома. Завтра снова поеду на работу и буду читать книги."
/usr/bin/python3 - "$E2E_TMP" "$traditional" "$latin" "$polish" "$russian" <<'PY'
import sys
folder, traditional, latin, polish, russian = sys.argv[1:]
open(folder + "/big5.txt", "wb").write(((traditional + "\r\n") * 3).encode("big5"))
open(folder + "/windows-1252.txt", "wb").write((latin + "\r\n").encode("cp1252"))
open(folder + "/windows-1250.txt", "wb").write((polish + "\r\n").encode("cp1250"))
open(folder + "/windows-1251.txt", "wb").write((russian + "\r\n").encode("cp1251"))
open(folder + "/gb18030.txt", "wb").write("Hello \U00020000 world \u3400 again!\r\nSecond line here.\r\n".encode("gb18030"))
open(folder + "/fullwidth.txt", "wb").write("Order ＡＢＣ has １２３ items． Model Ｘ９００ costs ５０ dollars！\n".encode("utf-8"))
PY

start_x 1024x768
start_program "$program"
win=$(wait_for_window '^Clavorin$')
focus_window "$win"

# Loads a file, answers the note about its encoding (unless "no note"), and prints the first
# reference line.
load_and_read() {
    local key=$1 path=$2 note
    if [ "${3:-}" = "no note" ]; then
        open_file "$win" "$key" "$path"
        /usr/bin/python3 "$E2E_DIR/atspi.py" text "参考行 1" "$E2E_DEADLINE"
        return
    fi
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

line=$(load_and_read alt+e "$E2E_TMP/windows-1250.txt")
expected="Wczoraj pojechalem do Krakowa, a dzisiaj jestem w Gdansku. Jutro wroce do domu i bede odpoczywal, bo jeza osm razy widzialem."
[ "$line" = "${expected:0:139}" ] || fail "the Windows-1250 text reads '$line'"
echo "Windows-1250: $line"

line=$(load_and_read alt+c "$E2E_TMP/windows-1251.txt")
cyrillic=$(tr -d ' ,.' <<<"$russian")
[ "$line" = "${cyrillic:0:69}" ] || fail "the Windows-1251 text reads '$line'"
echo "Windows-1251: $line"

line=$(load_and_read alt+e "$E2E_TMP/gb18030.txt" "no note")
[ "$line" = "Hello  world  again! Second line here." ] || fail "the GB18030 text reads '$line'"
echo "GB18030: $line"

line=$(load_and_read alt+e "$E2E_TMP/fullwidth.txt" "no note")
[ "$line" = "Order ABC has 123 items. Model X900 costs 50 dollars!" ] || fail "the fullwidth text reads '$line'"
echo "fullwidth: $line"

xdotool key alt+x
wait_for_exit || fail "Alt+X did not end the program"
echo "PASS: Big5, Windows-1252, -1250 and -1251 texts read as written, each with its note; GB18030 and fullwidth English too"
