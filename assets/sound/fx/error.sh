# UI error ("not enough coins", "can't do that"): two soft low buzzes, the second a
# step lower, like a polite "uh-uh". Square waves filtered dark so it says no without
# sounding like an alarm.
gen a.wav synth 0.13 square 233 vol 0.3 lowpass 1400 fade q 0.004 0.13 0.03
gen b.wav synth 0.2 square 175 vol 0.3 lowpass 1200 fade q 0.004 0.2 0.08
gen gap.wav trim 0 0.04
cat_ "$OUT" a.wav gap.wav b.wav
