# Delivery voice 2 of 3: a warm, deeper "Thank you!" from a jolly grandad, slower and
# lower than the others so the three never sound like one voice repeated.
speak v.wav en-gb+m3 38 140 "Thank you!"
fx v.wav "$OUT" highpass 90 bass 2 200 treble 2 3500
