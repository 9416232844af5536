#!/usr/bin/env bash
# Generates the locales the tests read for real: en_US.UTF-8 (US digit grouping), and de_DE, en_GB
# and ja_JP (their date orders, separators and clocks). Idempotent: generates only what is missing.
set -euo pipefail

wanted=(en_US de_DE en_GB ja_JP)

have_locale() {
  locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/' | grep -qx "$(echo "$1" | tr 'A-Z' 'a-z').utf8"
}

missing=()
for l in "${wanted[@]}"; do have_locale "$l" || missing+=("$l"); done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
gen=/etc/locale.gen
for l in "${missing[@]}"; do
  if [ -f "$gen" ] && grep -qE "^[#[:space:]]*$l\.UTF-8 UTF-8" "$gen"; then
    $sudo sed -i -E "s/^[#[:space:]]*($l\.UTF-8 UTF-8)/\1/" "$gen"
  else
    echo "$l.UTF-8 UTF-8" | $sudo tee -a "$gen" >/dev/null
  fi
done
$sudo locale-gen
for l in "${wanted[@]}"; do
  have_locale "$l" || { echo "locale.sh: $l.UTF-8 could not be generated" >&2; exit 1; }
done
