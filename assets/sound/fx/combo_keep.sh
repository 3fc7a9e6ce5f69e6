# The combo-keep item saves a combo: a quick magical upward whoosh (a sine gliding up
# an octave and a half with a fast shimmer) capped by two sparkling high bells, so it
# reads as "saved!" in the middle of play.
gen sw.wav synth 0.35 sine 600:1800 tremolo 18 40 fade q 0.01 0.35 0.12
gen air.wav synth 0.35 whitenoise vol 0.4 highpass 4000 highpass 4000 fade h 0.2 0.35 0.15
bell s1.wav 2349.32 0.5 0.6
bell s2.wav 3135.96 0.6 0.6
late s1.wav 0.25 s1l.wav
late s2.wav 0.33 s2l.wav
mix "$OUT" sw.wav 0.3 air.wav 0.06 s1l.wav 0.3 s2l.wav 0.3
