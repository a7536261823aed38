#!/usr/bin/env python3
"""The sound benchmark (bench/sound-run calls it): a long movie of ADPCM
stream sound converted by us against ffmpeg decoding the same audio and
encoding it with libmp3lame at the same bitrate, side by side in one run;
peak resident memory; and the quality of our MP3 against the sound it was
made from, per format, next to what the format itself loses.

    sound.py CONVERTER WORKDIR MINUTES REPEATS
"""
import os
import statistics
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "samples"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "cli"))
import swf_writer as sw  # noqa: E402
from measure import median, peak_rss_mib  # noqa: E402
from sound_test import FFMPEG, format_byte, pcm, snr  # noqa: E402

# Music-like: a chord whose notes move, and a little noise.
SOURCE = ("aevalsrc=exprs=0.25*sin(2*PI*220*(1+0.05*sin(t))*t)+0.15*sin(2*PI*330*t)+0.1*sin(2*PI*1760*t)"
          "+0.05*sin(2*PI*5000*t)|0.25*sin(2*PI*277*t)+0.15*sin(2*PI*440*(1+0.03*sin(3*t))*t)"
          "+0.08*sin(2*PI*2500*t):s=%d:d=%g")


def stream_movie(packets, fbyte):
    tags = [sw.tag(sw.SOUND_STREAM_HEAD2, bytes([fbyte, fbyte]) + struct.pack("<H", 4096))]
    for packet in packets:
        tags += [sw.tag(sw.SOUND_STREAM_BLOCK, packet), sw.tag(sw.SHOW_FRAME)]
    return sw.movie(tags, rate=44100 / 4096, frames=min(len(packets), 65535))


def speed(converter, work, minutes, repeats):
    flv = os.path.join(work, "long.flv")
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", SOURCE % (44100, 60 * minutes), "-ac", "2", "-c:a", "adpcm_swf",
                             flv], check=True)
    movie = os.path.join(work, "long.swf")
    with open(flv, "rb") as f:
        packets = sw.flv_audio_packets(f.read())
    with open(movie, "wb") as f:
        f.write(stream_movie(packets, format_byte(1, 44100, 1, 2)))
    out, ff_out, ff_q2 = os.path.join(work, "out"), os.path.join(work, "ff.mp3"), os.path.join(work, "q2.mp3")
    ours = [converter, "-o", out, movie]
    # The bitrate we choose for 44.1 kHz stereo; LAME's other settings left
    # at their defaults.
    theirs = FFMPEG + ["-i", flv, "-c:a", "libmp3lame", "-b:a", "224k", "-f", "mp3", ff_out]
    # What a user would run instead of us: ffmpeg reads the movie itself and
    # encodes LAME's VBR quality 2.
    q2 = FFMPEG + ["-i", movie, "-q:a", "2", ff_q2]
    t_ours, cpu_ours = median(ours, work, repeats, [os.path.join(out, "long.mp3")])
    t_ff, cpu_ff = median(theirs, work, repeats, [ff_out])
    t_q2, cpu_q2 = median(q2, work, repeats, [ff_q2])
    print("%d min of 44.1 kHz stereo ADPCM (%.1f MB movie, %d blocks), median of %d runs"
          % (minutes, os.path.getsize(movie) / 1e6, len(packets), repeats))
    print("%-40s %8.2fs  CPU %7.2fs" % ("ours: decode + encode", t_ours, cpu_ours))
    print("%-40s %8.2fs  CPU %7.2fs" % ("ffmpeg: decode + libmp3lame 224k", t_ff, cpu_ff))
    print("%-40s %8.2fs  CPU %7.2fs" % ("ffmpeg -i movie.swf -q:a 2 out.mp3", t_q2, cpu_q2))
    print("ours / ffmpeg 224k: %.2fx wall, %.2fx CPU" % (t_ours / t_ff, cpu_ours / cpu_ff))
    print("ours / ffmpeg -q:a 2: %.2fx wall, %.2fx CPU (target <= 1x)" % (t_ours / t_q2, cpu_ours / cpu_q2))
    print("peak RSS: ours %.2f MiB (target <= 16 MiB); ffmpeg %.1f MiB"
          % (peak_rss_mib(ours, work), peak_rss_mib(theirs, work)))


def quality(converter, work):
    """SNR of our MP3 against the decoded source, beside the source format's
    own SNR against the sound it was made from: the MP3's error should be
    far below the format's own."""
    print("quality, 10 s of the same music-like sound:")
    print("%-22s %9s %12s %16s" % ("format", "kbit/s", "MP3 vs src", "src vs original"))
    cases = [("pcm_s16le", 44100, 2, 3, 224), ("pcm_s16le", 22050, 1, 3, 64), ("adpcm_swf", 44100, 2, 1, 224),
             ("adpcm_swf", 22050, 1, 1, 64), ("adpcm_swf", 11025, 1, 1, 48), ("nellymoser", 22050, 1, 6, 64),
             ("nellymoser", 8000, 1, 5, 48), ("libspeex", 16000, 1, 11, 64), ("pcm_alaw", 8000, 1, 7, 48)]
    for encoder, rate, channels, fmt, kbits in cases:
        name = "%s-%d-%d" % (encoder, rate, channels)
        original, flv = os.path.join(work, name + ".wav"), os.path.join(work, name + ".flv")
        subprocess.run(FFMPEG + ["-f", "lavfi", "-i", SOURCE % (rate, 10), "-ac", str(channels), original],
                       check=True)
        subprocess.run(FFMPEG + ["-i", original, "-c:a", encoder, flv], check=True)
        with open(flv, "rb") as f:
            data = b"".join(sw.flv_audio_packets(f.read())) if fmt != 1 else None
        if fmt == 1:
            with open(flv, "rb") as f:
                movie = stream_movie(sw.flv_audio_packets(f.read()), format_byte(1, rate, 1, channels))
        else:
            field = rate if rate in (11025, 22050, 44100) else 5512
            fbyte = format_byte(fmt, field, 1 if fmt in (3, 4, 5, 6, 11) else 0, channels)
            movie = sw.movie([sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, fbyte, 0) + data, long_form=True)])
        path = os.path.join(work, name + ".swf")
        with open(path, "wb") as f:
            f.write(movie)
        subprocess.run([converter, "-o", os.path.join(work, "q"), path], check=True, capture_output=True)
        mp3 = os.path.join(work, "q", name + ".mp3")
        source = pcm(flv, rate, channels)
        ours = snr(pcm(mp3, rate, channels), source)
        # The formats' own decoders lag by up to a few hundred samples.
        own = snr(source, pcm(original, rate, channels), 600, 600) if fmt != 3 else float("inf")
        print("%-22s %9d %10.1f dB %14.1f dB" % (name, kbits, ours, own))


def main():
    converter, work, minutes, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    speed(converter, work, minutes, repeats)
    quality(converter, work)


if __name__ == "__main__":
    main()
