#!/usr/bin/env bash
# Validates the .desktop file and the AppStream metadata with the desktop's own tools.
set -euo pipefail
data=${1:?usage: desktop_files.sh DATA-FOLDER}
source "$(dirname "$0")/tools.sh"
require appstreamcli desktop-file-validate
desktop-file-validate "$data/org.clavorin.clavorin.desktop"
appstreamcli validate --pedantic --no-net "$data/org.clavorin.clavorin.metainfo.xml"
