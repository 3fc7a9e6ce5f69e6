# Delivery voice 1 of 3: a cheerful grown-up at the door, "Thank you!". Festival's HTS
# woman, lifted a little and a touch quicker so it sounds pleased, with presence (treble)
# so it carries over the music on a phone speaker and a small bright room around it.
festival_say v.wav "Thank you!"
fx v.wav a.wav pitch 120 tempo -s 1.06 highpass 100 treble 3 3500
voice_end a.wav b.wav 70
fx b.wav c.wav pad 0 0.12 reverb 20 50 25 0 0 -10
voice_end c.wav "$OUT" 70
