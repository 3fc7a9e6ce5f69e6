# A santa coin found during play: the classic two-note pickup, B5 hopping up to E6,
# the second note left to ring. Square waves softened a little, with a bell partial on
# the high note so it glints like gold.
gen a.wav synth 0.07 square 987.77 vol 0.3 lowpass 7000 fade q 0.002 0.07 0.01
gen b.wav synth 0.42 square 1318.51 vol 0.3 lowpass 7000 fade q 0.002 fade l 0 0.42 0.42
bell c.wav 2637.02 0.5 0.4
mix hi.wav b.wav 1 c.wav 0.5
cat_ "$OUT" a.wav hi.wav
