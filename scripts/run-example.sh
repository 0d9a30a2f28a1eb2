#!/usr/bin/env bash
# Builds the job and runs it on examples/Taldevon.DAT in a scratch folder, then shows the result.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
# The release preset's build, the job alone.
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target taldevon)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/Taldevon.DAT" "$work/"
cd "$work"
status=0
"$root/build/release/src/taldevon" || status=$?
echo "exit code: $status"
[ -f Taldevon.SOL ] && { printf 'Taldevon.SOL: '; cat Taldevon.SOL; }
exit $status
