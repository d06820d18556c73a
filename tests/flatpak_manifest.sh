#!/usr/bin/env bash
# The Flatpak manifest as Flathub's reviewers read it, offline (the KDE runtime can't be fetched
# here, so it is never built): flatpak-builder reads it, it holds to flatpak-builder's JSON Schema
# (flatpak-builder itself only warns on a misspelt key), and it keeps Flathub's conventions: the
# application's id is the metadata's and the launcher's, a KDE runtime of a Qt the program builds
# with, the sandbox's sockets and nothing of the user's files (the file dialog goes through the
# portal), every source pinned, the line fonts as modules of their own, no tests built.
set -euo pipefail
root=${1:?usage: flatpak_manifest.sh SOURCE-FOLDER}
source "$(dirname "$0")/tools.sh"
require flatpak-builder
/usr/bin/python3 -c 'import jsonschema' 2>/dev/null || skip "python3-jsonschema is not installed"
manifest=$root/packaging/flatpak/org.clavorin.clavorin.json
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# flatpak-builder wants a folder for its state even to show a manifest.
(cd "$out" && flatpak-builder --show-manifest "$manifest" >"$out/shown.json" 2>"$out/shown.log") ||
    { cat "$out/shown.log"; echo "FAIL: flatpak-builder cannot read the manifest"; exit 1; }
/usr/bin/python3 - "$manifest" "$root/tests/schemas/flatpak-manifest.schema.json" "$root/data" <<'PYTHON'
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

import jsonschema

manifest_path, schema_path, data = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
manifest = json.loads(pathlib.Path(manifest_path).read_text())
schema = json.loads(pathlib.Path(schema_path).read_text())
problems = [f"{'/'.join(map(str, e.absolute_path)) or '(top)'}: {e.message}"
            for e in jsonschema.Draft7Validator(schema).iter_errors(manifest)]


def expect(condition, problem):
    if not condition:
        problems.append(problem)


app_id = ET.parse(data / "org.clavorin.clavorin.metainfo.xml").getroot().findtext("id")
expect(manifest.get("id") == app_id, f"the id {manifest.get('id')} is not the metadata's {app_id}")
expect((data / f"{manifest.get('id')}.desktop").exists(), "no launcher named after the id")
expect(manifest.get("command") == "clavorin", "the command is not clavorin")
expect(manifest.get("runtime") == "org.kde.Platform" and manifest.get("sdk") == "org.kde.Sdk",
       "not the KDE runtime and SDK")
version = re.fullmatch(r"6\.(\d+)", manifest.get("runtime-version", ""))
expect(version and int(version.group(1)) >= 4, "the runtime is not of a Qt 6 the program builds with (6.4 on)")
args = manifest.get("finish-args", [])
for wanted in ("--share=ipc", "--socket=wayland", "--socket=fallback-x11", "--device=dri", "--socket=pulseaudio"):
    expect(wanted in args, f"finish-args lack {wanted}")
for arg in args:
    expect(not arg.startswith("--filesystem") and arg not in ("--socket=x11", "--device=all"),
           f"finish-args ask for {arg}: more than the program needs")
modules = {m["name"]: m for m in manifest.get("modules", []) if isinstance(m, dict)}
for name, module in modules.items():
    for source in module.get("sources", []):
        kind = source.get("type")
        if kind == "git":
            expect(re.fullmatch(r"[0-9a-f]{40}", source.get("commit", "")), f"{name}: a git source without its commit")
        elif kind in ("archive", "file") and "url" in source:
            expect(re.fullmatch(r"[0-9a-f]{64}", source.get("sha256", "")), f"{name}: a download without its sha256")
for font, file in (("fonts-arphic-uming", "uming.ttc"), ("fonts-inconsolata", "Inconsolata-Regular.ttf")):
    commands = " ".join(modules.get(font, {}).get("build-commands", []))
    expect(file in commands and "share/fonts" in commands, f"no module {font} installing {file} among the fonts")
    expect("share/licenses" in commands, f"{font} installs no licence")
names = list(modules)
expect(names and names[-1] == "clavorin", "the program is not the last module")
options = modules.get("clavorin", {}).get("config-opts", [])
expect("-DCLAVORIN_BUILD_TESTS=OFF" in options and "-DCLAVORIN_BUILD_BENCH=OFF" in options,
       "the program's module builds its tests or benchmarks")
for problem in problems:
    print("FAIL:", problem)
sys.exit(1 if problems else 0)
PYTHON
echo "PASS: flatpak-builder reads the manifest, its schema and Flathub's conventions hold"
