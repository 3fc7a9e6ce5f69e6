# A right present delivered: a round "pop" as the parcel lands, plus a bright little
# ding on top. It plays on every correct tap, together with a voice, so it is short and
# friendly and leaves the middle of the spectrum to the "thank you".
gen pop.wav synth 0.12 sine 520:140 fade q 0.001 fade l 0 0.12 0.12
gen thud.wav synth 0.03 whitenoise vol 0.3 lowpass 2500 fade q 0.0005 fade l 0 0.03 0.03
bell ding.wav 2093 0.35 0.5
mix "$OUT" pop.wav 0.35 thud.wav 0.2 ding.wav 0.5
