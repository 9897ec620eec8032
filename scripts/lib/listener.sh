# shellcheck shell=bash
# Who listens on a port of this computer's loopback address.

# Prints the user id of each socket that would take a connection to 127.0.0.1:PORT: bound to
# that address or to a wildcard of either family, and listening.
listener_uids() {
  local hex
  hex=$(printf '%04X' "$1")
  awk -v port="$hex" '
    FNR > 1 && $4 == "0A" {
      split($2, local, ":")
      if (local[2] == port && (local[1] == "0100007F" || local[1] == "00000000" ||
          local[1] == "00000000000000000000000000000000" ||
          local[1] == "0000000000000000FFFF00000100007F"))
        print $8
    }' /proc/net/tcp /proc/net/tcp6 2>/dev/null | sort -u
}

# Whether user id UID is a person's account, as the system's account tools give them out,
# rather than root's or a service's.
ordinary_uid() {
  local min max
  min=$(awk '$1 == "UID_MIN" { print $2 }' /etc/login.defs 2>/dev/null)
  max=$(awk '$1 == "UID_MAX" { print $2 }' /etc/login.defs 2>/dev/null)
  [ "$1" -ge "${min:-1000}" ] && [ "$1" -le "${max:-60000}" ]
}

# Prints a warning for each account other than this one and the system's that listens on
# 127.0.0.1:PORT; fails when there is one.
foreign_listener() {
  local uid name found=1
  for uid in $(listener_uids "$1"); do
    if [ "$uid" != "$(id -u)" ] && ordinary_uid "$uid"; then
      name=$(getent passwd "$uid" | cut -d: -f1)
      echo "Kollektar: WARNING: the server on 127.0.0.1:$1 belongs to the account" \
        "${name:-$uid} (uid $uid), not to you nor to the system; Kollektar sends it no" \
        "logon data. Stop it, or ask its owner to, and start again."
      found=0
    fi
  done
  return "$found"
}
