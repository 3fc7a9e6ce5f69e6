#!/usr/bin/env bash
# Builds every sound of the game from its recipe:
#   build_sound.sh SRC_DIR OUT_DIR      (SRC_DIR is assets/sound)
# SRC_DIR/sounds.list names each output (OUT_DIR/sound/android/<name>.ogg), the recipe
# that makes it and how loud it should sit. Two kinds of recipe:
#   *.sh     a shell snippet that writes $OUT with sox and the HTS voice (helpers: lib.sh)
#   *.score  a note list played by the sequencer below with instruments.sh
# Every sound is then level-matched and encoded as Ogg Vorbis. The build is
# deterministic (sox -R seeds its noise and dither; the speech synthesisers have no
# randomness), so the same sources always give the same files. A sound is rebuilt only
# when its recipe, the shared helpers or this script are newer than the built file.
set -euo pipefail

src=${1:?usage: build_sound.sh SRC_DIR OUT_DIR}
out=${2:?usage: build_sound.sh SRC_DIR OUT_DIR}
die() { echo "build_sound: $*" >&2; exit 1; }
src=$(cd "$src" 2>/dev/null && pwd) || die "no sound sources at ${1}"
self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
command -v sox >/dev/null || die "sox missing (packages sox and libsox-fmt-all)"
command -v festival >/dev/null || die "Festival missing (package festival)"
[ -d /usr/share/festival/voices/us/cmu_us_slt_arctic_hts ] \
  || die "Festival's HTS voice missing (package festvox-us-slt-hts)"
command -v hts_engine >/dev/null || die "the HTS engine missing (package htsengine)"
command -v awk >/dev/null || die "awk missing"
sox -h 2>/dev/null | grep -q 'AUDIO FILE FORMATS:.* vorbis' \
  || die "sox cannot write Ogg Vorbis (package libsox-fmt-base or libsox-fmt-all)"
[ -f "$src/sounds.list" ] || die "no sounds.list in $src"

# shellcheck source=../assets/sound/lib.sh
. "$src/lib.sh"
# shellcheck source=../assets/sound/instruments.sh
. "$src/instruments.sh"

# Level targets, in dB of a loudness measure below. Effects share one loudness; the
# music sits well under them so voices and jingles always come through. The peak
# ceiling leaves room for the small overshoot that lossy encoding adds.
FX_LOUD=-15 FX_PEAK=-1.5
MUSIC_LOUD=-22 MUSIC_PEAK=-3
QUALITY=3

# loudness WAV fx|music: how loud a sound seems, roughly. The signal is first weighted
# the way the ear is (low rumble counts less, the presence region around 2-4 kHz more:
# a high-pass and a treble shelf, like the broadcast loudness pre-filter). An effect is
# judged by its loudest 200 ms, so a short bright ding and a long soft whoosh come out
# equally present; a loop by its average over the whole length.
loudness() {
  sox "$1" -t dat - remix - vol 0.5 highpass 100 treble 4 1500 2>/dev/null | awk -v mode="$2" -v rate="$RATE" '
    /^;/ { next }
    { x = $2 * 2; n++; sq[n] = x * x; tot += x * x }
    END {
      if (n == 0) { print "-inf"; exit }
      if (mode == "music") { m = tot / n } else {
        w = int(rate * 0.2); hop = int(rate * 0.01); if (w > n) w = n
        s = 0; for (i = 1; i <= w; i++) s += sq[i]; m = s
        for (i = w + 1; i <= n; i++) { s += sq[i] - sq[i - w]; if ((i - w) % hop == 0 && s > m) m = s }
        if (s > m) m = s
        m /= w
      }
      if (m <= 0) { print "-inf"; exit }
      printf "%.2f\n", 10 * log(m) / log(10)
    }'
}

# The overall value is the first number after the label (stereo files add one column per channel).
stat_overall() { sox "$1" -n stats 2>&1 | awk -v k="$2" 'index($0, k) == 1 { n = split(substr($0, length(k) + 1), a, " "); print a[1]; exit }'; }

