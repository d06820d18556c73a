#!/usr/bin/env bash
# Writes a small encoding corpus from the real texts of installed packages (scripts/encoding-corpus.py)
# and reads it back: fails where a file written in GBK or GB18030 is read as anything else, and
# prints how many files of each encoding read right. Skipped (77) where the texts are not
# installed, except under the test command, which installs them.
set -euo pipefail
bench=${1:?usage: encoding-corpus.sh PATH-TO-BENCH_ENCODINGS}
root=$(cd "$(dirname "$0")/.." && pwd)
# The Chinese fortunes at least; whatever else of the corpus's texts is missing leaves its kinds out.
for needed in /usr/share/games/fortunes/chinese; do
    if [ ! -e "$needed" ]; then
        echo "no $needed: scripts/setup.sh --test installs the corpus's texts"
        [ -n "${CLAVORIN_STRICT:-}" ] && exit 1
        exit 77
    fi
done
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
/usr/bin/python3 "$root/scripts/encoding-corpus.py" "$corpus" --small
"$bench" "$corpus" --check
