# Delivery voice 1 of 3: a cheerful grown-up at the door, "Thank you!". The HTS woman, a
# little higher and quicker than her own voice so she sounds pleased, with the delighted
# rise-fall of someone who really means it, presence (2-4 kHz, where the consonants carry)
# so the words come through the music on a small speaker, and a small bright room.
hts_say v.wav "Thank you!" 2 0.55 1.08
rise_fall v.wav a.wav 700 700
fx a.wav b.wav highpass 100 equalizer 2800 1.0q 5 treble 2 9000
voice_end b.wav c.wav 70
fx c.wav d.wav pad 0 0.12 reverb 20 50 25 0 0 -10
voice_end d.wav e.wav 70
voice_lead e.wav "$OUT"
