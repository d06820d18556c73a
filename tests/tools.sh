# Sourced by the test scripts: what to do when a tool is missing.
# A missing tool skips the test (exit 77), except under CLAVORIN_STRICT=1, which the test command
# sets after installing every tool: there a test that can't run fails.

# skip REASON: the test can't run here.
skip() {
    if [ -n "${CLAVORIN_STRICT:-}" ]; then
        echo "FAIL: $* (the set-up installs everything this test needs, so this is a failure)" >&2
        exit 1
    fi
    echo "SKIP: $*"
    exit 77
}

# require TOOL...: skips the test where one of the commands is missing.
require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/setup.sh --test installs it)"
    done
}

# appstream_issues COMMAND...: runs an AppStream validation (appstreamcli validate ... or
# validate-tree ...) and prints every issue it reports but these notes (info), on what the metadata
# says on purpose:
#   developer-name-tag-deprecated, developer-info-missing (AppStream 1.0): the developer's name is
#     given as <developer_name>, as appstream-glib's strict validation (Fedora's) refuses the
#     <developer> element 1.0 would have
#   relation-control-in-requires: the keyboard is required, not recommended: a typing test is of
#     no use without one
# Prints nothing when nothing else was reported.
appstream_issues() {
    "$@" 2>&1 | grep -E '^[EWIP]: ' |
        grep -Ev '^I: [^ ]+ (developer-name-tag-deprecated|developer-info-missing|relation-control-in-requires)( |$)' || true
}
