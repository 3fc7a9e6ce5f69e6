# A panel slides open: a short breath of filtered noise rising in pitch (a band-pass
# that sweeps up), with a soft sine glide underneath so it sounds like a window
# sliding in rather than a gust of wind.
gen n.wav synth 0.24 whitenoise vol 0.4 bandpass 1200 2q
gen n2.wav synth 0.24 whitenoise vol 0.4 bandpass 3500 2q
# crossfade the low band into the high band: the ear hears it rise
fx n.wav n_a.wav fade t 0 0.24 0.22
fx n2.wav n_b.wav fade t 0.2 0.24 0.04
gen g.wav synth 0.24 sine 420:900 fade q 0.01 0.24 0.12
mix "$OUT" n_a.wav 0.45 n_b.wav 0.45 g.wav 0.3
