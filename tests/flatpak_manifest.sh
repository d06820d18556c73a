#!/usr/bin/env bash
# The Flatpak manifest as Flathub's reviewers and its linter (flatpak-builder-lint) read it, offline
# (the KDE runtime can't be fetched here, so it is never built): flatpak-builder reads it, it holds
# to flatpak-builder's JSON Schema (flatpak-builder itself only warns on a misspelt key), and it
# keeps Flathub's conventions: the application's id is the metadata's and the launcher's, a KDE
# runtime of a Qt the program builds with, the sandbox's sockets and nothing of the user's files
# (the file dialog goes through the portal), every source pinned, the line fonts as modules of their
# own, no tests built. Of the linter's manifest checks, those that need no network: the id's form,
# the top level, the finish-args, and every source (no folder, git over https at a commit, no weak
# checksums); and the program's source is a commit of this repository. What it asks of Flathub's
# servers (a runtime not at its end of life, the id's domain reachable) can't be asked here.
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
/usr/bin/python3 - "$manifest" "$root/tests/schemas/flatpak-manifest.schema.json" "$root/data" "$root" <<'PYTHON'
import json
import pathlib
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

import jsonschema

manifest_path, schema_path, data, root = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]), sys.argv[4]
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
# Flathub keeps two KDE 6 runtimes; 6.10 was the current one when the manifest was last pinned, and
# an older one is at or near its end of life (which only Flathub's servers can tell).
version = re.fullmatch(r"6\.(\d+)", manifest.get("runtime-version", ""))
expect(version and int(version.group(1)) >= 10, "the runtime is older than KDE 6.10, Flathub's current")
args = manifest.get("finish-args", [])
for wanted in ("--share=ipc", "--socket=wayland", "--socket=fallback-x11", "--device=dri", "--socket=pulseaudio"):
    expect(wanted in args, f"finish-args lack {wanted}")
for arg in args:
    expect(not arg.startswith("--filesystem") and arg not in ("--socket=x11", "--device=all"),
           f"finish-args ask for {arg}: more than the program needs")
# The linter's rules for the id, the top level and the sandbox.
parts = manifest.get("id", "").split(".")
expect(3 <= len(parts) <= 5 and all(re.fullmatch(r"[A-Za-z_][\w-]*", p) for p in parts),
       "the id is not three to five components of letters, digits, _ and -")
expect(parts[-1] != "desktop", "the id ends in .desktop")
expect(parts[1:2] not in (["github"], ["gitlab"], ["codeberg"]), "the id names a code host's domain")
expect(not manifest.get("command", "").startswith("/"), "the command is a path")
expect("branch" not in manifest, "the manifest names a branch (Flathub sets it)")
expect(manifest.get("modules"), "no modules")
for cleanup in manifest.get("cleanup", []):
    expect(not cleanup.startswith("/lib/debug"), "the debug symbols are cleaned up")
sockets = {a.split("=", 1)[1] for a in args if a.startswith("--socket=")}
expect(not ({"x11", "wayland"} <= sockets or {"x11", "fallback-x11"} <= sockets), "both X11 and Wayland sockets")
expect("fallback-x11" not in sockets or "wayland" in sockets, "fallback-x11 without wayland")
expect(not sockets & {"x11", "fallback-x11"} or "--share=ipc" in args, "X11 without --share=ipc")
expect(not sockets & {"gpg-agent", "ssh-auth", "inherit-wayland-socket"}, f"sockets the program has no use for: {sockets}")
for arg in args:
    expect(not re.match(r"--(own|talk|system-talk)-name=.*(\*|org\.freedesktop\.Flatpak)", arg),
           f"{arg}: a wildcard name, or the way out of the sandbox")
    expect(not re.match(r"--(nosocket|unshare|nodevice)=", arg), f"{arg}: removes what the sandbox never gave")
modules = {m["name"]: m for m in manifest.get("modules", []) if isinstance(m, dict)}
for name, module in modules.items():
    expect("--share=network" not in module.get("build-options", {}).get("build-args", []),
           f"{name}: network access while building")
    git_destinations = []
    for source in module.get("sources", []):
        kind = source.get("type")
        expect(kind != "dir", f"{name}: a folder source, which Flathub does not build")
        expect("/" not in source.get("dest-filename", ""), f"{name}: dest-filename is a path")
        if kind == "git":
            expect(source.get("url", "").startswith("https://"), f"{name}: a git source not over https")
            expect(re.fullmatch(r"[0-9a-f]{40}", source.get("commit", "")), f"{name}: a git source without its commit")
            expect("branch" not in source, f"{name}: a git source that follows a branch")
            git_destinations.append(source.get("dest", "."))
        elif kind in ("archive", "file") and "url" in source:
            expect(re.fullmatch(r"[0-9a-f]{64}", source.get("sha256", "")), f"{name}: a download without its sha256")
            expect(not {"sha1", "md5"} & source.keys(), f"{name}: a weak checksum")
    expect(len(git_destinations) == len(set(git_destinations)), f"{name}: git sources stacked in one folder")
# The program is built from a commit of this repository, and from its tag where one is named.
program_sources = [s for s in modules.get("clavorin", {}).get("sources", []) if s.get("type") == "git"]
expect(len(program_sources) == 1, "the program is not built from one git source")
history = subprocess.run(["git", "-C", root, "rev-parse", "--is-shallow-repository"], capture_output=True, text=True)
for source in program_sources[:1]:
    commit = source.get("commit", "")
    if history.returncode == 0 and history.stdout.strip() == "false":
        known = subprocess.run(["git", "-C", root, "merge-base", "--is-ancestor", commit, "HEAD"], capture_output=True)
        expect(known.returncode == 0, f"the program's commit {commit} is not in this repository's history")
        if "tag" in source:
            tagged = subprocess.run(["git", "-C", root, "rev-parse", "--verify", "-q", source["tag"] + "^{commit}"],
                                    capture_output=True, text=True)
            expect(tagged.returncode != 0 or tagged.stdout.strip() == commit,
                   f"the tag {source['tag']} names another commit than {commit}")
    else:
        print(f"the program's commit {commit} not checked: no full git history here")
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
