# The results ranking appears: a small "ta-da!" fanfare. A pickup of two short reedy
# notes, then a full G major chord struck on bells and held, so the score board
# arrives with a flourish but without drowning the menu music that follows.
gen p1.wav synth 0.09 square 587.33 vol 0.25 lowpass 3000 fade q 0.003 0.09 0.02
gen p2.wav synth 0.09 square 739.99 vol 0.25 lowpass 3000 fade q 0.003 0.09 0.02
late p2.wav 0.11 p2l.wav
parts=(p1.wav 0.35 p2l.wav 0.35)
for n in G4 B4 D5 G5; do
  gen "sq$n.wav" synth 0.9 square "$(hz $n)" vol 0.25 lowpass 2500 fade q 0.004 fade l 0 0.9 0.9
  bell "b$n.wav" "$(hz $n)" 1.3 0.5
  late "sq$n.wav" 0.22 "sql$n.wav"
  late "b$n.wav" 0.22 "bl$n.wav"
  parts+=("sql$n.wav" 0.12 "bl$n.wav" 0.16)
done
mix "$OUT" "${parts[@]}"
