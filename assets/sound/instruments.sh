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
# than high ones, so the decay time follows the pitch. No two teeth of a comb are tuned
# quite alike, and the box's wooden case sounds along: a second tine a few cents sharp
# gives the slow shimmer of a real comb, and on the low teeth the case's overtones (2
# and 3 times the note) let a phone speaker, which cannot play the fundamental, still
# carry the bass line.
inst_musicbox() {
  local out=$1 f=$2 t t2 f3 low
  t=$(awk -v f="$f" 'BEGIN{t = 3.4 * (600 / f) ^ 0.4; if (t < 1.8) t = 1.8; if (t > 5) t = 5; printf "%.3f", t}')
  t2=$(awk -v t="$t" 'BEGIN{printf "%.3f", t * 0.3}')
  f3=$(awk -v f="$f" 'BEGIN{printf "%.2f", f * 6.27}')
  low=$(awk -v f="$f" 'BEGIN{print (f < 330) ? 0.2 : 0.03}')
  gen "$W/mb1.wav" synth "$t" sine "$f" fade q 0.001 fade l 0 "$t" "$t"
  gen "$W/mb2.wav" synth "$t2" sine "$(awk -v f="$f" 'BEGIN{print 2 * f}')" fade q 0.001 fade l 0 "$t2" "$t2"
  gen "$W/mb4.wav" synth "$t" sine "$(awk -v f="$f" 'BEGIN{printf "%.3f", f * 1.0035}')" fade q 0.003 fade l 0 "$t" "$t"
  gen "$W/mb5.wav" synth "$t2" sine "$(awk -v f="$f" 'BEGIN{print 3 * f}')" fade q 0.002 fade l 0 "$t2" "$t2"
  if awk -v f="$f3" 'BEGIN{exit !(f < 18000)}'; then
    gen "$W/mb3.wav" synth 0.25 sine "$f3" fade q 0.0008 fade l 0 0.25 0.25
    mix "$out" "$W/mb1.wav" 0.45 "$W/mb4.wav" 0.14 "$W/mb2.wav" "$(awk -v l="$low" 'BEGIN{print 0.04 + l}')" \
      "$W/mb5.wav" "$(awk -v l="$low" 'BEGIN{print l * 0.6}')" "$W/mb3.wav" 0.14
  else
    mix "$out" "$W/mb1.wav" 0.45 "$W/mb4.wav" 0.14 "$W/mb2.wav" "$(awk -v l="$low" 'BEGIN{print 0.04 + l}')" \
      "$W/mb5.wav" "$(awk -v l="$low" 'BEGIN{print l * 0.6}')"
  fi
}

# A round plucked bass, like a double bass played "oom" in a polka band: a soft
# triangle under a sine, darkened so it sits under the tune without booming, with a
# quick decay so each beat stays tidy. A second string a few cents flat thickens it, and
# the bright first instant of the pluck (a filtered sawtooth, all its harmonics, dying
# in a quarter of a second) is what a phone speaker, which plays nothing as low as the
# note itself, still hears as the bass line.
inst_pluckbass() {
  local out=$1 f=$2
  gen "$W/pb1.wav" synth 0.9 triangle "$f" vol 0.6 lowpass 900 fade q 0.003 fade l 0 0.9 0.9
  gen "$W/pb2.wav" synth 0.9 sine "$(awk -v f="$f" 'BEGIN{print 2 * f}')" fade q 0.003 fade l 0 0.45 0.45
  gen "$W/pb3.wav" synth 0.9 triangle "$(awk -v f="$f" 'BEGIN{printf "%.3f", f * 0.9965}')" vol 0.6 lowpass 700 \
    fade q 0.005 fade l 0 0.9 0.9
  gen "$W/pb4.wav" synth 0.4 sawtooth "$f" vol 0.5 highpass 220 lowpass 2400 lowpass 2400 fade q 0.002 fade l 0 0.4 0.4
  mix "$out" "$W/pb1.wav" 0.42 "$W/pb2.wav" 0.2 "$W/pb3.wav" 0.2 "$W/pb4.wav" 0.42
}

# The "pah" of oom-pah: a short reedy chord hit, like an accordion's button chord.
# A square wave filtered down so it buzzes gently instead of rasping.
inst_stab() {
  local out=$1 f=$2
  gen "$out" synth 0.35 square "$f" vol 0.25 lowpass 2200 lowpass 3000 fade q 0.004 fade l 0 0.35 0.35
}

# The game's lead: a toy glockenspiel. Struck-bar partials (see `bell`), bright enough
# to cut through the band but soft-edged so a long game doesn't tire the ear. A pure
# bar tone sounds thin on a small speaker, so three things fill it out: a second bar a
# few cents sharp (the slow beating of a toy whose bars are never quite in tune), the
# octave that the resonator tube under each bar adds, and the bar's fourth mode (8.93
# times the note) as a short glint of the mallet.
inst_glock() {
  local out=$1 f=$2 f4
  bell "$W/gl1.wav" "$f" 1.4 0.45
  gen "$W/gl2.wav" synth 1.1 sine "$(awk -v f="$f" 'BEGIN{printf "%.3f", f * 1.0045}')" fade q 0.003 fade l 0 1.1 1.1
  gen "$W/gl3.wav" synth 0.6 sine "$(awk -v f="$f" 'BEGIN{print 2 * f}')" fade q 0.002 fade l 0 0.6 0.6
  f4=$(awk -v f="$f" 'BEGIN{printf "%.2f", f * 8.93}')
  if awk -v f="$f4" 'BEGIN{exit !(f < 18000)}'; then
    gen "$W/gl4.wav" synth 0.06 sine "$f4" fade q 0.0008 fade l 0 0.06 0.06
    mix "$out" "$W/gl1.wav" 0.8 "$W/gl2.wav" 0.17 "$W/gl3.wav" 0.08 "$W/gl4.wav" 0.04
  else
    mix "$out" "$W/gl1.wav" 0.8 "$W/gl2.wav" 0.17 "$W/gl3.wav" 0.08
  fi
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
