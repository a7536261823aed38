#!/usr/bin/env python3
"""Every SWF sound format made MP3, checked against things we did not write.

    sound_test.py [--runner WINE-RUN] PROGRAM formats|corpus [CORPUS...]

formats  each format as ffmpeg's own encoders write it (in FLV), wrapped into a
         DefineSound and into SoundStreamHead2 + SoundStreamBlocks: what we write
         is MP3 to ffprobe, mpg123 decodes it without error, and it matches
         ffmpeg's decoding of the same audio in length and content (SNR after
         aligning the encoder's delay). Faulty movies (a dropped block, bytes
         swapped) and swapped channels must fail the same comparison.
pcm      --format wav and --format flac: each format, MP3 too, as 16-bit PCM at
         the sound's own rate and channels, equal to ffmpeg's decoding of the
         same audio from its first sample (an MP3 event sound less its
         SeekSamples); FLAC decodes to the WAV's samples; a file of sounds of
         two rates takes the first one's.
corpus   the shared corpus's movies with sound of other formats than MP3 give
         MP3 that mpg123 decodes, as long as their sample counts say.

All movies of a check are converted in one run (one Wine process under Wine).
Exit 77 skips (no corpus).
"""
import array
import math
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
import swf_writer as sw  # noqa: E402
from swf2mp3_test import check, run_script, load_manifest, read, write  # noqa: E402

FFMPEG = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
# LAME's delay plus the decoder's, in samples at the MP3's rate.
ENCODER_DELAY = 1105
# Below this SNR (dB) a sound is not the one it should be: a wrong rate, a
# wrong channel order, a wrong byte order or a dropped block all fall far
# below it, while our MP3 of the right sound stays well above it.
MIN_SNR = 12.0

# name: ffmpeg encoder, rate, channels, SWF format, the SWF rate field's rate,
# 16-bit flag.
FORMATS = {
    "adpcm22k-stereo": ("adpcm_swf", 22050, 2, 1, 22050, 1),
    "adpcm44k-mono": ("adpcm_swf", 44100, 1, 1, 44100, 1),
    "pcm44k-stereo": ("pcm_s16le", 44100, 2, 3, 44100, 1),
    "pcm5k-mono": ("pcm_s16le", 5512, 1, 3, 5512, 1),
    "pcm-native11k-u8": ("pcm_u8", 11025, 1, 0, 11025, 0),
    "nellymoser16k": ("nellymoser", 16000, 1, 4, 5512, 1),
    "nellymoser8k": ("nellymoser", 8000, 1, 5, 5512, 1),
    "nellymoser22k": ("nellymoser", 22050, 1, 6, 22050, 1),
    "alaw": ("pcm_alaw", 8000, 1, 7, 5512, 0),
    "mulaw": ("pcm_mulaw", 8000, 1, 8, 5512, 0),
    "speex": ("libspeex", 16000, 1, 11, 5512, 1),
}


def mp3_rate(rate):
    """Each sound keeps its rate, but MP3 has no 5,512 Hz: that one is doubled."""
    return 11025 if rate == 5512 else rate


def format_byte(fmt, rate, bits16, channels):
    return (fmt << 4) | ({5512: 0, 11025: 1, 22050: 2, 44100: 3}[rate] << 2) | (bits16 << 1) | (channels - 1)


def adpcm_joined(packets, channels):
    """ffmpeg writes each 4096-sample ADPCM block as a packet with its own
    2-bit code size; a DefineSound holds one code size and the blocks' bits."""
    block_bits = channels * (22 + 4095 * 4)
    bits, count = int.from_bytes(packets[0][:1], "big") >> 6, 2
    for packet in packets:
        value = int.from_bytes(packet, "big") >> (len(packet) * 8 - 2 - block_bits)
        bits = (bits << block_bits) | (value & ((1 << block_bits) - 1))
        count += block_bits
    pad = -count % 8
    return (bits << pad).to_bytes((count + pad) // 8, "big")


def pcm(path, rate, channels):
    """A file decoded by ffmpeg to 16-bit samples, one array per channel."""
    raw = subprocess.run(FFMPEG + ["-i", path, "-f", "s16le", "-ar", str(rate), "-ac", str(channels), "-"],
                         capture_output=True, check=True).stdout
    samples = array.array("h", raw)
    return [samples[c::channels] for c in range(channels)]


def snr(ours, ref, delay=ENCODER_DELAY, spread=150):
    """dB of the reference against its difference from ours, after the lag
    (near our encoder's delay) and the gain that line them up best: a level a
    fraction of a dB lower is no fault of the sound."""
    window = ref[0][2000:4048]
    if len(window) < 2048:
        return -100.0
    best, lag = None, 0
    for shift in range(max(0, delay - spread), delay + spread + 1):
        part = ours[0][2000 + shift:4048 + shift]
        energy = sum(b * b for b in part) or 1
        score = sum(a * b for a, b in zip(window, part)) / math.sqrt(energy)
        if best is None or score > best:
            best, lag = score, shift
    pairs = [(a, b) for r, o in zip(ref, ours) for a, b in zip(r, o[lag:lag + len(r)])]
    cross, energy = sum(a * b for a, b in pairs), sum(b * b for _, b in pairs) or 1
    gain = cross / energy
    signal = sum(a * a for a, _ in pairs)
    noise = sum((a - gain * b) ** 2 for a, b in pairs)
    return 10 * math.log10(signal / noise) if noise else 100.0


def decodes_with_mpg123(path):
    proc = subprocess.run(["mpg123", "-q", "-t", path], capture_output=True)
    return proc.returncode == 0 and proc.stderr.strip() == b""


def probe(path):
    proc = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                           "-of", "csv=p=0", path], capture_output=True, text=True)
    return proc.stdout.strip()


