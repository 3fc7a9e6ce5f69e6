#!/usr/bin/env python3
"""What a player hears, measured: the game's real mixed output and its sound files.

  measure_mix.py run [--build build] [--seconds 600] [--out DIR]
      plays SECONDS of autoplay in a window (Xvfb) with SDL's `disk` audio driver, which
      writes exactly what the mixer sends to the device, then analyses that file;
  measure_mix.py analyse RAW [--format s16|f32] [--assets build/assets]
      analyses a raw file written by the disk driver (44.1 kHz, stereo, interleaved);
  measure_mix.py assets [--assets build/assets]
      listens by numbers to the voice lines, the cry, the hit, the buzzer and the game music.

Figures of the mix: sample peak, true peak (4x oversampled, as BS.1770 does), runs of
samples at full scale, loudness (BS.1770: integrated with its gates, the loudest 400 ms),
and, for every "thank you" found in the output, the level of the voice against everything
else (music, hit, coins) in 1-4 kHz, where the consonants carry, while it speaks. The voices
are found by matching the built voice files against the output; what is left when the voice
is taken out is what it has to be heard over.

Not run by CI. Needs numpy and scipy (Debian: python3-numpy python3-scipy), sox, xvfb-run.
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

try:
    import numpy as np
    from scipy import signal
except ImportError:
    # Debian's numpy and scipy belong to Debian's own python; another python3 first on the
    # PATH (pyenv, a venv) does not see them.
    if os.path.exists("/usr/bin/python3") and os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("measure_mix: needs numpy and scipy (apt-get install python3-numpy python3-scipy)")

RATE = 44100
VOICES = ["thanks_1", "thanks_2", "thanks_3"]
SOUND_DIR = "sound/android"
VOICE_FILES = {v: f"{SOUND_DIR}/freesound/{v}.ogg" for v in VOICES}
HIT_FILE = f"{SOUND_DIR}/jfxr/test/hit1.ogg"
BAD_FILE = f"{SOUND_DIR}/jfxr/type2_bad.ogg"
SCREAM_FILE = f"{SOUND_DIR}/freesound/scream_1.ogg"
GAME_MUSIC_FILE = f"{SOUND_DIR}/econovation/158.ogg"
# Effects that may sound with a voice line (a coin found on the same answer, the level-up
# after it, a combo kept, the buzzer and the cry of a game over just after it, the results'
# fanfare): taken out of the output too, so what is left is the music.
OTHER_EFFECTS = [f"{SOUND_DIR}/jfxr/coin5.ogg", f"{SOUND_DIR}/econovation/fx/level_up2.ogg",
                 f"{SOUND_DIR}/econovation/fx/2011072937_123_1.ogg", BAD_FILE, SCREAM_FILE,
                 f"{SOUND_DIR}/econovation/fx/030.ogg"]
MENU_MUSIC_FILE = f"{SOUND_DIR}/music_box_joy_to_the_world.ogg"


def db(x, floor=1e-20):
    return 10.0 * np.log10(max(float(x), floor))


# ----------------------------------------------------------------------------------------
# Reading sound
# ----------------------------------------------------------------------------------------
def decode(path, channels=None):
    """A sound file as float samples at 44.1 kHz: shape (n,) for mono, (n, 2) for stereo."""
    args = ["sox", path, "-t", "f32", "-r", str(RATE)]
    if channels:
        args += ["-c", str(channels)]
    args.append("-")
    raw = subprocess.run(args, check=True, capture_output=True).stdout
    x = np.frombuffer(raw, dtype="<f4").astype(np.float64)
    ch = channels or int(subprocess.run(["soxi", "-c", path], check=True, capture_output=True, text=True).stdout)
    return x if ch == 1 else x.reshape(-1, ch)


def native_rate(path):
    return int(subprocess.run(["soxi", "-r", path], check=True, capture_output=True, text=True).stdout)


def read_raw(path, fmt):
    if fmt == "s16":
        x = np.fromfile(path, dtype="<i2").astype(np.float64) / 32768.0
    else:
        x = np.fromfile(path, dtype="<f4").astype(np.float64)
    x = x[: len(x) // 2 * 2]
    return x.reshape(-1, 2)


# ----------------------------------------------------------------------------------------
# Loudness (ITU-R BS.1770-4) and true peak
# ----------------------------------------------------------------------------------------
def k_weighting(fs=RATE):
    # The two stages of the standard's pre-filter, designed for any rate.
    G, Q, fc = 3.999843853973347, 0.7071752369554196, 1681.974450955533
    A = 10 ** (G / 40)
    w0 = 2 * np.pi * fc / fs
    alpha = np.sin(w0) / (2 * Q)
    c = np.cos(w0)
    b1 = [A * ((A + 1) + (A - 1) * c + 2 * np.sqrt(A) * alpha), -2 * A * ((A - 1) + (A + 1) * c),
          A * ((A + 1) + (A - 1) * c - 2 * np.sqrt(A) * alpha)]
    a1 = [(A + 1) - (A - 1) * c + 2 * np.sqrt(A) * alpha, 2 * ((A - 1) - (A + 1) * c),
          (A + 1) - (A - 1) * c - 2 * np.sqrt(A) * alpha]
    Q2, fc2 = 0.5003270373238773, 38.13547087602444
    w0 = 2 * np.pi * fc2 / fs
    alpha = np.sin(w0) / (2 * Q2)
    c = np.cos(w0)
    b2 = [(1 + c) / 2, -(1 + c), (1 + c) / 2]
    a2 = [1 + alpha, -2 * c, 1 - alpha]
    return np.array(b1) / a1[0], np.array(a1) / a1[0], np.array(b2) / a2[0], np.array(a2) / a2[0]


def k_weighted(x):
    b1, a1, b2, a2 = k_weighting()
    return signal.lfilter(b2, a2, signal.lfilter(b1, a1, x, axis=0), axis=0)


def block_loudness(x, block_s=0.4, hop_s=0.1):
    """Loudness of every block (LUFS), over all channels (each weighted 1)."""
    if x.ndim == 1:
        x = x[:, None]
    y = k_weighted(x)
    sq = np.concatenate([np.zeros((1, y.shape[1])), np.cumsum(y * y, axis=0)])
    n, hop = int(block_s * RATE), int(hop_s * RATE)
    if len(y) < n:
        n = len(y)
    starts = np.arange(0, len(y) - n + 1, hop)
    ms = (sq[starts + n] - sq[starts]) / n
    total = ms.sum(axis=1)
    with np.errstate(divide="ignore"):
        return -0.691 + 10 * np.log10(np.maximum(total, 1e-30))


def integrated_loudness(x):
    lk = block_loudness(x, 0.4, 0.1)
    lk = lk[lk > -70]
    if len(lk) == 0:
        return float("-inf")
    power = 10 ** ((lk + 0.691) / 10)
    rel = -0.691 + 10 * np.log10(power.mean()) - 10
    kept = power[lk > rel]
    return -0.691 + 10 * np.log10(kept.mean())


def true_peak(x):
    """The highest peak between samples as well (4x oversampled), dBTP, and the sample peak."""
    if x.ndim == 1:
        x = x[:, None]
    peak = 0.0
    chunk, pad = RATE * 10, 256
    for ch in range(x.shape[1]):
        for s in range(0, len(x), chunk):
            a, b = max(0, s - pad), min(len(x), s + chunk + pad)
            up = signal.resample_poly(x[a:b, ch], 4, 1, window=("kaiser", 8.0))
            peak = max(peak, float(np.abs(up).max()))
    return 20 * np.log10(max(peak, 1e-12)), 20 * np.log10(max(float(np.abs(x).max()), 1e-12))


def full_scale_runs(x, fmt):
    """Runs of consecutive frames where any channel sits at full scale."""
    at = np.abs(x) >= (32767 / 32768 if fmt == "s16" else 1.0)
    hit = at.any(axis=1).astype(np.int8)
    edges = np.diff(np.concatenate([[0], hit, [0]]))
    starts, ends = np.flatnonzero(edges == 1), np.flatnonzero(edges == -1)
    runs = ends - starts
    return int(at.sum()), len(runs), int(runs.max()) if len(runs) else 0


# ----------------------------------------------------------------------------------------
# Bands and envelopes
# ----------------------------------------------------------------------------------------
def band(x, lo, hi):
    """x filtered to lo..hi Hz (a steep linear-phase band-pass, whole signal at once)."""
    n = len(x)
    spec = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(n, 1 / RATE)
    mask = ((f >= lo) & (f <= hi)).astype(float)
    if x.ndim == 2:
        mask = mask[:, None]
    return np.fft.irfft(spec * mask, n, axis=0)


def frame_energy(x, frame_s=0.01):
    n = int(frame_s * RATE)
    m = len(x) // n
    if x.ndim == 2:
        x = x.sum(axis=1) / x.shape[1]
    return (x[: m * n].reshape(m, n) ** 2).mean(axis=1)


def speaking_mask(template, frame_s=0.02, below_db=25):
    """Frames of a voice line where it speaks: within below_db of its loudest frame."""
    e = frame_energy(template, frame_s)
    return e > e.max() * 10 ** (-below_db / 10)


# ----------------------------------------------------------------------------------------
# Finding the voices and hits in the mixed output
# ----------------------------------------------------------------------------------------
def match_strength(mono, template):
    """How closely each stretch of mono is a copy of template (normalised cross-correlation
    at every start)."""
    t = template - template.mean()
    corr = signal.oaconvolve(mono, t[::-1], mode="valid")
    sq = np.concatenate([[0.0], np.cumsum(mono * mono)])
    local = sq[len(t):] - sq[: -len(t)]
    return corr / (np.linalg.norm(t) * np.sqrt(np.maximum(local, 1e-12)))


def peaks(strength, threshold, min_gap):
    """Starts where strength peaks above threshold, at least min_gap apart (strongest first)."""
    cand = np.flatnonzero(strength > threshold)
    order = cand[np.argsort(-strength[cand])]
    taken = np.zeros(len(strength), bool)
    out = []
    for i in order:
        if taken[i]:
            continue
        out.append(int(i))
        taken[max(0, i - min_gap): i + min_gap] = True
    return sorted(out)


def strength_at(mono, template, start):
    seg = mono[start: start + len(template)]
    if len(seg) < len(template):
        return -1.0
    t = template - template.mean()
    return float(np.dot(seg, t) / (np.linalg.norm(t) * np.linalg.norm(seg) + 1e-12))


def analyse_voices(mix, assets):
    """Each "thank you" in the output against the music under it, and against everything
    else that sounds with it (the music, its hit, a coin or a level-up). Every voice line starts in the same frame as its hit, so the hits
    (bright, easy to find) say where to look, and the voice there is whichever of the three
    matches best. With every line and hit found, taking them all out of the output leaves
    the music (and the odd coin or level-up jingle)."""
    mono = mix.mean(axis=1)
    templates = {v: decode(os.path.join(assets, VOICE_FILES[v]), 1) for v in VOICES}
    hit = decode(os.path.join(assets, HIT_FILE), 1)
    hits = peaks(match_strength(mono, hit), 0.3, len(hit) // 2)
    # The hit and its voice are started one after the other in the same frame; the mixer
    # may take its next buffer between the two, so the voice begins with the hit or one
    # buffer (1024 samples) after it.
    strengths = {v: match_strength(mono, templates[v]).astype(np.float32) for v in VOICES}
    lines = []
    for h in hits:
        best = (-1.0, None, 0)
        for v in VOICES:
            w = strengths[v][max(0, h - 16): h + 1024 + 16]
            if len(w):
                i = int(np.argmax(w))
                if w[i] > best[0]:
                    best = (float(w[i]), v, max(0, h - 16) + i)
        if best[0] > 0.2:
            lines.append((best[2], best[1], best[0]))
    del strengths
    if not lines:
        return [], 0
    # One gain for all (the master bus's headroom; 1 before it had one), from the lines
    # that stand clear enough to be fitted one by one.
    def fit(start, t):
        seg = mono[start: start + len(t)]
        return float(np.dot(seg, t) / np.dot(t, t)) if len(seg) == len(t) else np.nan
    gv = float(np.nanmedian([fit(s0, templates[v]) for s0, v, _ in lines]))
    gh = float(np.nanmedian([fit(h, hit) for h in hits]))
    voices = np.zeros(len(mono))
    hits_only = np.zeros(len(mono))
    for s0, v, _ in lines:
        t = templates[v][: len(mono) - s0]
        voices[s0: s0 + len(t)] += gv * t
    for h in hits:
        t = hit[: len(mono) - h]
        hits_only[h: h + len(t)] += gh * t
    others = np.zeros(len(mono))
    for rel in OTHER_EFFECTS:
        t = decode(os.path.join(assets, rel), 1)
        at = peaks(match_strength(mono, t), 0.4, len(t) // 2)
        if not at:
            continue
        g = float(np.nanmedian([fit(a, t) for a in at]))
        for a in at:
            tt = t[: len(mono) - a]
            others[a: a + len(tt)] += g * tt
    music = mix - voices[:, None] - hits_only[:, None] - others[:, None]

    per = []
    for s0, v, score in lines:
        t = templates[v]
        if s0 + len(t) > len(mono):
            continue
        sl = slice(s0, s0 + len(t))
        speak = np.repeat(speaking_mask(t), int(0.02 * RATE))
        speak = np.concatenate([speak, np.zeros(len(t) - len(speak), bool)])
        vb = band(gv * t, 1000, 4000)[speak]
        mb = band(music[sl], 1000, 4000)[speak]
        hb = band(hits_only[sl] + others[sl], 1000, 4000)[speak]
        v_band = db(np.mean(vb ** 2))
        m_band = db(np.mean(mb ** 2))          # both channels: the mean power of L and R
        mh_band = db(np.mean((mb + hb[:, None]) ** 2))
        speech_at = s0 + int(np.argmax(np.abs(t) > np.abs(t).max() * 10 ** (-30 / 20)))
        before = [h for h in hits if h <= s0 + 16]
        per.append({"t": s0 / RATE, "voice": v, "match": score, "overMusic": v_band - m_band,
                    "overEverythingElse": v_band - mh_band,
                    "speechAfterHit": (speech_at - before[-1]) / RATE if before else None})
    return per, len(hits)


# ----------------------------------------------------------------------------------------
# The mix
# ----------------------------------------------------------------------------------------
def analyse_mix(raw, fmt, assets):
    mix = read_raw(raw, fmt)
    seconds = len(mix) / RATE
    out = {"seconds": round(seconds, 1), "format": fmt}
    n_fs, n_runs, longest = full_scale_runs(mix, fmt)
    tp, sp = true_peak(mix)
    out.update({"samplePeak_dBFS": round(sp, 2), "truePeak_dBTP": round(tp, 2),
                "samplesAtFullScale": n_fs, "clippingEvents": n_runs, "longestClipSamples": longest})
    lk = block_loudness(mix, 0.4, 0.01)
    out["integrated_LUFS"] = round(integrated_loudness(mix), 1)
    out["momentaryMax_LUFS"] = round(float(lk.max()), 1)
    out["shortTermMax_LUFS"] = round(float(block_loudness(mix, 3.0, 0.1).max()), 1)
    per, n_hits = analyse_voices(mix, assets)
    out["hits"] = n_hits
    out["voiceLines"] = len(per)

    def summary(values):
        v = np.array(values)
        return {"median": round(float(np.median(v)), 1), "p10": round(float(np.percentile(v, 10)), 1),
                "min": round(float(v.min()), 1), "share_over": round(float((v > 0).mean()), 3)}
    if per:
        out["voiceOverMusic_1to4kHz_dB"] = summary([p["overMusic"] for p in per])
        out["voiceOverEverythingElse_1to4kHz_dB"] = summary([p["overEverythingElse"] for p in per])
        for v in VOICES:
            b = [p["overMusic"] for p in per if p["voice"] == v]
            if b:
                out.setdefault("voiceOverMusic_byVoice", {})[v] = {"lines": len(b), **summary(b)}
        gaps = [p["speechAfterHit"] for p in per if p["speechAfterHit"] is not None]
        out["speechAfterHit_s"] = {"median": round(float(np.median(gaps)), 3), "min": round(float(min(gaps)), 3)}
    return out


# ----------------------------------------------------------------------------------------
# Listening by numbers to the sound files
# ----------------------------------------------------------------------------------------
def spectrum_db(x):
    f, p = signal.welch(x, RATE, nperseg=4096)
    return f, p


def bandwidth(x):
    f, p = spectrum_db(x)
    total = p.sum()
    above8 = p[f > 8000].sum()
    edge = f[np.flatnonzero(p > p.max() * 1e-6)].max()  # highest frequency within 60 dB of the peak
    return db(above8 / total), float(edge)


def f0_track(x, frame_s=0.04, hop_s=0.01, fmin=70, fmax=700):
    n, hop = int(frame_s * RATE), int(hop_s * RATE)
    e = np.array([np.mean(x[i:i + n] ** 2) for i in range(0, len(x) - n, hop)])
    emax = e.max() if len(e) else 0
    track = []
    lo, hi = int(RATE / fmax), int(RATE / fmin)
    for k, i in enumerate(range(0, len(x) - n, hop)):
        w = x[i:i + n] * np.hanning(n)
        if e[k] < emax * 10 ** (-30 / 10):
            track.append(np.nan)
            continue
        ac = np.correlate(w, w, "full")[n - 1:]
        ac /= ac[0] + 1e-12
        lag = lo + int(np.argmax(ac[lo:hi]))
        if ac[lag] < 0.45:
            track.append(np.nan)
            continue
        # parabolic refinement
        if 0 < lag < len(ac) - 1:
            a, b, c = ac[lag - 1], ac[lag], ac[lag + 1]
            lag = lag + 0.5 * (a - c) / (a - 2 * b + c + 1e-12)
        track.append(RATE / lag if lag > 0 else np.nan)
    return np.array(track)


def contour(x):
    """The line's pitch movement in semitones: how far it rises to its peak and falls after."""
    f0 = f0_track(x)
    # Octave slips of the tracker (at a stop consonant) are no melody: a frame that jumps
    # more than four semitones from both neighbours is dropped, and so is a voiced stretch
    # shorter than three frames.
    st_all = np.where(np.isnan(f0), np.nan, 12 * np.log2(np.where(np.isnan(f0), 1, f0) / 100.0))
    # A jump of about an octave from the frame before is the tracker locking on the wrong
    # harmonic (a creaky end, a stop): folded back.
    last = None
    for i in range(len(st_all)):
        if np.isnan(st_all[i]):
            continue
        if last is not None:
            jump = st_all[i] - last
            if 9 < abs(jump) < 15:
                st_all[i] -= 12 * np.sign(jump)
        last = st_all[i]
    clean = st_all.copy()
    for i in range(len(st_all)):
        if np.isnan(st_all[i]):
            continue
        nb = [st_all[j] for j in (i - 1, i + 1) if 0 <= j < len(st_all) and not np.isnan(st_all[j])]
        if not nb or all(abs(st_all[i] - v) > 4 for v in nb):
            clean[i] = np.nan
    voiced = np.flatnonzero(~np.isnan(clean))
    if len(voiced) < 5:
        return {"voicedFrames": int(len(voiced))}
    st = clean[voiced]
    st = np.array([np.median(st[max(0, i - 2): i + 3]) for i in range(len(st))])
    k = 3
    start, end = float(np.mean(st[:k])), float(np.mean(st[-k:]))
    peak_i = int(np.argmax(st))
    rise, fall = float(st[peak_i]) - start, float(st[peak_i]) - end
    pos = (voiced[peak_i] - voiced[0]) / max(1, voiced[-1] - voiced[0])
    return {"f0_median_Hz": round(float(100 * 2 ** (np.median(st) / 12)), 1),
            "rise_st": round(rise, 1), "fall_st": round(fall, 1), "peakAt": round(float(pos), 2),
            "riseFall": bool(rise >= 1.5 and fall >= 3 and 0.1 <= pos <= 0.8),
            "range_st": round(float(st.max() - st.min()), 1)}


