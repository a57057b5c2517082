#!/usr/bin/env bash
# Installs Moraven for the user who runs it, into ~/.local, with no root and
# no package, so that the menu and a file manager's "Open with" offer it at
# once; or takes that install away again.
#   scripts/install-user.sh [BUILD_DIR]              install
#   scripts/install-user.sh --uninstall [BUILD_DIR]  remove
# Without BUILD_DIR it sets up and builds build-release/ first, the Release
# build that is shipped; with one (as the test run gives it) it installs that
# build as it stands.
#
# It installs what the package installs, with one difference: the menu entry
# starts ~/.local/bin/moraven by its full path, since the panel's PATH often
# lacks ~/.local/bin (and an entry whose TryExec is not found is hidden). The
# package's entry names plain `moraven`, which is on every PATH under /usr.
# Deciding this here rather than in `cmake --install` keeps the package as it
# is: cpack installs into a staging folder that may well lie in $HOME too.
set -euo pipefail
cd "$(dirname "$0")/.."
uninstall=false
if [ "${1:-}" = --uninstall ]; then
  uninstall=true
  shift
fi
build=${1:-}
if [ -z "$build" ] && ! $uninstall; then
  scripts/setup.sh --run
  scripts/build.sh --release
fi
build=${build:-build-release}

prefix=$HOME/.local
# The id the build was configured with, else the one it has by default.
id=$(sed -n 's/^MORAVEN_APP_ID:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
[ -n "$id" ] || id=$(sed -n 's/^set(MORAVEN_APP_ID \([^ ]*\)$/\1/p' cmake/desktop.cmake)
apps=$prefix/share/applications
icons=$prefix/share/icons/hicolor
entry=$apps/$id.desktop
program=$prefix/bin/moraven

# What a desktop keeps about the entries and icons, brought up to date with
# the tools that are there; a missing one is passed over.
refresh() {
  # mimeinfo.cache: what "Open with" lists for a file's type.
  if command -v update-desktop-database >/dev/null && [ -d "$apps" ]; then
    update-desktop-database "$apps" || true
  fi
  if [ -d "$icons" ]; then
    # A changed folder tells icon lookups that their cache of it is stale;
    # a cache that is there already is rebuilt, none is made where there was none.
    touch "$icons"
    if [ -f "$icons/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
      gtk-update-icon-cache -q -t -f "$icons" || true
    fi
  fi
  if command -v xdg-desktop-menu >/dev/null; then
    xdg-desktop-menu forceupdate --mode user >/dev/null 2>&1 || true
  fi
}

if $uninstall; then
  rm -f "$program" "$entry" "$prefix/share/metainfo/$id.metainfo.xml" \
    "$icons"/*/apps/"$id".png "$icons"/*/apps/"$id".svg
  refresh
  echo "Removed Moraven from $prefix; its settings and last run's record are left where they are"
  exit 0
fi

cmake --install "$build" --prefix "$prefix" --strip

# The Exec key holds a command line: a path with a space or another reserved
# character goes in double quotes, in which \ " ` $ are escaped; a % is
# doubled. Both keys are desktop-entry strings, in which a backslash is doubled.
exec_path=$program
if [[ ! $exec_path =~ ^[A-Za-z0-9/._+,:@=-]+$ ]]; then
  exec_path=${exec_path//\\/\\\\}
  exec_path=${exec_path//\"/\\\"}
  exec_path=${exec_path//\`/\\\`}
  exec_path=${exec_path//\$/\\\$}
  exec_path="\"$exec_path\""
fi
exec_path=${exec_path//%/%%}
if ! grep -qx 'Exec=moraven %F' "$entry" || ! grep -qx 'TryExec=moraven' "$entry"; then
  echo "FAIL: $entry does not start plain moraven; not rewritten"
  exit 1
fi
EXEC="Exec=${exec_path//\\/\\\\} %F" TRYEXEC="TryExec=${program//\\/\\\\}" \
  awk '$0 == "Exec=moraven %F" { print ENVIRON["EXEC"]; next }
       $0 == "TryExec=moraven" { print ENVIRON["TRYEXEC"]; next }
       { print }' "$entry" > "$entry.new"
mv "$entry.new" "$entry"
refresh

echo "Installed Moraven in $prefix: the menu entry and \"Open with\" start $program"
case ":$PATH:" in
  *":$prefix/bin:"*) ;;
  *) echo "To start it as \`moraven\` in a terminal, put $prefix/bin on your PATH (Debian's ~/.profile does at the next login)";;
esac
if [ -n "${XDG_DATA_HOME:-}" ] && [ "$XDG_DATA_HOME" != "$prefix/share" ]; then
  echo "Your desktop reads entries from \$XDG_DATA_HOME ($XDG_DATA_HOME), not $prefix/share: it will not see this install"
fi
