# Delivery voice 3 of 3: an excited child, "Thank you!". The HTS voice pitched high (eight
# semitones up) with the short vocal tract of a child, quick, and with a big bouncing
# rise-fall: bouncing-on-the-spot eagerness.
hts_say v.wav "Thank you!" 8 0.47 1.12
rise_fall v.wav a.wav 600 900
fx a.wav b.wav highpass 150 equalizer 3000 1.0q 5 treble 2 9000
voice_end b.wav c.wav 60
fx c.wav d.wav pad 0 0.1 reverb 15 40 20 0 0 -10
voice_end d.wav e.wav 60
voice_lead e.wav "$OUT"
