# A right present delivered: a round "pop" as the parcel lands, plus a bright little
# ding on top. It plays on every correct tap, together with a voice, so it is short and
# friendly and leaves the middle of the spectrum to the "thank you".
# It must sound at least as strong as the wrong-answer buzzer, so its energy is spread
# rather than spent in one spike: every part swells in over 4 ms instead of snapping on,
# the ding lands 12 ms after the pop instead of on top of it, and a gentle compressor
# lifts the ringing tail towards the strike.
gen pop.wav synth 0.12 sine 520:140 fade q 0.004 fade l 0 0.12 0.12
gen thud.wav synth 0.03 whitenoise vol 0.3 lowpass 2500 fade q 0.004 fade l 0 0.03 0.03
bell ding.wav 2093 0.35 0.5
fx ding.wav ding_soft.wav fade q 0.004 pad 0.012
mix both.wav pop.wav 0.35 thud.wav 0.2 ding_soft.wav 0.5
fx both.wav "$OUT" compand 0.002,0.08 6:-30,-30,-20,-14,-10,-9,0,-6 -3
