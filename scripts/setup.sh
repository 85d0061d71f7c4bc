#!/usr/bin/env bash
# Installs the build's packages, and any named as arguments, with apt-get when
# the machine lacks them. Packages of the i386 architecture (name:i386) add
# that architecture to dpkg first. Standard output stays free for the
# program that the calling script runs: apt-get writes into a log file
# (SETUP_LOG, default cssfilter-setup.log in the temporary folder), which is
# shown on standard error when the installation fails.
set -euo pipefail
packages=(cmake g++ make libgtest-dev libgmock-dev nlohmann-json3-dev "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
((${#missing[@]})) || exit 0

log="${SETUP_LOG:-${TMPDIR:-/tmp}/cssfilter-setup.log}"
echo "setup: installing ${missing[*]} (log: $log)" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
install() {
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
     ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386 || return
  fi
  $sudo apt-get update -q || return
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}
if ! install >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "setup: the installation failed (log: $log)" >&2
  exit 1
fi
