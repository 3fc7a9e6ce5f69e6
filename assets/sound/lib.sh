# Shared helpers for Frostel's sound recipes. Sourced by tools/build_sound.sh before
# a recipe runs; a recipe sees these functions plus:
#   OUT  the mono 44.1 kHz WAV it must write
#   W    a private scratch folder, emptied after the recipe
#   SRC  this folder (assets/sound), for shared material
#
# Everything works on 32-bit mono WAV at 44.1 kHz. SoX mixes in 32-bit integers, so a
# sum that passes full scale clips for good: keep mixes below 1.0 and let the build
# set the final level. `sx` turns any clipping into a build failure rather than a
# crackle nobody notices until it ships.

RATE=44100

# sox with repeatable random numbers (noise, dither) and clipping treated as an error.
sx() {
  local log
  log=$(sox -R "$@" 2>&1) || { printf '%s\n' "$log" >&2; return 1; }
  if printf '%s' "$log" | grep -qi 'clipped'; then
    printf 'sound: clipping in: sox %s\n%s\n' "$*" "$log" >&2
    return 1
  fi
  [ -z "$log" ] || printf '%s\n' "$log" >&2
  return 0
}

# gen OUT EFFECTS...: make a new mono sound from nothing, e.g.
#   gen a.wav synth 0.2 sine 880 fade q 0.002 0.2 0.05
gen() {
  local out=$1; shift
  sx -r "$RATE" -c 1 -n -b 32 "$out" "$@"
}

# fx IN OUT EFFECTS...: run a sound through effects.
fx() {
  local in=$1 out=$2; shift 2
  sx "$in" -b 32 "$out" "$@"
}