def make_format_movies(folder):
    """Movies of each format; answers {movie name: (reference, rate, channels)}."""
    expected = {}
    for name, (encoder, rate, channels, fmt, field_rate, bits16) in FORMATS.items():
        flv, ref = os.path.join(folder, name + ".flv"), os.path.join(folder, name + ".ref.wav")
        # Two different chirps, one a channel; ADPCM as whole 4096-sample blocks.
        samples = 4096 * (2 * rate // 4096)
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "aevalsrc=exprs=0.4*sin(2*PI*(150+250*t)*t)|"
                                 "0.4*sin(2*PI*(700-150*t)*t):s=%d:d=3" % rate, "-af",
                                 "atrim=end_sample=%d" % samples, "-ac", str(channels), "-c:a", encoder, flv],
                       check=True)
        subprocess.run(FFMPEG + ["-i", flv, ref], check=True)
        packets = sw.flv_audio_packets(read(flv))
        fbyte = format_byte(fmt, field_rate, bits16, channels)
        out_rate = mp3_rate(rate)
        data = adpcm_joined(packets, channels) if fmt == 1 else b"".join(packets)
        event = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, fbyte, samples) + data, long_form=True)
        write(os.path.join(folder, name + "-event.swf"), sw.movie([event, sw.tag(sw.SHOW_FRAME)]))
        # ADPCM blocks stand alone, one to a block; the other formats run on
        # across blocks of an odd size.
        blocks = packets if fmt == 1 else [data[i:i + 777] for i in range(0, len(data), 777)]
        head = sw.tag(sw.SOUND_STREAM_HEAD2, bytes([fbyte, fbyte]) + struct.pack("<H", 0))

        def stream(blocks_):
            tags = [head]
            for block in blocks_:
                tags += [sw.tag(sw.SOUND_STREAM_BLOCK, block), sw.tag(sw.SHOW_FRAME)]
            return sw.movie(tags, frames=len(blocks_))

        write(os.path.join(folder, name + "-stream.swf"), stream(blocks))
        expected[name + "-event"] = expected[name + "-stream"] = (ref, out_rate, channels)
        if name == "adpcm22k-stereo":
            write(os.path.join(folder, "fault-dropped-block.swf"), stream(blocks[:4] + blocks[5:]))
            expected["fault-dropped-block"] = (ref, out_rate, channels)
        if name == "pcm44k-stereo":
            swapped = b"".join(data[i + 1:i + 2] + data[i:i + 1] for i in range(0, len(data), 2))
            write(os.path.join(folder, "fault-byte-order.swf"), stream([swapped]))
            expected["fault-byte-order"] = (ref, out_rate, channels)
    return expected


def check_formats(conv):
    expected = make_format_movies(conv.cwd)
    names = sorted(expected)
    status, rows, err = conv.run("-o", "out", *[n + ".swf" for n in names])
    check(status == 0, "every movie yields sound (exit %d: %s)" % (status, err.strip()[-300:]))
    for name in names:
        ref_path, rate, channels = expected[name]
        ours = os.path.join(conv.cwd, "out", name + ".mp3")
        if not os.path.exists(ours):
            check(False, "%s: no MP3 written" % name)
            continue
        check(probe(ours) == "mp3,%d,%d" % (rate, channels), "%s: MP3 of %d Hz, %d channels to ffprobe: %s" %
              (name, rate, channels, probe(ours)))
        check(decodes_with_mpg123(ours), "%s: mpg123 decodes it without error" % name)
        ref, got = pcm(ref_path, rate, channels), pcm(ours, rate, channels)
        extra = len(got[0]) - len(ref[0])
        value = snr(got, ref)
        if name.startswith("fault-"):
            check(value < MIN_SNR, "%s: a faulty movie fails the comparison (SNR %.1f dB)" % (name, value))
            print("%s: SNR %.1f dB" % (name, value))
            continue
        frame = 1152 if rate >= 32000 else 576
        check(ENCODER_DELAY <= extra <= ENCODER_DELAY + 2 * frame,
              "%s: as long as the source, its delay and padding (%d samples more)" % (name, extra))
        check(value >= MIN_SNR, "%s: close to ffmpeg's decoding (SNR %.1f dB)" % (name, value))
        print("%s: SNR %.1f dB, %d samples more" % (name, value, extra))
        if channels == 2 and name.endswith("-event"):
            swapped = snr(got[::-1], ref)
            check(swapped < MIN_SNR, "%s: swapped channels fail the comparison (SNR %.1f dB)" % (name, swapped))
            print("%s with its channels swapped: SNR %.1f dB" % (name, swapped))


