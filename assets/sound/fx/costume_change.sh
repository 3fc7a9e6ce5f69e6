# The costume-change puff at the start of a game: a soft "poof" of smoke (low noise
# swelling and dying) into a glittering upward run of tiny bells, as in a stage magic
# trick.
gen poof.wav synth 0.45 whitenoise vol 0.4 lowpass 1800 highpass 150 fade q 0.03 0.45 0.35
gen body.wav synth 0.3 sine 160:90 fade q 0.01 0.3 0.25
parts=(poof.wav 0.5 body.wav 0.25)
i=0
for n in E6 G6 B6 D7 E7 G7; do
  bell "s$i.wav" "$(hz $n)" 0.35 0.4
  late "s$i.wav" "$(awk -v i=$i 'BEGIN{print 0.12 + i * 0.05}')" "sl$i.wav"
  parts+=("sl$i.wav" 0.13)
  i=$((i + 1))
done
mix "$OUT" "${parts[@]}"
