#!/usr/bin/env python3
"""The soundtrack benchmark (bench/soundtrack-run calls it), in one run:
- --soundtrack of a long movie of 44.1 kHz stereo ADPCM stream sound against
  the default conversion of the same movie (target: at most 1.15x);
- the peak resident memory of --soundtrack of a movie LONG minutes long
  (target: 64 MiB at 60 minutes);
- the SNR of the MP3 soundtrack's first minute against the same track as
  WAV, both decoded by ffmpeg;
- --soundtrack of the long movie with 2,000 event starts (sounds at 22 and
  44.1 kHz, one with an envelope) and a clip placed and removed every four
  frames, against the plain movie's soundtrack (target: at most 1.5x);
- the peak resident memory of --soundtrack of a movie of one-minute event
  sounds started one after another, 53 MB of them decoded: only those that
  play and 16 MiB of those that stopped are kept;
- the peak resident memory of --soundtrack of a 57 MB movie of four
  one-hour MP3 event sounds started at frame 1 (1.2 GB decoded; target:
  128 MiB): a sound that long is decoded as it plays.

    soundtrack.py CONVERTER WORKDIR MINUTES LONG REPEATS
"""
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "samples"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "cli"))
import swf_writer as sw  # noqa: E402
from measure import median, peak_rss_mib  # noqa: E402
from sound_test import FFMPEG, format_byte, pcm, snr  # noqa: E402
from sound import SOURCE  # noqa: E402

PLACE_OBJECT2, REMOVE_OBJECT2, DEFINE_SPRITE = 26, 28, 39
STARTS = 2000
SOUNDS_IN_A_ROW = 20
LONG_SOUNDS = 4


def adpcm_packets(work, minutes, source):
    flv = os.path.join(work, "long-%d.flv" % minutes)
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", source, "-ac", "2", "-c:a", "adpcm_swf", flv], check=True)
    with open(flv, "rb") as f:
        return sw.flv_audio_packets(f.read())


def tone(seconds, rate, freq):
    import math
    return b"".join(struct.pack("<h", int(8000 * math.sin(2 * math.pi * freq * i / rate)))
                    for i in range(int(seconds * rate)))


def start(sound_id, info=b"\x00"):
    return sw.tag(sw.START_SOUND, struct.pack("<H", sound_id) + info)


def movie(packets, busy):
    """The stream, one block a frame; when busy, also event starts spread
    over the frames and a clip placed and removed every four frames."""
    tags = []
    frames = len(packets)
    if busy:
        pcm22, pcm44 = tone(0.5, 22050, 440), tone(0.3, 44100, 880)
        tags += [sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, format_byte(3, 22050, 1, 1), len(pcm22) // 2) + pcm22,
                        long_form=True),
                 sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 2, format_byte(3, 44100, 1, 1), len(pcm44) // 2) + pcm44,
                        long_form=True)]
        # Clip 10: frame 1 starts sound 2 with a fade-in envelope.
        envelope = b"\x08\x02" + struct.pack("<IHHIHH", 0, 0, 0, 4410, 32768, 32768)
        clip = start(2, envelope) + sw.tag(sw.SHOW_FRAME) + sw.tag(sw.SHOW_FRAME) + sw.tag(sw.END)
        tags.append(sw.tag(DEFINE_SPRITE, struct.pack("<HH", 10, 2) + clip, long_form=True))
    tags.append(sw.tag(sw.SOUND_STREAM_HEAD2, bytes([format_byte(1, 44100, 1, 2)] * 2) + struct.pack("<H", 4096)))
    starts = 0
    for i, packet in enumerate(packets):
        tags.append(sw.tag(sw.SOUND_STREAM_BLOCK, packet))
        if busy:
            # Event starts spread evenly; the clips make the rest of them.
            while starts * frames < (STARTS - (frames + 3) // 4) * (i + 1):
                tags.append(start(1))
                starts += 1
            if i % 4 == 0:
                tags.append(sw.tag(PLACE_OBJECT2, struct.pack("<BHH", 0x02, 1, 10)))
            elif i % 4 == 2:
                tags.append(sw.tag(REMOVE_OBJECT2, struct.pack("<H", 1)))
        tags.append(sw.tag(sw.SHOW_FRAME))
    return sw.movie(tags, rate=44100 / 4096, frames=min(frames, 65535))


def sounds_in_a_row():
    """One-minute 22.05 kHz mono PCM sounds, each started when the one before
    it ends."""
    body = tone(60, 22050, 440)
    rate = 44100 / 4096
    minute = round(60 * rate)
    tags = [sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", i + 1, format_byte(3, 22050, 1, 1), len(body) // 2) + body,
                   long_form=True) for i in range(SOUNDS_IN_A_ROW)]
    for i in range(SOUNDS_IN_A_ROW):
        tags.append(start(i + 1))
        tags += [sw.tag(sw.SHOW_FRAME)] * minute
    return sw.movie(tags, rate=rate, frames=min(SOUNDS_IN_A_ROW * minute, 65535))