def first_consonant(x):
    """The fricative before the first vowel: how long it lasts and how loud, against the vowel."""
    fe = 0.005
    full = frame_energy(x, fe)
    low = frame_energy(band(x, 100, 1000), fe)
    high = frame_energy(band(x, 2500, 12000), fe)
    lead = int(np.argmax(full > full.max() * 1e-5)) * fe
    vowel = int(np.argmax(low > low.max() * 10 ** (-15 / 10)))
    pre = high[:vowel]
    heard = pre > full.max() * 10 ** (-45 / 10)
    if not heard.any():
        return {"leadSilence_s": round(lead, 3), "fricative_ms": 0, "fricative_dB": None}
    first = int(np.argmax(heard))
    return {"leadSilence_s": round(lead, 3), "fricative_ms": round((vowel - first) * fe * 1000),
            "fricative_dB": round(db(pre[heard].max() / full.max()), 1),
            "vowelAt_s": round(vowel * fe, 3)}


def momentary_max(x):
    return round(float(block_loudness(x, 0.4, 0.01).max()), 1)


def music_figures(path, bars_per_section=8, bar_s=None):
    x = decode(path)
    if x.ndim == 1:
        x = np.stack([x, x], axis=1)
    mid, side = (x[:, 0] + x[:, 1]) / 2, (x[:, 0] - x[:, 1]) / 2
    out = {"seconds": round(len(x) / RATE, 2)}
    out["side_vs_mid_dB"] = round(db(np.mean(side ** 2) / np.mean(mid ** 2)), 1)
    out["LR_correlation"] = round(float(np.corrcoef(x[:, 0], x[:, 1])[0, 1]), 3)
    f, p = spectrum_db(mid)
    out["share_500to1000Hz_dB"] = round(db(p[(f >= 500) & (f < 1000)].sum() / p[f >= 40].sum()), 1)
    out["share_1to4kHz_dB"] = round(db(p[(f >= 1000) & (f < 4000)].sum() / p[f >= 40].sum()), 1)
    # The seam: the step from the last sample to the first against the steps inside the loop.
    d = np.abs(np.diff(x, axis=0)).max(axis=1)
    seam = float(np.abs(x[0] - x[-1]).max())
    out["seamStep_vs_p99"] = round(seam / float(np.percentile(d, 99)), 2)
    out["integrated_LUFS"] = round(integrated_loudness(x), 1)
    if bar_s:
        out["sections"] = section_similarity(mid, bar_s, bars_per_section)
    return out