def probe_pcm(path):
    proc = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                           "-of", "csv=p=0", path], capture_output=True, text=True)
    return proc.stdout.strip()


def make_mp3_movies(folder):
    """MP3 sound as LAME writes it, bare frames: an event sound whose
    SeekSamples skips the encoder's and decoder's delay, and the same frames
    as stream blocks; answers {movie name: (reference, rate, channels, skip)}."""
    expected = {}
    for rate, channels in [(44100, 2), (22050, 1)]:
        name = "mp3-%dk-%d" % (rate // 1000, channels)
        mp3 = os.path.join(folder, name + ".mp3")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "aevalsrc=exprs=0.4*sin(2*PI*(150+250*t)*t)|"
                                 "0.4*sin(2*PI*(700-150*t)*t):s=%d:d=2" % rate, "-ac", str(channels),
                                 "-c:a", "libmp3lame", "-b:a", "128k", "-write_xing", "0", "-id3v2_version", "0",
                                 mp3], check=True)
        data = read(mp3)
        frames = sw.mp3_frames(data)
        fbyte = format_byte(2, {44100: 44100, 22050: 22050}[rate], 1, channels)
        count = sum(f[3] for f in frames) - ENCODER_DELAY
        event = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBIh", 1, fbyte, count, ENCODER_DELAY) + data, long_form=True)
        write(os.path.join(folder, name + "-event.swf"), sw.movie([event, sw.tag(sw.SHOW_FRAME)]))
        head = sw.tag(sw.SOUND_STREAM_HEAD2, bytes([fbyte, fbyte]) + struct.pack("<H", 0))
        tags = [head]
        for frame in frames:
            tags += [sw.tag(sw.SOUND_STREAM_BLOCK, struct.pack("<Hh", frame[3], 0) + frame[0]), sw.tag(sw.SHOW_FRAME)]
        write(os.path.join(folder, name + "-stream.swf"), sw.movie(tags, frames=len(frames)))
        # ffmpeg decodes bare frames with the delay at their start.
        expected[name + "-event"] = (mp3, rate, channels, ENCODER_DELAY)
        expected[name + "-stream"] = (mp3, rate, channels, 0)
    return expected


def check_pcm(conv):
    """WAV and FLAC: the decoded sound itself, from its first sample."""
    # Each sound at its own rate, 5,512 Hz too.
    expected = {n: (ref, FORMATS[n.rsplit("-", 1)[0]][1], ch, 0)
                for n, (ref, _, ch) in make_format_movies(conv.cwd).items() if not n.startswith("fault-")}
    expected.update(make_mp3_movies(conv.cwd))
    # Two event sounds: 22,050 Hz mono, then 44,100 Hz stereo, converted to
    # the first one's rate and channels.
    tone = struct.pack("<%dh" % 22050, *[int(8000 * math.sin(i / 7.0)) for i in range(22050)])
    stereo = struct.pack("<%dh" % 88200, *[int(8000 * math.sin(i // 2 / 14.0)) for i in range(88200)])
    write(os.path.join(conv.cwd, "two-rates.swf"), sw.movie([
        sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, format_byte(3, 22050, 1, 1), 22050) + tone, long_form=True),
        sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 2, format_byte(3, 44100, 1, 2), 44100) + stereo,
               long_form=True),
        sw.tag(sw.SHOW_FRAME)]))
    names = sorted(expected)
    for fmt in ("wav", "flac"):
        status, rows, err = conv.run("--format", fmt, "-o", fmt, "two-rates.swf", *[n + ".swf" for n in names])
        check(status == 0, "--format %s: every movie yields sound (exit %d: %s)" % (fmt, status, err.strip()[-300:]))
        check(rows and rows[0][8:] == ["%s%stwo-rates.%s" % (fmt, conv.sep, fmt)], "--format %s names its files: %s" %
              (fmt, rows[:1]))
    for name in names:
        ref_path, rate, channels, skip = expected[name]
        wav, flac = (os.path.join(conv.cwd, f, name + "." + f) for f in ("wav", "flac"))
        if not (os.path.exists(wav) and os.path.exists(flac)):
            check(False, "%s: no WAV or FLAC written" % name)
            continue
        check(probe_pcm(wav) == "pcm_s16le,%d,%d" % (rate, channels) and
              probe_pcm(flac) == "flac,%d,%d" % (rate, channels),
              "%s: 16-bit PCM and FLAC of %d Hz, %d channels: %s, %s" %
              (name, rate, channels, probe_pcm(wav), probe_pcm(flac)))
        ref, got = pcm(ref_path, rate, channels), pcm(wav, rate, channels)
        ref = [c[skip:] for c in ref]
        check(pcm(flac, rate, channels) == got, "%s: the FLAC decodes to the WAV's samples" % name)
        value = snr(got, ref, delay=0, spread=0)
        # Lossy formats' decoders round a little differently from ffmpeg's
        # conversion; the lag is 0 and the lengths alike.
        check(value >= 40 and abs(len(got[0]) - len(ref[0])) <= 576,
              "%s: ffmpeg's decoding from its first sample (SNR %.1f dB, %d against %d samples)" %
              (name, value, len(got[0]), len(ref[0])))
        print("%s: SNR %.1f dB at lag 0, %d against %d samples" % (name, value, len(got[0]), len(ref[0])))
    for fmt in ("wav", "flac"):
        path = os.path.join(conv.cwd, fmt, "two-rates." + fmt)
        got = pcm(path, 22050, 1)[0] if os.path.exists(path) else []
        check(probe_pcm(path).endswith(",22050,1") and abs(len(got) - 2 * 22050) <= 64,
              "two rates in one %s file: the first one's rate and channels, %d samples" % (fmt, len(got)))


