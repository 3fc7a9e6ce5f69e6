# UI click: a dry wooden tick, the sound of a little toy switch. A high sine that dies
# in a few milliseconds over a pinch of band-passed noise for the "knock". Short enough
# that rapid taps never blur together.
gen a.wav synth 0.045 sine 1850 fade q 0.0008 fade l 0 0.045 0.045
gen b.wav synth 0.02 whitenoise vol 0.3 highpass 2000 lowpass 6000 fade q 0.0005 fade l 0 0.02 0.02
mix "$OUT" a.wav 0.6 b.wav 0.4