# ---------------------------------------------------------------------------------
# Sequencer. A score is a text file:
#   tick SAMPLES          samples per tick (every duration is a whole number of ticks,
#                         so the loop is an exact number of samples)
#   bar TICKS             ticks per bar; each "|" in a track must close a full bar
#   length TICKS          length of the loop; every track must fill it exactly
#   channels 1|2
#   master EFFECTS...     sox effects run over the finished loop, wrapped round so
#                         their tails (reverb) carry over the loop point
#   track NAME INSTRUMENT [voices=N] [pan=-1..1] [gain=dB] [transpose=SEMITONES] [mode=ring|gate]
#     NOTE:TICKS[:VELOCITY%] ...   NOTE is C4, F#5, Bb3, a chord G3+B3+D4, x (a drum
#                                  hit) or r (rest); [ ... ]xN repeats a group
# Notes ring (mode=ring) until the next note on the same voice starts; voices=N deals
# a track's notes round-robin onto N voices so that each can ring under the next
# ones, as on a music box comb. mode=gate stops each note when its time is up.
# The last note of every voice rings on round the loop point into the next pass, so
# the loop joins without a seam.
# ---------------------------------------------------------------------------------
parse_score() {
  awk '
  function fail(msg) { printf "%s:%d: %s\n", FILENAME, FNR, msg > "/dev/stderr"; bad = 1; exit 1 }
  function freq(n,   p, o, m) {
    if (!match(n, /^[A-G][#b]?/)) fail("bad note " n)
    p = substr(n, 1, RLENGTH); o = substr(n, RLENGTH + 1)
    if (!(p in pc) || o !~ /^[0-9]$/) fail("bad note " n)
    m = 12 * (o + 1) + pc[p] + tr[cur]
    return sprintf("%.3f", 440 * 2 ^ ((m - 69) / 12))
  }
  function note(tok,   a, parts, k, n, c, fs, i, v) {
    n = split(tok, a, ":")
    if (n < 2 || a[2] !~ /^[0-9]+$/ || a[2] == 0) fail("bad token " tok " (want NOTE:TICKS)")
    v = (n >= 3) ? a[3] : 100
    if (a[1] != "r") {
      if (a[1] == "x") fs = "0"
      else { c = split(a[1], parts, "+"); fs = ""; for (i = 1; i <= c; i++) fs = fs (i > 1 ? "," : "") freq(parts[i]) }
      k = ++cnt[cur]; on[cur, k] = pos[cur]; du[cur, k] = a[2]; ve[cur, k] = v; fq[cur, k] = fs
    }
    pos[cur] += a[2]; inbar[cur] += a[2]
  }
  function word(tok,   m, i, j) {
    if (tok == "[") { if (grp) fail("nested [ ]"); grp = 1; ng = 0; return }
    if (tok ~ /^\]x[0-9]+$/) {
      if (!grp) fail("] without [")
      grp = 0; m = substr(tok, 3) + 0
      for (i = 1; i <= m; i++) for (j = 1; j <= ng; j++) word(g[j])
      return
    }
    if (grp) { g[++ng] = tok; return }
    if (tok == "|") {
      if (bar && inbar[cur] + 0 != bar) fail("bar of " inbar[cur] + 0 " ticks in track " cur " (want " bar ")")
      inbar[cur] = 0; return
    }
    note(tok)
  }
  BEGIN {
    split("C C# D D# E F F# G G# A A# B", nm, " ")
    for (i = 1; i <= 12; i++) pc[nm[i]] = i - 1
    pc["Db"] = 1; pc["Eb"] = 3; pc["Gb"] = 6; pc["Ab"] = 8; pc["Bb"] = 10; pc["Cb"] = -1; pc["Fb"] = 4; pc["E#"] = 5; pc["B#"] = 12
    ch = 2
  }
  { sub(/#[ \t].*$/, ""); sub(/^#.*$/, "") }
  NF == 0 { next }
  $1 == "tick" { tick = $2; next }
  $1 == "bar" { bar = $2; next }
  $1 == "length" { len = $2; next }
  $1 == "channels" { ch = $2; next }
  $1 == "master" { $1 = ""; master = master $0; next }
  $1 == "track" {
    if (grp) fail("unclosed [ before track")
    cur = $2; order[++nt] = cur; inst[cur] = $3; vo[cur] = 1; pan[cur] = 0; gn[cur] = 0; tr[cur] = 0; md[cur] = "ring"
    for (i = 4; i <= NF; i++) {
      split($i, kv, "=")
      if (kv[1] == "voices") vo[cur] = kv[2] + 0
      else if (kv[1] == "pan") pan[cur] = kv[2] + 0
      else if (kv[1] == "gain") gn[cur] = kv[2] + 0
      else if (kv[1] == "transpose") tr[cur] = kv[2] + 0
      else if (kv[1] == "mode") md[cur] = kv[2]
      else fail("unknown track option " $i)
    }
    next
  }
  {
    if (cur == "") fail("notes before any track")
    for (i = 1; i <= NF; i++) word($i)
  }
  END {
    if (bad) exit 1
    if (!tick || !len) { print FILENAME ": tick and length are required" > "/dev/stderr"; exit 1 }
    L = len * tick
    printf "L %d %d\n", L, ch
    if (master != "") print "M" master
    for (t = 1; t <= nt; t++) {
      c = order[t]
      if (pos[c] != len) { printf "%s: track %s lasts %d ticks, the loop %d\n", FILENAME, c, pos[c], len > "/dev/stderr"; exit 1 }
      printf "T %s %s %d %.4f %.2f\n", c, inst[c], vo[c], pan[c], gn[c]
      for (v = 0; v < vo[c]; v++) {
        # notes of this voice: indices k with (k-1) % voices == v
        first = -1; last = -1
        for (k = v + 1; k <= cnt[c]; k += vo[c]) {
          if (first < 0) first = k
          nx = k + vo[c]
          if (nx <= cnt[c]) slot = (on[c, nx] - on[c, k]) * tick
          else slot = (len - on[c, k] + on[c, first]) * tick
          gate = (md[c] == "gate") ? du[c, k] * tick : slot
          if (gate > slot) gate = slot
          printf "N %s %d %d %d %d %s %s\n", c, v, on[c, k] * tick, slot, gate, ve[c, k], fq[c, k]
        }
      }
    }
  }' "$1"
}

# render_score SCORE OUTWAV WORKDIR
render_score() {
  local score=$1 dest=$2 wd=$3
  local plan="$wd/plan"
  parse_score "$score" >"$plan" || die "cannot read score $score"
  local L ch
  read -r _ L ch < <(grep '^L ' "$plan")
  mkdir -p "$wd/os" "$wd/n" "$wd/v"

  # One untouched strike per instrument and pitch (chords: their notes summed).
  local tag inst f fs
  while read -r inst fs; do
    tag="$inst-$fs"
    [ -e "$wd/os/$tag.wav" ] && continue
    IFS=, read -r -a fa <<<"$fs"
    if [ ${#fa[@]} -eq 1 ]; then
      "inst_$inst" "$wd/os/$tag.wav" "$fs"
    else
      local parts=()
      for f in "${fa[@]}"; do
        [ -e "$wd/os/$inst-$f.wav" ] || "inst_$inst" "$wd/os/$inst-$f.wav" "$f"
        parts+=("$wd/os/$inst-$f.wav" "$(awk -v n=${#fa[@]} 'BEGIN{printf "%.4f", 1 / n}')")
      done
      mix "$wd/os/$tag.wav" "${parts[@]}"
    fi
  done < <(awk '$1 == "T" { inst[$2] = $3 } $1 == "N" { print inst[$2], $8 }' "$plan" | sort -u)

  # Cut each strike to its place: sound for `gate` samples (a quick fade where it is
  # cut short), then silence until the voice's next note.
  local n=0 trk v onset slot gate vel oslen s fo
  declare -A firstOn voiceFiles
  local -A trkInst
  while read -r kind a b c d e g h; do
    case $kind in
      T) trkInst[$a]=$b ;;
      N)
        trk=$a v=$b onset=$c slot=$d gate=$e vel=$g fs=$h
        n=$((n + 1))
        local os="$wd/os/${trkInst[$trk]}-$fs.wav"
        oslen=$(soxi -s "$os")
        s=$(( gate < oslen ? gate : oslen ))
        fo=$(( s < 661 ? s : 661 ))   # 15 ms damper when a note is cut short
        local nf
        nf=$(printf '%s/n/%06d.wav' "$wd" "$n")
        if [ "$s" -lt "$oslen" ]; then
          sx -v "$(awk -v x="$vel" 'BEGIN{print x / 100}')" "$os" -b 32 "$nf" trim 0 "${s}s" fade t 0 "${s}s" "${fo}s" pad 0 "$((slot - s))s"
        else
          sx -v "$(awk -v x="$vel" 'BEGIN{print x / 100}')" "$os" -b 32 "$nf" pad 0 "$((slot - s))s"
        fi
        local key="$trk.$v"
        if [ -z "${firstOn[$key]+x}" ]; then firstOn[$key]=$onset; voiceFiles[$key]=""; fi
        voiceFiles[$key]+="$nf "
        ;;
    esac
  done <"$plan"

  # Lay out each voice (silence up to its first note), pan it and mix everything.
  local key mixargs=() vf gl gr pan gain tname
  declare -A trkPan trkGain
  while read -r _ tname _ _ pan gain; do trkPan[$tname]=$pan; trkGain[$tname]=$gain; done < <(grep '^T ' "$plan")
  for key in $(printf '%s\n' "${!voiceFiles[@]}" | sort); do
    tname=${key%.*}
    vf="$wd/v/$key.wav"
    # shellcheck disable=SC2086
    if [ "${firstOn[$key]}" -gt 0 ]; then
      sx -r "$RATE" -c 1 -n -b 32 "$wd/v/$key.lead.wav" trim 0 "${firstOn[$key]}s"
      sx "$wd/v/$key.lead.wav" ${voiceFiles[$key]} -b 32 "$vf"
    else
      sx ${voiceFiles[$key]} -b 32 "$vf"
    fi
    if [ "$ch" -eq 2 ]; then
      read -r gl gr < <(awk -v p="${trkPan[$tname]}" -v g="${trkGain[$tname]}" 'BEGIN{
        a = (p + 1) * 3.14159265 / 4; k = 10 ^ (g / 20); printf "%.5f %.5f\n", cos(a) * k * 1.4142, sin(a) * k * 1.4142 }')
      sx "$vf" -b 32 "$vf.st.wav" remix "1v$gl" "1v$gr"
    else
      sx "$vf" -b 32 "$vf.st.wav" vol "${trkGain[$tname]}dB"
    fi
    mixargs+=("$vf.st.wav")
  done
  # Mix at 1/N each so no sum can clip; the final level is set after the master effects.
  local head
  head=$(awk -v n=${#mixargs[@]} 'BEGIN{printf "%.5f", 1 / n}')
  if [ ${#mixargs[@]} -eq 1 ]; then cp "${mixargs[0]}" "$wd/full.wav"; else
    local margs=()
    for vf in "${mixargs[@]}"; do margs+=(-v "$head" "$vf"); done
    sx -m "${margs[@]}" -b 32 "$wd/full.wav"
  fi

  # Fold what rings past the loop point back onto the start.
  local total
  total=$(soxi -s "$wd/full.wav")
  if [ "$total" -gt "$L" ]; then
    [ $((total - L)) -le "$L" ] || die "$score: notes ring longer than the whole loop"
    sx "$wd/full.wav" -b 32 "$wd/head.wav" trim 0 "${L}s"
    sx "$wd/full.wav" -b 32 "$wd/tail.wav" trim "${L}s"
    sx -m -v 0.5 "$wd/head.wav" -v 0.5 "$wd/tail.wav" -b 32 "$wd/loop.wav"
  else
    sx "$wd/full.wav" -b 32 "$wd/loop.wav" pad 0 "$((L - total))s"
  fi

  # Master effects see the loop played twice; the second pass already carries the
  # first pass's tails, so it is exactly what a listener hears on every repeat.
  local master
  master=$(sed -n 's/^M //p' "$plan")
  if [ -n "$master" ]; then
    sx "$wd/loop.wav" "$wd/loop.wav" -b 32 "$wd/twice.wav"
    # shellcheck disable=SC2086
    sx "$wd/twice.wav" -b 32 "$wd/twice_fx.wav" $master
    sx "$wd/twice_fx.wav" -b 32 "$dest" trim "${L}s" "${L}s"
  else
    cp "$wd/loop.wav" "$dest"
  fi
  [ "$(soxi -s "$dest")" -eq "$L" ] || die "$score: loop came out $(soxi -s "$dest") samples, not $L"
}

# ---------------------------------------------------------------------------------
# Level and encode. Effects get a safety fade at both ends and lose any DC offset;
# loops are left untouched at their ends (any fade would be a click at the seam) and
# only their gain changes, which keeps them seamless.
# ---------------------------------------------------------------------------------
finish() {
  local wav=$1 class=$2 offset=$3 dest=$4 wd=$5
  local loud peak gain tl tpk
  if [ "$class" = music ]; then
    tl=$MUSIC_LOUD tpk=$MUSIC_PEAK
    cp "$wav" "$wd/pre.wav"
  else
    tl=$FX_LOUD tpk=$FX_PEAK
    local n fo
    n=$(soxi -s "$wav")
    fo=$(( n / 4 < 220 ? n / 4 : 220 ))
    sx "$wav" -b 32 "$wd/pre.wav" channels 1 highpass 25 fade q 44s "${n}s" "${fo}s"
  fi
  loud=$(loudness "$wd/pre.wav" "$class")
  peak=$(stat_overall "$wd/pre.wav" "Pk lev dB")
  case "$loud$peak" in *inf*|'') die "$dest: recipe made silence" ;; esac
  gain=$(awk -v l="$loud" -v p="$peak" -v tl="$tl" -v tp="$tpk" -v o="$offset" \
    'BEGIN{ g = tl + o - l; if (p + g > tp) g = tp - p; printf "%.2f", g }')
  mkdir -p "$(dirname "$dest")"
  # SOUND_KEEP_WAV=DIR keeps the levelled sound before encoding, for checking seams.
  if [ -n "${SOUND_KEEP_WAV:-}" ]; then
    mkdir -p "$SOUND_KEEP_WAV"
    sx "$wd/pre.wav" -b 32 "$SOUND_KEEP_WAV/$(basename "$dest" .ogg).wav" gain "$gain"
  fi
  sx "$wd/pre.wav" -r "$RATE" -C "$QUALITY" "$dest.tmp.ogg" gain "$gain"
  mv "$dest.tmp.ogg" "$dest"
}

# ---------------------------------------------------------------------------------
# build_one NAME RECIPE CLASS OFFSET DEST: runs in a process of its own (see below), so
# that `set -e` holds inside every recipe and any failing command stops that sound.
build_one() {
  local name=$1 recipe=$2 class=$3 offset=$4 dest=$5
  local wd
  wd=$(mktemp -d "${TMPDIR:-/tmp}/frostel-sound.XXXXXX")
  one_work=$wd
  trap 'rm -rf "$one_work"' EXIT
  mkdir -p "$wd/w"
  W="$wd/w" OUT="$wd/raw.wav" SRC="$src"   # what recipes and instruments may use
  case $recipe in
    *.score) render_score "$src/$recipe" "$OUT" "$wd" ;;
    *.sh) (cd "$W"; . "$src/$recipe") ;;
    *) die "$name: unknown recipe kind $recipe" ;;
  esac
  [ -s "$OUT" ] || die "$name: $recipe wrote nothing"
  finish "$OUT" "$class" "$offset" "$dest" "$wd"
}

if [ "${3:-}" = --one ]; then
  shift 3
  build_one "$@"
  exit 0
fi

shared=("$src/sounds.list" "$src/lib.sh" "$src/instruments.sh" "$self")
jobs_max=$(nproc 2>/dev/null || echo 2)
built=0 kept=0 failed=0 running=0
names=()
while read -r name recipe class offset _; do
  case $name in ''|'#'*) continue ;; esac
  case $class in music|fx) ;; *) echo "build_sound: $name: class must be music or fx, not '$class'" >&2; failed=1; continue ;; esac
  dest="$out/sound/android/$name.ogg"
  rfile="$src/$recipe"
  [ -f "$rfile" ] || { echo "build_sound: $name: recipe $recipe missing" >&2; failed=1; continue; }
  stale=0
  if [ ! -e "$dest" ]; then stale=1; else
    for dep in "$rfile" "${shared[@]}"; do [ "$dep" -nt "$dest" ] && stale=1; done
  fi
  if [ $stale -eq 0 ]; then kept=$((kept + 1)); continue; fi
  # A dead sound must not leave an old file looking current.
  rm -f "$dest"
  bash -e "$self" "$src" "$out" --one "$name" "$recipe" "$class" "${offset:-0}" "$dest" &
  names+=("$name")
  running=$((running + 1))
  if [ $running -ge "$jobs_max" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done <"$src/sounds.list"
while [ $running -gt 0 ]; do wait -n || failed=1; running=$((running - 1)); done
for name in "${names[@]}"; do
  if [ -e "$out/sound/android/$name.ogg" ]; then built=$((built + 1)); else
    echo "build_sound: failed to build $name" >&2; failed=1
  fi
done
echo "build_sound: $built built, $kept up to date"
exit $failed
