# shellcheck shell=bash
# The programs that the server scripts start, found whatever the caller's PATH holds: Debian
# installs the MariaDB server in /usr/sbin, which only root's PATH names.

# Prints where program NAME lies: on the PATH, else where Debian puts programs. Without it,
# says that the Debian package PACKAGE brings it, and fails.
find_program() {
  local name=$1 package=$2 dir found
  found=$(command -v "$name" 2>/dev/null || true)
  if [[ "$found" != /* ]]; then
    found=""
    for dir in /usr/sbin /usr/bin /sbin /bin /usr/local/sbin /usr/local/bin; do
      if [ -f "$dir/$name" ] && [ -x "$dir/$name" ]; then
        found=$dir/$name
        break
      fi
    done
  fi
  if [ -z "$found" ]; then
    echo "${0##*/}: $name is missing: install the Debian package $package" \
      "(scripts/setup installs it)" >&2
    return 1
  fi
  printf '%s\n' "$found"
}

# Runs the server's set-up tool INSTALL_DB on the data folder DIR/DATA, with DIR/tmp as its
# temporary folder and the further ARGs; what it says goes to LOG. The tool splits some of its
# paths at blanks and hands others to the shell, so it sees DIR only through a link with a
# plain name, in a folder that mktemp makes private to the account; that folder goes again
# afterwards, whatever the tool did.
install_data() {
  local install_db=$1 dir=$2 data=$3 log=$4 plain status=0
  shift 4
  plain=$(mktemp -d /tmp/kollektar-setup.XXXXXX) || {
    echo "${0##*/}: no private folder can be made in /tmp for the server's set-up" >&2
    return 1
  }
  ln -s "$dir" "$plain/d"
  "$install_db" --no-defaults --datadir="$plain/d/$data" --tmpdir="$plain/d/tmp" "$@" \
    >"$log" 2>&1 || status=$?
  rm -rf "$plain"
  return "$status"
}
