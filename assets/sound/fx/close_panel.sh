# A panel slides shut: the opening swoosh turned round (high band fading into the low
# one, the glide falling), ending on a soft low tap as it settles.
gen n.wav synth 0.2 whitenoise vol 0.4 bandpass 3500 2q
gen n2.wav synth 0.2 whitenoise vol 0.4 bandpass 1100 2q
fx n.wav n_a.wav fade t 0 0.2 0.18
fx n2.wav n_b.wav fade t 0.16 0.2 0.04
gen g.wav synth 0.2 sine 850:380 fade q 0.01 0.2 0.1
gen tap.wav synth 0.06 sine 180 fade q 0.001 fade l 0 0.06 0.06
late tap.wav 0.17 tap_l.wav
mix "$OUT" n_a.wav 0.45 n_b.wav 0.45 g.wav 0.3 tap_l.wav 0.4
