# Delivery voice 3 of 3: an excited child, "Thank you!". flite's lighter woman's voice
# spoken high, quick and with a lively, bouncing intonation, then shifted up as a whole
# (which also shrinks the voice, as a child's is smaller) for that bouncing-on-the-spot
# eagerness.
flite_say v.wav slt 250 55 0.85 "Thank you!"
fx v.wav a.wav pitch 350 highpass 160 treble 2 4000
voice_end a.wav b.wav 60
fx b.wav c.wav pad 0 0.1 reverb 15 40 20 0 0 -10
voice_end c.wav "$OUT" 60