# ---------------------------------------------------------------- corpus

def sounds_of(movie):
    """Top-level sound of a plain movie: [(kind, format, rate, channels, samples)]."""
    sounds, head = [], None
    for code, body in sw.walk(sw.plain_form(movie)):
        if code in (sw.SOUND_STREAM_HEAD, sw.SOUND_STREAM_HEAD2) and len(body) >= 4:
            head = body[1], struct.unpack("<H", body[2:4])[0]
        elif code == sw.SOUND_STREAM_BLOCK and head:
            sounds.append(("stream", head[0], head[1]))
        elif code == sw.DEFINE_SOUND and len(body) >= 7:
            sounds.append(("event", body[2], struct.unpack("<I", body[3:7])[0]))
    return sounds


def check_corpus(conv, corpus):
    manifest = load_manifest(corpus)
    picked = [n for n, row in sorted(manifest.items())
              if row["signature"] in ("FWS", "CWS") and any(
                  f not in ("-", "mp3") and not f.startswith("mp3x") for f in
                  [row["top_stream_format"] if int(row["top_stream_blocks"]) else "-"] +
                  row["top_event_formats"].split(","))]
    check(len(picked) >= 8, "the corpus has movies of other formats: %s" % picked)
    for name in picked:
        write(os.path.join(conv.cwd, name), read(os.path.join(corpus, name)))
    status, rows, err = conv.run("-o", "out", *picked)
    check(status == 0, "each yields sound (exit %d: %s)" % (status, err.strip()[-300:]))
    for name in picked:
        out = os.path.join(conv.cwd, "out", name[:-4] + ".mp3")
        check(os.path.exists(out) and decodes_with_mpg123(out), "%s: mpg123 decodes %s" % (name, out))
        if not os.path.exists(out):
            continue
        # Events only (the file holds them one after another): each sound's
        # sample count at the file's rate, each with the encoder's delay and
        # padding; MP3 sounds as they stand.
        sounds = sounds_of(read(os.path.join(corpus, name)))
        if any(kind == "stream" for kind, _, _ in sounds) or not sounds:
            continue
        rate = int(probe(out).split(",")[1])
        got = len(pcm(out, rate, 1)[0])
        low = high = 0
        for _, fbyte, samples in sounds:
            own = {0: 5512, 1: 11025, 2: 22050, 3: 44100}[(fbyte >> 2) & 3]
            own = {4: 16000, 5: 8000, 7: 8000, 8: 8000, 11: 16000}.get(fbyte >> 4, own)
            frame = 1152 if rate >= 32000 else 576
            if fbyte >> 4 == 2:
                low += samples * rate // own
                high += samples * rate // own + 2 * frame
            else:
                low += samples * rate // own + ENCODER_DELAY
                high += samples * rate // own + ENCODER_DELAY + 2 * frame
        if all(s for _, _, s in sounds):
            check(low <= got <= high, "%s: %d samples, between %d and %d" % (name, got, low, high))
            print("%s: %d samples, between %d and %d" % (name, got, low, high))


def main():
    return run_script("sound-test.", {"formats": check_formats, "pcm": check_pcm, "corpus": check_corpus})


if __name__ == "__main__":
    sys.exit(main())
