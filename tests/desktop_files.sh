#!/usr/bin/env bash
# Validates the .desktop file and the AppStream metadata with the desktop's own tools: nothing
# reported but what tests/tools.sh (appstream_issues) lists with its reason.
set -euo pipefail
data=${1:?usage: desktop_files.sh DATA-FOLDER}
source "$(dirname "$0")/tools.sh"
require appstreamcli desktop-file-validate
desktop-file-validate "$data/org.clavorin.clavorin.desktop"
appstreamcli validate --pedantic --no-net "$data/org.clavorin.clavorin.metainfo.xml" || true
issues=$(appstream_issues appstreamcli validate --pedantic --no-net "$data/org.clavorin.clavorin.metainfo.xml")
[ -z "$issues" ] || { echo "FAIL: AppStream issues: $issues"; exit 1; }
echo "PASS: the launcher and the AppStream metadata validate"
