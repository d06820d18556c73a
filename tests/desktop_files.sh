#!/usr/bin/env bash
# Validates the .desktop file and the AppStream metadata with the desktop's own tools.
set -euo pipefail
data=${1:?usage: desktop_files.sh DATA-FOLDER}
for tool in appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
desktop-file-validate "$data/org.clavorin.clavorin.desktop"
appstreamcli validate --pedantic --no-net "$data/org.clavorin.clavorin.metainfo.xml"
