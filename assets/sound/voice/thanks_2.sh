# Delivery voice 2 of 3: a warm, deeper "Thank you!" from a jolly grandad. The same HTS
# voice given a man's pitch (ten semitones down) and a bigger vocal tract, speaking a
# little slower, with a warm, gentler rise-fall and the softer, longer room of a cosy
# hallway, so the three never sound like one voice repeated. A man's voice has less in
# 2-4 kHz than a woman's or a child's, and that is where the consonants must get over the
# music's tune: his presence is lifted most.
hts_say v.wav "Thank you!" -10 0.58 0.92
rise_fall v.wav a.wav 500 600
fx a.wav b.wav highpass 90 equalizer 2500 0.8q 10 treble 2 8000
voice_end b.wav c.wav 80
fx c.wav d.wav pad 0 0.15 reverb 35 70 35 0 0 -8
voice_end d.wav e.wav 80
voice_lead e.wav "$OUT"
