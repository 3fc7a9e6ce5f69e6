# Instruments for the music scores (music/*.score). Each one is a shell function
#   inst_NAME OUT FREQ
# that writes one full, untouched strike of a note at FREQ Hz (0 for unpitched drums)
# to OUT. The sequencer in tools/build_sound.sh caches one strike per pitch, cuts it
# where the next note on the same voice begins (or where a gated note ends) and lays
# the strikes out on the loop. Levels here only need to be sensible relative to each
# other inside one instrument; each track's gain in the score balances the mix.

# A music-box tine: a steel tooth plucked by a pin. Almost a pure sine that rings a
# long time, with the tooth's first bending mode (6.27 times the fundamental, as for
# any clamped bar) giving the short glassy "ting" at the start. Low teeth ring longer
# than high ones, so the decay time follows the pitch.
inst_musicbox() {
  local out=$1 f=$2 t t2 f3
  t=$(awk -v f="$f" 'BEGIN{t = 3.4 * (600 / f) ^ 0.4; if (t < 1.8) t = 1.8; if (t > 5) t = 5; printf "%.3f", t}')
  t2=$(awk -v t="$t" 'BEGIN{printf "%.3f", t * 0.3}')
  f3=$(awk -v f="$f" 'BEGIN{printf "%.2f", f * 6.27}')
  gen "$W/mb1.wav" synth "$t" sine "$f" fade q 0.001 fade l 0 "$t" "$t"
  gen "$W/mb2.wav" synth "$t2" sine "$(awk -v f="$f" 'BEGIN{print 2 * f}')" fade q 0.001 fade l 0 "$t2" "$t2"
  if awk -v f="$f3" 'BEGIN{exit !(f < 18000)}'; then
    gen "$W/mb3.wav" synth 0.25 sine "$f3" fade q 0.0008 fade l 0 0.25 0.25
    mix "$out" "$W/mb1.wav" 0.55 "$W/mb2.wav" 0.06 "$W/mb3.wav" 0.16
  else
    mix "$out" "$W/mb1.wav" 0.55 "$W/mb2.wav" 0.06
  fi
}

# A round plucked bass, like a double bass played "oom" in a polka band: a soft
# triangle under a sine, darkened so it sits under the tune on small phone speakers
# without booming, with a quick decay so each beat stays tidy.
inst_pluckbass() {
  local out=$1 f=$2
  gen "$W/pb1.wav" synth 0.9 triangle "$f" vol 0.6 lowpass 900 fade q 0.003 fade l 0 0.9 0.9
  gen "$W/pb2.wav" synth 0.9 sine "$(awk -v f="$f" 'BEGIN{print 2 * f}')" fade q 0.003 fade l 0 0.45 0.45
  mix "$out" "$W/pb1.wav" 0.6 "$W/pb2.wav" 0.25
}

# The "pah" of oom-pah: a short reedy chord hit, like an accordion's button chord.
# A square wave filtered down so it buzzes gently instead of rasping.
inst_stab() {
  local out=$1 f=$2
  gen "$out" synth 0.35 square "$f" vol 0.25 lowpass 2200 lowpass 3000 fade q 0.004 fade l 0 0.35 0.35
}

# The game's lead: a toy glockenspiel. Struck-bar partials (see `bell`), bright enough
# to cut through the band but soft-edged so a long game doesn't tire the ear.
inst_glock() {
  bell "$1" "$2" 1.4 0.45
}

# Sleigh bells, one shake: a burst of high noise, chopped quickly in amplitude the way
# a cluster of little jingles rattles, plus two tiny bell partials that shimmer on top.
inst_sleigh() {
  local out=$1
  gen "$W/sl1.wav" synth 0.22 whitenoise vol 0.4 highpass 5500 highpass 5500 lowpass 13000 \
    tremolo 31 70 fade q 0.002 fade l 0 0.22 0.22
  gen "$W/sl2.wav" synth 0.16 sine 6230 fade q 0.001 fade l 0 0.16 0.16
  gen "$W/sl3.wav" synth 0.12 sine 8110 fade q 0.001 fade l 0 0.12 0.12
  mix "$out" "$W/sl1.wav" 0.8 "$W/sl2.wav" 0.06 "$W/sl3.wav" 0.05
}

# A soft kick drum: a sine falling quickly from 150 Hz to 50 Hz.
inst_kick() {
  gen "$1" synth 0.24 sine 150:50 fade q 0.001 fade l 0 0.24 0.24 vol 0.8
}

# A light brush snare: band-passed noise with a short body tone underneath.
inst_snare() {
  local out=$1
  gen "$W/sn1.wav" synth 0.2 whitenoise vol 0.4 highpass 1200 lowpass 7000 fade q 0.001 fade l 0 0.2 0.2
  gen "$W/sn2.wav" synth 0.08 sine 210 fade q 0.001 fade l 0 0.08 0.08
  mix "$out" "$W/sn1.wav" 0.45 "$W/sn2.wav" 0.35
}
