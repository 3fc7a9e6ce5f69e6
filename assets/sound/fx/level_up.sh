# Level up: a fast rising arpeggio on the glockenspiel (C5 E5 G5 C6 E6) that lands on
# a held major chord, with sleigh-bell shimmer swelling under the last note. It plays
# while the level banner flies in, so it peaks late.
t=0; parts=()
for n in C5 E5 G5 C6; do
  bell "n$t.wav" "$(hz $n)" 0.5 0.6
  late "n$t.wav" "$(awk -v i=$t 'BEGIN{print i * 0.075}')" "nl$t.wav"
  parts+=("nl$t.wav" 0.22)
  t=$((t + 1))
done
for n in C6 E6 G6; do
  bell "top$n.wav" "$(hz $n)" 1.0 0.6
  late "top$n.wav" 0.3 "topl$n.wav"
  parts+=("topl$n.wav" 0.2)
done
gen sh.wav synth 0.8 whitenoise vol 0.4 highpass 6000 highpass 6000 tremolo 30 60 fade h 0.3 0.8 0.5
late sh.wav 0.15 shl.wav
parts+=(shl.wav 0.08)
mix "$OUT" "${parts[@]}"
