# The menu's start button: a confident "let's go!" - two quick rising glockenspiel
# notes (G5, D6) landing on a bright G6 with a shimmer of sleigh-bell noise, while the
# menu music fades out under it.
bell a.wav 783.99 0.5 0.6
bell b.wav 1174.66 0.6 0.6
bell c.wav 1567.98 0.9 0.7
gen sh.wav synth 0.5 whitenoise vol 0.4 highpass 6000 tremolo 28 60 fade q 0.005 fade l 0 0.5 0.5
late b.wav 0.07 b_l.wav
late c.wav 0.14 c_l.wav
late sh.wav 0.14 sh_l.wav
mix "$OUT" a.wav 0.3 b_l.wav 0.3 c_l.wav 0.35 sh_l.wav 0.12
