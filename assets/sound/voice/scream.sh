# Game over: the reindeer cries out, "Waaah!", as a person does when it all goes wrong:
# comic rather than frightening. The HTS voice, high and strained, draws the vowel out;
# the voice swoops up through the "w" into the wail, then sinks more than an octave as the
# breath runs out and the music fades, sobbing on the way down (loudness shaking at two
# uneven rates, as a sob never keeps time). Presence keeps it a voice over the buzzer it
# follows; a small room and a long fade let it trail off.
hts_say v.wav "Waaaaah!" 9 0.5 0.4
d=$(soxi -D v.wav)
read -r up down < <(awk -v d="$d" 'BEGIN { printf "%.3f %.3f\n", 0.14 * d, 0.8 * d }')
fx v.wav a.wav bend -f 50 -o 16 "0.02,350,$up" "0.01,-1500,$down"
fx a.wav b.wav tremolo 5.3 25 tremolo 7.1 15 highpass 150 equalizer 3000 1.2q 3
fx b.wav c.wav pad 0 0.15 reverb 25 50 30 0 0 -10
voice_end c.wav "$OUT" 180