# mix OUT IN1 GAIN1 [IN2 GAIN2 ...]: sum sounds that start together; the result is as
# long as the longest. Gains are linear factors.
mix() {
  local out=$1; shift
  local args=()
  while [ $# -gt 0 ]; do args+=(-v "$2" "$1"); shift 2; done
  if [ ${#args[@]} -eq 2 ]; then sx "${args[@]}" -b 32 "$out"; else sx -m "${args[@]}" -b 32 "$out"; fi
}

# cat_ OUT IN...: play sounds one after the other.
cat_() {
  local out=$1; shift
  sx "$@" -b 32 "$out"
}

# late IN SECONDS OUT: the same sound, starting later (silence in front).
late() { fx "$1" "$3" pad "$2"; }

# bell OUT FREQ SECONDS [BRIGHTNESS]: a struck metal tone. The partials sit at the
# ratios of a small struck bar (1, 2.76, 5.4) so it rings like a glockenspiel rather
# than an organ; the upper ones die away faster, as they do on real metal. Each
# partial falls a steady number of dB per second (sox "fade l" is linear in dB), which
# is how struck metal decays. BRIGHTNESS (0..1, default 0.5) sets the upper partials.
bell() {
  local out=$1 f=$2 len=$3 br=${4:-0.5}
  local d=$W/.bell.$$.$RANDOM
  local f2 f3 l2 l3
  f2=$(awk -v f="$f" 'BEGIN{printf "%.3f", f*2.76}')
  f3=$(awk -v f="$f" 'BEGIN{printf "%.3f", f*5.4}')
  l2=$(awk -v l="$len" 'BEGIN{printf "%.4f", l*0.45}')
  l3=$(awk -v l="$len" 'BEGIN{printf "%.4f", l*0.18}')
  gen "$d.1.wav" synth "$len" sine "$f" fade q 0.0015 fade l 0 "$len" "$len"
  gen "$d.2.wav" synth "$l2" sine "$f2" fade q 0.001 fade l 0 "$l2" "$l2"
  if awk -v f="$f3" 'BEGIN{exit !(f < 19000)}'; then
    gen "$d.3.wav" synth "$l3" sine "$f3" fade q 0.001 fade l 0 "$l3" "$l3"
    mix "$out" "$d.1.wav" 0.5 "$d.2.wav" "$(awk -v b="$br" 'BEGIN{print 0.35*b}')" "$d.3.wav" "$(awk -v b="$br" 'BEGIN{print 0.2*b}')"
  else
    mix "$out" "$d.1.wav" 0.5 "$d.2.wav" "$(awk -v b="$br" 'BEGIN{print 0.35*b}')"
  fi
  rm -f "$d".*.wav
}

# hz NOTE: frequency of a note name such as A4, C#5 or Bb3 (equal temperament, A4 = 440).
hz() {
  awk -v n="$1" 'BEGIN{
    split("C C# D D# E F F# G G# A A# B", names, " ")
    for (i = 1; i <= 12; i++) pc[names[i]] = i - 1
    pc["Db"]=1; pc["Eb"]=3; pc["Gb"]=6; pc["Ab"]=8; pc["Bb"]=10; pc["Cb"]=-1; pc["Fb"]=4; pc["E#"]=5; pc["B#"]=12
    match(n, /^[A-G][#b]?/); p = substr(n, 1, RLENGTH); o = substr(n, RLENGTH + 1)
    if (!(p in pc) || o !~ /^-?[0-9]+$/) { print "bad note " n > "/dev/stderr"; exit 1 }
    printf "%.4f\n", 440 * 2 ^ ((12 * (o + 1) + pc[p] - 69) / 12)
  }'
}

# Voices. Two speech synthesisers from Debian speak the game's lines: Festival with the
# HTS voice "cmu_us_slt_arctic_hts" (a US English woman, statistical-parametric, so it
# sounds smooth rather than robotic), and flite with its own voices (rms, a US English
# man; slt, the same woman as a lighter clustergen voice whose pitch it can move without
# changing the vowels). Both are deterministic: the same text always gives the same file.

# festival_say OUT TEXT: a line spoken by Festival's HTS voice.
festival_say() {
  local out=$1 text=$2
  local txt=$W/.say.$$.$RANDOM
  printf '%s\n' "$text" >"$txt.txt"
  text2wave -eval '(voice_cmu_us_slt_arctic_hts)' -o "$txt.wav" "$txt.txt" >/dev/null
  voice_in "$txt.wav" "$out"
  rm -f "$txt.txt" "$txt.wav"
}

# flite_say OUT VOICE F0_MEAN F0_SPREAD STRETCH TEXT: a line spoken by flite. F0_MEAN and
# F0_SPREAD (Hz) set how high and how lively the intonation is ("-" keeps the voice's
# own), STRETCH how slowly it speaks (1 = its own pace).
flite_say() {
  local out=$1 voice=$2 mean=$3 spread=$4 stretch=$5 text=$6
  local raw=$W/.say.$$.$RANDOM.wav
  local opts=(--setf "duration_stretch=$stretch")
  [ "$mean" = - ] || opts+=(--setf "int_f0_target_mean=$mean")
  [ "$spread" = - ] || opts+=(--setf "int_f0_target_stddev=$spread")
  flite -voice "$voice" "${opts[@]}" -t "$text" -o "$raw"
  voice_in "$raw" "$out"
  rm -f "$raw"
}

# voice_in RAW OUT: a synthesiser's file brought to 44.1 kHz mono, peaking at -6 dB (room
# for the effects after it), with the hiss before the line trimmed so the word lands the
# moment the game plays it, and the silence after it (well below the softest breath of
# the last sound) trimmed too.
voice_in() {
  sx "$1" -b 32 "$2" channels 1 rate -v "$RATE" gain -n -6 \
    silence 1 0.003 0.5% reverse silence 1 0.01 0.1% reverse
}

# voice_end IN OUT MS: the line dies away over its last MS milliseconds (a quarter-sine
# fade, so it ends like a breath running out, not like a switch). What is left of a room's
# tail under the softest breath is trimmed first, so the fade falls on what is heard.
voice_end() {
  local n f
  fx "$1" "$W/.end.$$.wav" reverse silence 1 0.005 0.1% reverse
  n=$(soxi -s "$W/.end.$$.wav")
  f=$(( $3 * RATE / 1000 ))
  fx "$W/.end.$$.wav" "$2" fade q 0 "${n}s" "${f}s"
  rm -f "$W/.end.$$.wav"
}
