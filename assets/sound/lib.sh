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

# Voices. Every line is spoken by the best English voice Debian has: the HTS voice
# "cmu_us_slt_arctic_hts" (a US English woman, statistical-parametric, so it sounds smooth
# rather than robotic). Festival works out what to say (the sounds of the words, their
# stress and timing, as HTS labels); the HTS engine then speaks them at 48 kHz, so the
# line keeps its breath and its "th" up to 20 kHz, and can be given another pitch and
# another size of voice without the tape-speed sound of a pitch shift: the all-pass
# constant sets how long the vocal tract sounds (0.55 is the voice's own at 48 kHz;
# higher is a bigger, deeper person, lower a smaller one). Both are deterministic: the
# same text always gives the same file.
HTS_VOICE=/usr/share/festival/voices/us/cmu_us_slt_arctic_hts/hts/cmu_us_slt_arctic_hts.htsvoice

# hts_say OUT TEXT HALFTONES ALLPASS SPEED: TEXT spoken HALFTONES semitones off the voice's
# own pitch, with the vocal tract of ALLPASS, at SPEED (1 = its own pace, more is quicker).
hts_say() {
  local out=$1 text=$2 fm=$3 alpha=$4 speed=$5
  local base=$W/.say.$$.$RANDOM
  # The text goes into a Scheme string: its quotes and backslashes are escaped.
  local quoted=${text//\\/\\\\}
  quoted=${quoted//\"/\\\"}
  cat >"$base.scm" <<SCM
(voice_cmu_us_slt_arctic_hts)
(let ((utt (utt.synth (Utterance Text "$quoted"))) (fd (fopen "$base.lab" "w")))
  (mapcar (lambda (l) (format fd "%s\n" l)) (hts_dump_feats_string_list utt hts_feats_list))
  (fclose fd))
SCM
  festival -b "$base.scm" >/dev/null
  [ -s "$base.lab" ] || { echo "sound: Festival gave no labels for: $text" >&2; return 1; }
  hts_engine -m "$HTS_VOICE" -s 48000 -p 240 -a "$alpha" -fm "$fm" -r "$speed" -od "$base.dur" -ow "$base.wav" \
    "$base.lab"
  # The engine says where each sound of the line falls (in 100 ns units): the line is cut
  # from 10 ms before its first sound to 50 ms into the pause after the last, so the pauses
  # go and the first consonant, however soft, stays whole.
  local from to
  read -r from to < <(awk 'NR == 1 { a = $2 } { last = $1 } END { printf "%.4f %.4f\n", a / 1e7 - 0.01, last / 1e7 + 0.05 }' \
    "$base.dur")
  fx "$base.wav" "$base.cut.wav" trim "$from" "=$to"
  voice_in "$base.cut.wav" "$out"
  rm -f "$base.scm" "$base.lab" "$base.dur" "$base.wav" "$base.cut.wav"
}

# voice_in RAW OUT: a synthesiser's line brought to 44.1 kHz mono, peaking at -6 dB (room
# for the effects after it), opening with a 3 ms swell so the cut makes no click.
voice_in() {
  sx "$1" -b 32 "$2" channels 1 gain -n -9 rate -v "$RATE" gain -n -6 fade q 0.003
}

# rise_fall IN OUT RISE FALL: an excited line's melody laid over the spoken one: the pitch
# climbs RISE cents through the first word and falls FALL cents through the rest, as a
# delighted "thank YOU!" does, instead of the flat fall of a statement. The turn sits at
# two fifths of the line.
rise_fall() {
  local d up_at up_len down_at down_len
  d=$(soxi -D "$1")
  read -r up_at up_len down_at down_len < <(awk -v d="$d" 'BEGIN{
    printf "%.3f %.3f %.3f %.3f\n", 0.06 * d, 0.32 * d, 0.02 * d, 0.45 * d }')
  fx "$1" "$2" bend -f 50 -o 16 "$up_at,$3,$up_len" "$down_at,-$4,$down_len"
}

# voice_lead IN OUT: the line's first sound comes a tenth of a second into the file. A
# voice line always plays in the same frame as the hit of a right answer, and this way it
# begins after the hit's attack instead of under it; the music steps back during this
# moment (the sound manager's voice duck), so the first consonant lands on a clear floor.
# What comes before the first sound (the synthesiser's lead-in, 50 dB under the line's
# peak) is cut first, so the tenth is the same for every line.
voice_lead() {
  local pk thr
  pk=$(sox "$1" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4; exit }')
  thr=$(awk -v p="$pk" 'BEGIN { printf "%.5f", 100 * 10 ^ ((p - 50) / 20) }')
  fx "$1" "$W/.lead.$$.wav" silence 1 0.002 "$thr%"
  fx "$W/.lead.$$.wav" "$2" pad 0.1 0
  rm -f "$W/.lead.$$.wav"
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
