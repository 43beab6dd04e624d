# The wine prefix that the Windows program is tested, measured and photographed in: a prefix of
# its own (never ~/.wine), with fonts that draw every text of the window. Sourced; sets nothing
# until make_wine_prefix is called. Usage: make_wine_prefix DIR [DPI]
#
# Debian's wine finds none of its own fonts, so every face falls back to a Latin one and Chinese
# shows as boxes. Wine's fonts are copied in, but not its raster "System" (vgasys*.fon, vgas*.fon,
# system.ttf): a face that is present is never substituted, and that one has no Chinese. In its
# place "System" and the help text's face stand for WenQuanYi Zen Hei Mono, whose Latin is half
# as wide as its Chinese, as in the system font of a Chinese Windows, which the help text's rows
# are aligned for; "黑体" (SimHei) and "Microsoft YaHei", the proportional face that the help text
# takes where its rows do not fit in "System", stand for WenQuanYi Zen Hei, a Hei face like them.
# "Tahoma", the window's own font, is wine's.

wine_env() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d"
}

# The faces, by the name the program asks for, and the one that stands in for each.
wine_font_substitutes=(
  "System=WenQuanYi Zen Hei Mono"
  "SimHei=WenQuanYi Zen Hei"
  "Microsoft YaHei=WenQuanYi Zen Hei"
  "黑体=WenQuanYi Zen Hei"
)
wine_chinese_font=/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc

# Writes a .reg file in UTF-16 with a byte-order mark, as regedit reads non-ASCII names safely.
write_reg() {
  local file=$1
  shift
  { printf 'Windows Registry Editor Version 5.00\r\n\r\n'; printf '%s\r\n' "$@"; } |
    iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$file"
}

# Makes the prefix DIR if it is not made yet by this script's present version, with the fonts
# above and the screen at DPI pixels per inch (96 unless given). Leaves a wine server running
# for DIR (stop it with stop_wine_server).
make_wine_prefix() {
  local dir=$1 dpi=${2:-96}
  local stamp
  stamp="$(sha1sum "${BASH_SOURCE[0]}" | cut -c1-12) dpi=$dpi"
  wine_env "$dir"
  mkdir -p "$dir"
  start_wine_server
  if [ -f "$dir/.quenlor-prefix" ] && [ "$(cat "$dir/.quenlor-prefix")" = "$stamp" ]; then
    return 0
  fi
  rm -f "$dir/.quenlor-prefix"
  wineboot --init >"$dir/wineboot.log" 2>&1 || { echo "wineboot could not make $dir" >&2; return 1; }

  local fonts=$dir/drive_c/windows/Fonts font
  mkdir -p "$fonts"
  for font in /usr/share/wine/fonts/*; do
    case ${font##*/} in vgasys*.fon | vgas*.fon | system.ttf) continue ;; esac
    cp "$font" "$fonts/"
  done
  rm -f "$fonts"/vgasys*.fon "$fonts"/vgas*.fon "$fonts"/system.ttf
  [ -f "$wine_chinese_font" ] || { echo "no $wine_chinese_font (fonts-wqy-zenhei)" >&2; return 1; }
  cp "$wine_chinese_font" "$fonts/"

  local lines=('[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes]')
  local pair
  for pair in "${wine_font_substitutes[@]}"; do lines+=("\"${pair%%=*}\"=\"${pair#*=}\""); done
  lines+=('' '[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]'
    '"WenQuanYi Zen Hei & WenQuanYi Zen Hei Mono & WenQuanYi Zen Hei Sharp (TrueType)"="wqy-zenhei.ttc"')
  lines+=('' '[HKEY_CURRENT_USER\Control Panel\Desktop]' "\"LogPixels\"=dword:$(printf '%08x' "$dpi")")
  write_reg "$dir/quenlor.reg" "${lines[@]}"
  wine regedit /S "$(winepath -w "$dir/quenlor.reg")" >/dev/null 2>&1 ||
    { echo "regedit could not import the fonts into $dir" >&2; return 1; }
  # The fonts and the resolution are read when a wine server starts.
  wineserver -k
  start_wine_server
  echo "$stamp" >"$dir/.quenlor-prefix"
}

# A wine server kept running for the prefix spares every program its start; wineserver -p exits
# 2 when one runs already.
start_wine_server() {
  local status=0
  wineserver -p || status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || { echo "wineserver -p failed ($status)" >&2; return 1; }
}

stop_wine_server() {
  wine_env "$1"
  wineserver -k 2>/dev/null || true
}
