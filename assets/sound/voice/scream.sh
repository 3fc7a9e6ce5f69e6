# Game over: the reindeer's cartoon cry, "Waaah!". flite's lighter voice wails a high
# "waah", drawn out. It is shaped the way a person cries out: the voice swoops up a
# fourth through the "w" into the wail, holds it with a sobbing wobble (pitch and
# loudness shaking together at 7 Hz), then breaks and tumbles down an octave as the
# music fades out - comic rather than frightening. The breath before the voice (and what
# the pitch effects smear ahead of it) is cut and the first 10 ms swell in, so the cry
# starts on the voice, without a click.
flite_say v.wav slt 330 25 2.0 "Waah!"
fx v.wav a.wav tempo -s 0.8 pitch 200 \
  bend 0,450,0.15 0,120,0.07 0,-120,0.07 0,120,0.07 0,-120,0.07 0,-1200,0.26 \
  tremolo 7 35 highpass 180 overdrive 3 15 treble 2 3000
fx a.wav b.wav silence 1 0.002 2% fade q 0.01 pad 0 0.12 reverb 25 50 30 0 0 -10
voice_end b.wav "$OUT" 120
