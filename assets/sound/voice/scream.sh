# Game over: the reindeer's cartoon scream, "Waaaaah!". A long held vowel at the top
# of espeak's range, shaken with a fast wobble (panic), then the pitch tumbles down at
# the end as the music fades out - comic rather than frightening.
speak v.wav en-us+f3 99 90 "[[w'a:::::::::::::::]]"
fx v.wav w.wav pitch 500 tremolo 7 35 bend 0.02,250,0.15 0.3,-1200,0.5 highpass 150 overdrive 4 20 vol 0.6
fx w.wav "$OUT" reverse fade q 0.3 reverse fade q 0.01
