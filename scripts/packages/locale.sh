#!/usr/bin/env bash
# Generates the en_US.UTF-8 locale (the US digit grouping the locale tests check for real).
# Idempotent: does nothing when the locale is already there.
set -euo pipefail

have_locale() {
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/' | grep -qx 'en_us.utf8'
}
have_locale && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
gen=/etc/locale.gen
if [ -f "$gen" ] && grep -qE '^[#[:space:]]*en_US\.UTF-8 UTF-8' "$gen"; then
  $sudo sed -i -E 's/^[#[:space:]]*(en_US\.UTF-8 UTF-8)/\1/' "$gen"
else
  echo 'en_US.UTF-8 UTF-8' | $sudo tee -a "$gen" >/dev/null
fi
$sudo locale-gen
have_locale || { echo "locale.sh: en_US.UTF-8 could not be generated" >&2; exit 1; }