def chroma_bars(x, bar_s):
    """Per bar, the energy of each of the twelve pitch classes (C..B), normalised."""
    n = int(round(bar_s * RATE))
    bars = len(x) // n
    out = []
    for b in range(bars):
        seg = x[b * n:(b + 1) * n]
        spec = np.abs(np.fft.rfft(seg * np.hanning(len(seg)))) ** 2
        f = np.fft.rfftfreq(len(seg), 1 / RATE)
        keep = (f > 100) & (f < 4000)
        pc = np.mod(np.round(12 * np.log2(f[keep] / 261.6256)), 12).astype(int)
        c = np.bincount(pc, weights=spec[keep], minlength=12)
        out.append(c / (np.linalg.norm(c) + 1e-12))
    return np.array(out)


def section_similarity(x, bar_s, bars):
    """The loop cut into blocks of `bars` bars, each named by the first block it sounds like
    (pitch classes bar by bar, alike above 0.9), and how long the same music runs twice in a
    row anywhere round the loop (an A followed by the same A)."""
    ch = chroma_bars(x, bar_s)
    blocks = [ch[i * bars:(i + 1) * bars] for i in range(len(ch) // bars)]
    n = len(blocks)
    sim = np.array([[float(np.mean(np.sum(a * b, axis=1))) for b in blocks] for a in blocks])
    names, label = [], 0
    for i in range(n):
        same = [j for j in range(i) if sim[i, j] > 0.9]
        if same:
            names.append(names[same[0]])
        else:
            names.append(chr(ord("A") + label))
            label += 1
    repeat = 0
    for k in range(1, n // 2 + 1):
        for i in range(n):
            if all(names[(i + j) % n] == names[(i + k + j) % n] for j in range(k)):
                repeat = max(repeat, k)
    return {"barsPerBlock": bars, "blocks": "".join(names),
            "nextBlockSimilarity": [round(sim[i, (i + 1) % n], 2) for i in range(n)],
            "repeatedRightAway_s": round(repeat * bars * bar_s, 1)}


def analyse_assets(assets):
    out = {}
    for name in VOICES + ["scream"]:
        path = os.path.join(assets, VOICE_FILES.get(name, SCREAM_FILE))
        x = decode(path, 1)
        above8, edge = bandwidth(x)
        entry = {"rate": native_rate(path), "seconds": round(len(x) / RATE, 3),
                 "above8kHz_dB": round(above8, 1), "edge60dB_Hz": round(edge),
                 "momentaryMax_LUFS": momentary_max(x)}
        entry.update(contour(x))
        if name != "scream":
            entry.update(first_consonant(x))
        out[name] = entry
    for name, rel in (("hit", HIT_FILE), ("bad", BAD_FILE)):
        x = decode(os.path.join(assets, rel), 1)
        out[name] = {"momentaryMax_LUFS": momentary_max(x), "seconds": round(len(x) / RATE, 3)}
    out["hit_minus_bad_LU"] = round(out["hit"]["momentaryMax_LUFS"] - out["bad"]["momentaryMax_LUFS"], 1)
    # Bars of the game music: 16 sixteenths of 0.1 s.
    out["gameMusic"] = music_figures(os.path.join(assets, GAME_MUSIC_FILE), 8, 1.6)
    return out


# ----------------------------------------------------------------------------------------
# Playing the game into the disk driver
# ----------------------------------------------------------------------------------------
def run_game(build, seconds, out_dir, seed, autoplay):
    os.makedirs(out_dir, exist_ok=True)
    raw = os.path.join(out_dir, "mix.raw")
    log = os.path.join(out_dir, "game.log")
    if os.path.exists(raw):
        os.remove(raw)
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    data = tempfile.mkdtemp(prefix="frostel-mix-")
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", os.path.join(build, "frostel"),
           "--data-dir", data, "--seed", str(seed), "--scene", "game-quick",
           "--autoplay", autoplay, "--quit-after", str(seconds)]
    with open(log, "w") as f:
        subprocess.run(cmd, env=env, stdout=f, stderr=subprocess.STDOUT, timeout=seconds + 120)
    return raw, log


def format_from_log(log):
    # The game says how it opened the device; a build that does not say mixes 16-bit.
    with open(log, errors="replace") as f:
        for line in f:
            m = re.search(r"audio: \d+ Hz, \d+ channels, (s16|f32)", line)
            if m:
                return m.group(1)
    return "s16"


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    r = sub.add_parser("run")
    r.add_argument("--build", default="build")
    r.add_argument("--seconds", type=int, default=600)
    r.add_argument("--out", default="build/measure-mix")
    r.add_argument("--seed", type=int, default=7)
    r.add_argument("--autoplay", default="0.25,0.02", help="reaction seconds, miss rate")
    a = sub.add_parser("analyse")
    a.add_argument("raw")
    a.add_argument("--format", choices=["s16", "f32"], default=None)
    a.add_argument("--log", default=None, help="the game's log, to read the format from")
    a.add_argument("--assets", default="build/assets")
    s = sub.add_parser("assets")
    s.add_argument("--assets", default="build/assets")
    args = p.parse_args()

    if args.cmd == "assets":
        print(json.dumps(analyse_assets(args.assets), indent=1))
        return
    if args.cmd == "run":
        raw, log = run_game(args.build, args.seconds, args.out, args.seed, args.autoplay)
        result = analyse_mix(raw, format_from_log(log), os.path.join(args.build, "assets"))
    else:
        fmt = args.format or (format_from_log(args.log) if args.log else "s16")
        result = analyse_mix(args.raw, fmt, args.assets)
    print(json.dumps(result, indent=1))


if __name__ == "__main__":
    main()
