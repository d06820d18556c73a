#!/usr/bin/env bash
# Validates the .desktop file and the AppStream metadata with the desktop's own tools: AppStream's
# pedantic validator (Debian, Flathub) with nothing reported but what tests/tools.sh
# (appstream_issues) lists with its reason, and appstream-glib's strict one (Fedora's).
set -euo pipefail
data=${1:?usage: desktop_files.sh DATA-FOLDER}
source "$(dirname "$0")/tools.sh"
require appstreamcli desktop-file-validate appstream-util
desktop-file-validate "$data/org.clavorin.clavorin.desktop"
appstreamcli validate --pedantic --no-net "$data/org.clavorin.clavorin.metainfo.xml" || true
issues=$(appstream_issues appstreamcli validate --pedantic --no-net "$data/org.clavorin.clavorin.metainfo.xml")
[ -z "$issues" ] || { echo "FAIL: AppStream issues: $issues"; exit 1; }
appstream-util validate-strict --nonet "$data/org.clavorin.clavorin.metainfo.xml" ||
    { echo "FAIL: appstream-util's strict validation"; exit 1; }
echo "PASS: the launcher and the AppStream metadata validate"
