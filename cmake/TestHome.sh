#!/bin/sh
# Runs one test program with a home and XDG folders of its own, made afresh
# under the build folder, so that no test reads or writes the user's files
# (settings, the file dialog's history, font and shader caches); and with a
# temporary folder of its own, so that no two test programs running side by
# side meet in the shared one. The temporary and runtime folders stay short
# (under /tmp) wherever the build folder lies, as local sockets made in them
# have a short path limit.
# Usage: TestHome.sh <folder> <program> [arguments...]
set -e
Folder=$1
shift
rm -rf "$Folder"
mkdir -p "$Folder/home" "$Folder/config" "$Folder/data" "$Folder/cache"
TMPDIR=$(mktemp -d /tmp/luma-test.XXXXXX)
XDG_RUNTIME_DIR=$(mktemp -d /tmp/luma-run.XXXXXX)
trap 'rm -rf "$TMPDIR" "$XDG_RUNTIME_DIR"' EXIT
HOME=$Folder/home
XDG_CONFIG_HOME=$Folder/config
XDG_DATA_HOME=$Folder/data
XDG_CACHE_HOME=$Folder/cache
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR
set +e
"$@"
Status=$?
exit $Status
