#!/usr/bin/env bash
# Builds the job and runs it on examples/Taldevon.DAT in a scratch folder, then shows the result.
# Installs only what building the programs needs (Debian packages), and builds them alone: the
# job preset has no tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" --build-only
(cd "$root" && cmake --preset job >/dev/null && cmake --build --preset job --target taldevon)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/examples/Taldevon.DAT" "$work/"
cd "$work"
status=0
"$root/build/job/src/taldevon" || status=$?
echo "exit code: $status"
[ -f Taldevon.SOL ] && { printf 'Taldevon.SOL: '; cat Taldevon.SOL; }
exit $status
