# Something bought in a shop: "ka-ching!" A quick mechanical rattle (the till drawer),
# then two bright bells struck together a sixth apart, ringing out, with a little
# sprinkle of coins (tiny, very high bell strikes) on top.
gen k1.wav synth 0.03 whitenoise vol 0.4 bandpass 2500 1q fade q 0.0005 fade l 0 0.03 0.03
gen k2.wav synth 0.05 whitenoise vol 0.4 bandpass 1800 1q fade q 0.0005 fade l 0 0.05 0.05
late k2.wav 0.045 k2l.wav
bell b1.wav 2093.00 0.9 0.6
bell b2.wav 3520.00 0.8 0.5
bell c1.wav 4186.01 0.12 0.3
bell c2.wav 4698.64 0.12 0.3
bell c3.wav 5274.04 0.12 0.3
late b1.wav 0.1 b1l.wav
late b2.wav 0.1 b2l.wav
late c1.wav 0.2 c1l.wav
late c2.wav 0.26 c2l.wav
late c3.wav 0.31 c3l.wav
mix "$OUT" k1.wav 0.3 k2l.wav 0.3 b1l.wav 0.35 b2l.wav 0.3 c1l.wav 0.15 c2l.wav 0.15 c3l.wav 0.15