def long_sounds(work):
    """Four one-hour MP3 event sounds (32 kbit/s, 44.1 kHz mono: 14 MB each),
    all started in the movie's one frame."""
    mp3 = os.path.join(work, "hour.mp3")
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "sine=f=440:r=44100:d=3600", "-ac", "1", "-c:a", "libmp3lame",
                             "-b:a", "32k", "-write_xing", "0", "-id3v2_version", "0", mp3], check=True)
    with open(mp3, "rb") as f:
        data = f.read()
    return sw.movie(b"".join(sw.define_sound(i + 1, data) for i in range(LONG_SOUNDS)) + sw.tag(sw.SHOW_FRAME))


def main():
    converter, work, minutes, long_minutes, repeats = (sys.argv[1], sys.argv[2], int(sys.argv[3]),
                                                       int(sys.argv[4]), int(sys.argv[5]))
    packets = adpcm_packets(work, minutes, SOURCE % (44100, 60 * minutes))
    plain, busy = os.path.join(work, "plain.swf"), os.path.join(work, "busy.swf")
    with open(plain, "wb") as f:
        f.write(movie(packets, False))
    with open(busy, "wb") as f:
        f.write(movie(packets, True))
    out = os.path.join(work, "out")
    default = [converter, "-o", out, plain]
    track = [converter, "--soundtrack", "-o", out, plain]
    busy_track = [converter, "--soundtrack", "-o", out, busy]
    t_default, cpu_default = median(default, work, repeats, [os.path.join(out, "plain.mp3")])
    t_track, cpu_track = median(track, work, repeats, [os.path.join(out, "plain_soundtrack.mp3")])
    t_busy, cpu_busy = median(busy_track, work, repeats, [os.path.join(out, "busy_soundtrack.mp3")])
    print("%d min of 44.1 kHz stereo ADPCM stream (%d frames), median of %d runs" % (minutes, len(packets), repeats))
    print("%-52s %8.2fs  CPU %7.2fs" % ("default conversion", t_default, cpu_default))
    print("%-52s %8.2fs  CPU %7.2fs" % ("--soundtrack", t_track, cpu_track))
    print("%-52s %8.2fs  CPU %7.2fs" % ("--soundtrack, %d starts, a clip every 4 frames" % STARTS, t_busy, cpu_busy))
    print("--soundtrack / default: %.2fx wall, %.2fx CPU (target <= 1.15x)" % (t_track / t_default, cpu_track / cpu_default))
    print("busy / plain soundtrack: %.2fx wall, %.2fx CPU (target <= 1.5x)" % (t_busy / t_track, cpu_busy / cpu_track))

    subprocess.run([converter, "--soundtrack", "--format", "wav", "-o", out, plain], check=True,
                   stdout=subprocess.DEVNULL)
    minute = 60 * 44100
    mp3, wav = (pcm(os.path.join(out, "plain_soundtrack." + ext), 44100, 2) for ext in ("mp3", "wav"))
    print("MP3 soundtrack against its WAV, first minute: SNR %.1f dB"
          % snr([c[:minute] for c in mp3], [c[:minute] for c in wav], delay=0))

    sine = "sine=f=440:r=44100:d=%d" % (60 * long_minutes)
    long_movie = os.path.join(work, "long.swf")
    with open(long_movie, "wb") as f:
        f.write(movie(adpcm_packets(work, long_minutes, sine), True))
    print("peak RSS of --soundtrack of %d min with events and clips: %.1f MiB (target <= 64 MiB at 60 min)"
          % (long_minutes, peak_rss_mib([converter, "--soundtrack", "-o", out, long_movie], work)))

    in_a_row = os.path.join(work, "in-a-row.swf")
    with open(in_a_row, "wb") as f:
        f.write(sounds_in_a_row())
    print("peak RSS of --soundtrack of %d one-minute event sounds in a row: %.1f MiB"
          % (SOUNDS_IN_A_ROW, peak_rss_mib([converter, "--soundtrack", "-o", out, in_a_row], work)))

    hours = os.path.join(work, "hours.swf")
    with open(hours, "wb") as f:
        f.write(long_sounds(work))
    print("peak RSS of --soundtrack of %d one-hour MP3 event sounds at once (%.0f MB movie): %.1f MiB "
          "(target <= 128 MiB)" % (LONG_SOUNDS, os.path.getsize(hours) / 1e6,
                                   peak_rss_mib([converter, "--soundtrack", "-o", out, hours], work)))


if __name__ == "__main__":
    main()
