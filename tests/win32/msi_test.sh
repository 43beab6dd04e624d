#!/usr/bin/env bash
# The installer in the test prefix: an older version installed first is replaced in place by
# this one (one uninstall entry, this version); the program file lands in Program Files with
# quenlor-batch.exe beside it, the shortcut in the Start menu, the icon beside the uninstall
# entry, which gives the installed folder and the size of the files in it; the installed
# programs start and end with code 0; uninstalling leaves nothing of them.
# Usage: msi_test.sh MSI WINDOW_TEST
set -uo pipefail
msi=$1
window_test=$2
fail() { echo "FAILED: $*"; status=1; }
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive_c=$WINEPREFIX/drive_c
installed=$drive_c/Program\ Files/Quenlor
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

# The registry as reg shows it. Under load wine now and then ends a program before it has written
# a byte; wine-run runs it once more then, so that a lost answer is not read as an empty one.
reg_query() { "$(dirname "$0")/../../scripts/wine-run" reg query "$@" | tr -d '\r'; }
entries() { reg_query "$uninstall" /s | grep -c 'DisplayName *REG_SZ *Quenlor$'; }
shortcuts() { find "$drive_c" -name 'Quenlor.lnk' 2>/dev/null; }
msiexec() { wine msiexec "$@"; }
# The registry key of the product's uninstall entry, and one value of a key as reg shows it.
entry_key() { reg_query "$uninstall" /s | awk '/^HKEY_/ {key = $0} /DisplayName +REG_SZ +Quenlor$/ {print key}'; }
value_of() { reg_query "$1" /v "$2" | sed -nE "s/^ +$2 +REG_[A-Z_]+ +//p"; }

# An older version of the same package: the same upgrade code, version 0.9.
folder=$(dirname "$msi")/msi
sed 's/Version="1\.0\.0\.0"/Version="0.9.0.0"/; s/Description="Quenlor 1\.0"/Description="Quenlor 0.9"/' \
  "$folder/quenlor.wxs" >"$folder/older.wxs"
(cd "$folder" && wixl -a x64 -o "$work/older.msi" older.wxs) || { echo "FAILED: the older package"; exit 1; }

msiexec /i "$(winepath -w "$work/older.msi")" /qn || fail "installing the older version"
[ "$(entries)" = 1 ] || fail "the older version has no uninstall entry"
msiexec /i "$(winepath -w "$msi")" /qn || fail "installing over the older version"
[ "$(entries)" = 1 ] || fail "$(entries) uninstall entries after the upgrade, not 1"
reg_query "$uninstall" /s | grep -q 'DisplayVersion *REG_SZ *1\.0\.0' ||
  fail "the uninstall entry is not of version 1.0"
[ -f "$installed/Quenlor.exe" ] || fail "no Quenlor.exe in Program Files"
cmp -s "$installed/Quenlor.exe" "$folder/Quenlor.exe" || fail "the installed program is not this build's"
cmp -s "$installed/quenlor-batch.exe" "$folder/quenlor-batch.exe" || fail "no quenlor-batch.exe of this build beside it"
"$(dirname "$0")/../../scripts/wine-run" "$installed/quenlor-batch.exe" --version | grep -q '^quenlor-batch 1\.0' ||
  fail "the installed quenlor-batch.exe"
[ -n "$(shortcuts)" ] || fail "no Start-menu shortcut"
find "$drive_c/windows/Installer" -name 'quenlor.ico' | grep -q . || fail "no icon for the uninstall entry"
key=$(entry_key)
location=$(value_of "$key" InstallLocation)
[ "$location" = 'C:\Program Files\Quenlor\' ] || fail "the uninstall entry's InstallLocation is '$location'"
bytes=$(find "$installed" -type f -printf '%s\n' | awk '{sum += $1} END {print sum + 0}')
size=$(value_of "$key" EstimatedSize)
[ "$size" = "$(printf '0x%x' $(((bytes + 1023) / 1024)))" ] ||
  fail "the uninstall entry's EstimatedSize is '$size' KiB, the installed files take $bytes bytes"
QUENLOR_PROGRAM='C:\Program Files\Quenlor\Quenlor.exe' wine "$window_test" \
  --gtest_filter='Window.ClosingEndsTheProgramWithCodeZero' || fail "the installed program"

msiexec /x "$(winepath -w "$msi")" /qn || fail "uninstalling"
[ "$(entries)" = 0 ] || fail "an uninstall entry is left"
reg_query "$key" | grep -q '^HKEY_' && fail "the uninstall entry's key $key is left"
[ -e "$installed" ] && fail "Program Files\\Quenlor is left: $(ls "$installed")"
[ -n "$(shortcuts)" ] && fail "a shortcut is left: $(shortcuts)"
[ "$status" -eq 0 ] && echo "the package installs, upgrades, starts and uninstalls"
exit "$status"
