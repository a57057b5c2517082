#!/usr/bin/env bash
# Installs the build for one user with scripts/install-user.sh, as an ordinary
# user into a fresh home whose path has a space in it, with ~/.local/bin not
# on the PATH, as a panel started at login often has it; then checks what the
# desktop reads: the menu entry starts the installed program by its full path,
# "Open with" lists it for images, and the entry opens frames. Then removes
# the install again and checks that nothing of it is left.
# user_install.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(realpath "$1") id=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d)
chmod 755 "$work"
home="$work/home of a user"
runtime="$work/runtime"
mkdir "$home"
mkdir -m 700 "$runtime"
as_user=()
uid=$(id -u)
cleanup() { rm -rf "$work"; }
if [ "$(id -u)" -eq 0 ]; then
  # Root writes where a user may not; an ordinary user is who installs this.
  uid=65534
  chown "$uid:$uid" "$home" "$runtime"
  as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups)
  # The one file `cmake --install` writes into the build folder, which is the
  # user's own where a user installs.
  manifest=$build/install_manifest.txt
  touch "$manifest"
  chown "$uid" "$manifest"
  cleanup() { chown 0 "$manifest"; rm -rf "$work"; }
fi
trap cleanup EXIT

# A login's bare environment, in the user's home, without ~/.local/bin on the
# PATH; the sanitizers' settings pass through, so that their reports count.
user() {
  local keep=()
  for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    [ -n "${!v:-}" ] && keep+=("$v=${!v}")
  done
  (cd "$home" && "${as_user[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$runtime" \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 "${keep[@]}" "$@")
}

status=0
fail() { echo "FAIL: $*"; status=1; }

user "$source_dir/scripts/install-user.sh" "$build"
installed=$(cd "$home" && find .local -type f ! -name mimeinfo.cache)

program="$home/.local/bin/moraven"
entry="$home/.local/share/applications/$id.desktop"
[ -x "$program" ] || fail "the program is not installed at $program"
[ "$(stat -c %u "$program")" = "$uid" ] || fail "$program is not the user's own"
grep -qxF "Exec=\"$program\" %F" "$entry" || fail "the entry's Exec does not start $program: $(grep '^Exec=' "$entry")"
grep -qxF "TryExec=$program" "$entry" || fail "the entry's TryExec does not name $program: $(grep '^TryExec=' "$entry")"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate"
if [ -n "$out" ]; then
  echo "$out"
  status=1
fi

# What "Open with" reads: the types each entry opens.
cache="$home/.local/share/applications/mimeinfo.cache"
grep -q "^image/png=.*$id\.desktop" "$cache" 2>/dev/null || fail "$cache does not list $id.desktop for image/png"

# GIO hides an entry whose TryExec is not found on the PATH.
registered() { user gio mime image/png 2>/dev/null | sed -n '/^Registered applications:/,/^[^[:space:]]/p' | grep -qx "[[:space:]]*$id.desktop"; }
if command -v gio >/dev/null; then
  registered || fail "gio mime image/png does not list $id.desktop"
else
  echo "SKIP: no gio here to ask which applications open image/png"
fi

# Started from the entry as "Open with" does it, with two frames.
user xvfb-run -a -s "-screen 0 1280x1024x24" "$source_dir/tests/desktop/open_with.sh" "$entry" \
  || fail "two frames opened through the installed entry: see above"

user "$source_dir/scripts/install-user.sh" --uninstall "$build"
for path in $installed; do
  [ -e "$home/$path" ] && fail "left behind by --uninstall: ~/$path"
done
grep -q "$id\.desktop" "$cache" 2>/dev/null && fail "$cache still lists $id.desktop"
if command -v gio >/dev/null && registered; then
  fail "gio mime image/png still lists $id.desktop"
fi
[ $status -eq 0 ] && echo "The user's install is seen by the menu and \"Open with\", opens frames, and goes away cleanly"
exit $status
