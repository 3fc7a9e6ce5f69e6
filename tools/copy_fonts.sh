#!/usr/bin/env bash
# Copies the game's three fonts from Debian font packages into OUT_DIR/fonts/ under
# the names the game asks for:
#   BMJUA_ttf.ttf  Korean texts: NanumSquareRound ExtraBold (fonts-nanum-extra), round
#                  and friendly, full Hangul and Latin
#   GodoB.ttf      Japanese texts: Migu 1P Bold (fonts-migmix), rounded M+ kana and
#                  Latin with IPA Gothic's JIS kanji
#   helsinki.ttf   scores and banners: Roboto Black (fonts-roboto-unhinted), heavy
#                  with clear, even-width digits
# All three are plain TrueType. Each font's licence travels with it into
# OUT_DIR/fonts/licenses/ (the IPA and Apache licences ask for that): the package's
# copyright file, and the full text of a licence it only names (Debian keeps those in
# /usr/share/common-licenses).
#   copy_fonts.sh OUT_DIR
set -euo pipefail
out=${1:?usage: copy_fonts.sh OUT_DIR}

# target name | source file | Debian package | a sample the font must cover | licence texts
# the copyright file refers to instead of quoting (names in /usr/share/common-licenses)
fonts=(
  "BMJUA_ttf.ttf|/usr/share/fonts/truetype/nanum/NanumSquareRoundEB.ttf|fonts-nanum-extra|게임 시작 Score 0123456789|"
  "GodoB.ttf|/usr/share/fonts/truetype/migmix/migu-1p-bold.ttf|fonts-migmix|ゲーム開始 最高得点 Score 0123456789|"
  "helsinki.ttf|/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Black.ttf|fonts-roboto-unhinted|SCORE x2 0123456789,|Apache-2.0"
)

# covers FILE TEXT: true when the font has a glyph for every character of TEXT.
covers() {
  command -v fc-scan >/dev/null || return 0   # fontconfig absent: trust the package
  local cs
  cs=$(fc-scan --format '%{charset}' "$1")
  printf '%s' "$2" | od -An -tu1 -v | tr -s ' ' '\n' | sed '/^$/d' | awk -v cs="$cs" '
    BEGIN { n = split(cs, r, " "); for (i = 1; i <= n; i++) {
              split(r[i], ab, "-"); lo[i] = strtonum_("0x" ab[1]); hi[i] = (ab[2] == "") ? lo[i] : strtonum_("0x" ab[2]) } }
    function strtonum_(h,   v, k, c) { v = 0; h = tolower(substr(h, 3))
      for (k = 1; k <= length(h); k++) { c = index("0123456789abcdef", substr(h, k, 1)) - 1; v = v * 16 + c } return v }
    # decode UTF-8 bytes into code points
    { b = $1 + 0
      if (need == 0) { if (b < 128) { cp = b; emit() } else if (b >= 240) { cp = b - 240; need = 3 } else if (b >= 224) { cp = b - 224; need = 2 } else { cp = b - 192; need = 1 } }
      else { cp = cp * 64 + b - 128; if (--need == 0) emit() } }
    function emit(   i) { if (cp == 32) return; for (i = 1; i <= n; i++) if (cp >= lo[i] && cp <= hi[i]) return; missing++ }
    END { exit missing > 0 }'
}

mkdir -p "$out/fonts/licenses"
failed=0
for entry in "${fonts[@]}"; do
  IFS='|' read -r name file pkg sample texts <<<"$entry"
  if [ ! -f "$file" ]; then
    echo "copy_fonts: $file missing; install the Debian package $pkg (apt-get install -y $pkg)" >&2
    failed=1; continue
  fi
  if ! covers "$file" "$sample"; then
    echo "copy_fonts: $file lacks glyphs for \"$sample\"" >&2
    failed=1; continue
  fi
  cp "$file" "$out/fonts/$name.tmp" && mv "$out/fonts/$name.tmp" "$out/fonts/$name"
  cp "/usr/share/doc/$pkg/copyright" "$out/fonts/licenses/$pkg.txt"
  for text in $texts; do
    if [ ! -f "/usr/share/common-licenses/$text" ]; then
      echo "copy_fonts: /usr/share/common-licenses/$text missing (package base-files)" >&2
      failed=1; continue
    fi
    cp "/usr/share/common-licenses/$text" "$out/fonts/licenses/$text.txt"
  done
done
exit $failed
