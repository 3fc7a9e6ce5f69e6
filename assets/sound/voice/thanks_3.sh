# Delivery voice 3 of 3: an excited child, "Thank you!". The highest espeak pitch,
# raised a further two semitones and sped up a little for that bouncing-on-the-spot
# eagerness.
speak v.wav en-us+f4 99 180 "Thank you!"
fx v.wav "$OUT" pitch 200 highpass 150 treble 2 4000
