# Delivery voice 2 of 3: a warm, deeper "Thank you!" from a jolly grandad. flite's man,
# slower than the others and lowered, with a little body (bass) and the softer, longer
# room of a cosy hallway, so the three never sound like one voice repeated.
flite_say v.wav rms - - 1.1 "Thank you!"
fx v.wav a.wav pitch -120 highpass 80 bass 3 180 treble -1 4000
voice_end a.wav b.wav 80
fx b.wav c.wav pad 0 0.15 reverb 35 70 35 0 0 -8
voice_end c.wav "$OUT" 80
