# Delivery voice 1 of 3: a cheerful grown-up at the door, "Thank you!". A bright,
# slightly quick female voice; a touch of presence (treble) so it carries over the
# music on a phone speaker.
speak v.wav en-us+f3 72 165 "Thank you!"
fx v.wav "$OUT" highpass 110 treble 3 3500
