#!/usr/bin/env bash
# Pins the Flatpak manifest's program source to a commit of this repository (default HEAD), and to
# its tag when one names it: what a Flathub submission builds. The manifest can't name the commit
# that holds it, so it is pinned to a commit before, as a release is.
#   scripts/flatpak-pin.sh [COMMIT]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
tag=$(git -C "$root" tag --points-at "$commit" --list 'v[0-9]*' | sort -V | tail -1)
/usr/bin/python3 - "$root/packaging/flatpak/org.clavorin.clavorin.json" "$commit" "$tag" <<'PYTHON'
import json
import sys

path, commit, tag = sys.argv[1:]
with open(path, encoding="utf-8") as file:
    manifest = json.load(file)
program = next(m for m in manifest["modules"] if isinstance(m, dict) and m.get("name") == "clavorin")
source = next(s for s in program["sources"] if s.get("type") == "git")
source.pop("tag", None)
if tag:
    source["tag"] = tag
source["commit"] = commit
with open(path, "w", encoding="utf-8") as file:
    json.dump(manifest, file, indent=2, ensure_ascii=False)
    file.write("\n")
PYTHON
echo "pinned to ${tag:+$tag, }$commit"
