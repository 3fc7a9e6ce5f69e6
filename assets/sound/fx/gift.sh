# A gift is granted: a cheerful little jingle. A rising G major arpeggio on the
# glockenspiel over a soft sleigh-bell shake, ending on a sparkling high D with a
# second, quieter echo of it, like ribbon coming off a present.
parts=()
i=0
for n in G5 B5 D6 G6; do
  bell "g$i.wav" "$(hz $n)" 0.7 0.6
  late "g$i.wav" "$(awk -v i=$i 'BEGIN{print i * 0.1}')" "gl$i.wav"
  parts+=("gl$i.wav" 0.2)
  i=$((i + 1))
done
bell top.wav "$(hz D7)" 0.8 0.5
late top.wav 0.45 topl.wav
late top.wav 0.65 topl2.wav
parts+=(topl.wav 0.18 topl2.wav 0.08)
gen sh.wav synth 0.9 whitenoise vol 0.4 highpass 6000 highpass 6000 tremolo 32 70 fade h 0.1 0.9 0.6
parts+=(sh.wav 0.07)
mix "$OUT" "${parts[@]}"
