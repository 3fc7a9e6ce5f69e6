# A wrong present: a cartoon "bwonk". Two detuned square waves sliding down a fourth
# beat against each other for a sour, comic buzz. Clearly a mistake, never harsh:
# the filter keeps the top end off. The sub-octave underneath is only a hint of weight:
# more of it would add nothing a phone speaker can play, yet make the buzzer boom over
# the right-answer sound on a bigger one.
gen a.wav synth 0.45 square 196:140 vol 0.3 lowpass 1600 fade q 0.004 0.45 0.18
gen b.wav synth 0.45 square 203:146 vol 0.3 lowpass 1600 fade q 0.004 0.45 0.18
gen sub.wav synth 0.45 sine 98:70 fade q 0.004 0.45 0.2
mix "$OUT" a.wav 0.4 b.wav 0.4 sub.wav 0.1
