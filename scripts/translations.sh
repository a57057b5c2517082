#!/usr/bin/env bash
# Brings translations/*.ts up to date with the texts in the sources: new texts
# arrive unfinished, texts gone from the sources leave. With --check, changes
# nothing and fails when a file is behind the sources or has an unfinished entry.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
sources=(renaming engine run platform ren Unit2 app)
options=(-silent -locations none -no-obsolete -no-ui-lines -source-language ru -tr-function-alias translate+=Tr)

check=false
[ "${1-}" = --check ] && check=true
status=0
for ts in translations/*.ts; do
    language=$(basename "$ts" .ts); language=${language#moraven_}
    if $check; then
        copy=$(mktemp --suffix=.ts); trap 'rm -f "$copy"' EXIT
        cp "$ts" "$copy"
        # lupdate's notes on what it skips in the sources are no failure.
        if ! log=$("$lupdate" "${options[@]}" -target-language "$language" "${sources[@]}" -ts "$copy" 2>&1); then
            echo "$log" >&2
            exit 1
        fi
        if ! cmp -s "$ts" "$copy"; then
            echo "$ts is behind the sources; run scripts/translations.sh and translate what is new:" >&2
            diff -u "$ts" "$copy" >&2 || true
            status=1
        fi
        if grep -n 'type="unfinished"\|type="vanished"\|type="obsolete"' "$ts" >&2; then
            echo "$ts has texts without a translation (above)" >&2
            status=1
        fi
    else
        "$lupdate" "${options[@]}" -target-language "$language" "${sources[@]}" -ts "$ts"
    fi
done
exit $status
