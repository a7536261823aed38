#!/usr/bin/env python3
"""swf2mp3 --soundtrack, checked with ffmpeg's encoders and decoder.

    soundtrack_test.py [--runner WINE-RUN] PROGRAM render|corpus [CORPUS...]

render  a movie of our own with known placements: an MP3 event sound that
        ffmpeg's LAME encoded (its SeekSamples skipped), a 22 kHz sound
        (resampled) and a stream; ffmpeg decodes the soundtrack and each
        sound starts at its frame's time within a few samples; the track is
        as long as the --json object says; --each adds its files and no
        NAME.mp3 is written; the MP3 track starts and ends with its WAV
        twin, the FLAC one decodes to the WAV's samples, and
        --skip-existing takes the track for the movie's file; --cues
        writes the cue list of the JSON's cues in Audacity's label format.
bounds  --max-seconds: a movie of 65,000 frames at 1/256 frame a second (six
        months) gives a track cut at the limit, in MP3 and WAV, with the
        line, --json's "cut" and exit status 1 saying so; 0 is no limit, and
        a track within the limit is whole. At the default limit its MP3
        track is its sound and the longest silent tail, and the line and
        --json say how much silence was left off. A compressed movie cut
        short gives the track of the frames that inflate, and says so
        (exit 1).
hostile tiny movies that ask for hours or months of track (a sound at frame
        1 of 65,535 frames at 1/256 frame a second, with another at the
        last frame, with no limit; a sound looping 65,535 times in such
        frames; a clip looping forever) make WAV tracks no longer than their sound and the
        longest silent tail, or the limit, with the line, --json and exit
        status docs/soundtrack.md gives.
corpus  every movie of the shared corpus renders without a crash or a hang,
        and every soundtrack written decodes to the length its JSON gives;
        the streams of ffmpeg's own movies, whose blocks hold less audio
        than a frame lasts, play back to back: the track starts with
        ffmpeg's decode of the movie, sample for sample.
An MP3 soundtrack is one LAME encode with its Info frame, so both checks hold
to a few samples.

Exit 77 skips (no corpus).
"""
import array
import json
import os
import struct
import subprocess
import sys
import math
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
import swf_writer as sw  # noqa: E402
from swf2mp3_test import check, run_script, write  # noqa: E402

FFMPEG = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
# The soundtrack's MP3 has a LAME/Info frame: ffmpeg gives back exactly the
# samples rendered, within this many.
SLACK = 4
FRAME = 3675  # one frame at 12 frames a second, in samples at 44.1 kHz


def decode(path, channels=2):
    """The file decoded by ffmpeg to 16-bit samples at 44.1 kHz."""
    raw = subprocess.run(FFMPEG + ["-i", path, "-f", "s16le", "-ac", str(channels), "-ar", "44100", "-"],
                         capture_output=True, check=True).stdout
    return array.array("h", raw)


def run_json(conv, *args):
    """(exit status, the --json objects) of a run; under Wine standard error
    comes mixed into the output, and its lines are no objects."""
    proc = subprocess.run(([conv.runner] if conv.runner else []) + [conv.program, "--json"] + list(args),
                          cwd=conv.cwd, capture_output=True, timeout=conv.timeout)
    lines = proc.stdout.decode("utf-8", "replace").splitlines()
    return proc.returncode, [json.loads(line) for line in lines if line.startswith("{")]


def wav_samples(path):
    """The 16-bit samples of a WAV file, read by Python's own reader."""
    with wave.open(path, "rb") as f:
        check(f.getnchannels() == 2 and f.getframerate() == 44100 and f.getsampwidth() == 2,
              "%s: 44.1 kHz 16-bit stereo" % path)
        return array.array("h", f.readframes(f.getnframes()))


def lag_of(decoded, reference, around, reach=40, span=2000):
    """The shift of decoded against reference near sample around at which they match best."""
    def score(lag):
        return sum(decoded[i + lag] * reference[i] for i in range(around, around + span))
    return max(range(-reach, reach + 1), key=score)


def tone(seconds, rate, amplitude=12000, freq=1000):
    return array.array("h", (int(amplitude * math.sin(2 * math.pi * freq * i / rate))
                             for i in range(int(seconds * rate)))).tobytes()


def mp3_of(pcm, rate, folder):
    raw, mp3 = os.path.join(folder, "in.raw"), os.path.join(folder, "in.mp3")
    write(raw, pcm)
    subprocess.run(FFMPEG + ["-f", "s16le", "-ar", str(rate), "-ac", "1", "-i", raw, "-c:a", "libmp3lame",
                             "-b:a", "128k", "-write_xing", "0", "-id3v2_version", "0", mp3], check=True)
    with open(mp3, "rb") as f:
        return f.read()


def start_sound(sound_id):
    return sw.tag(sw.START_SOUND, struct.pack("<HB", sound_id, 0))


def onsets(left, threshold, gap=2000):
    """Where the signal rises past threshold after at least gap quiet samples."""
    found, quiet = [], gap
    for i, value in enumerate(left):
        if abs(value) >= threshold:
            if quiet >= gap:
                found.append(i)
            quiet = 0
        else:
            quiet += 1
    return found


def check_render(conv):
    folder = conv.cwd
    mp3 = mp3_of(tone(0.1, 44100), 44100, folder)
    frames = sw.mp3_frames(mp3)
    # SeekSamples: the encoder's delay, which a player skips.
    mp3_sound = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBIh", 1, 0x2E, sum(f[3] for f in frames), 576 + 529) + mp3,
                       long_form=True)
    pcm22 = tone(0.1, 22050, freq=500)
    pcm_sound = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 2, 0x3A, len(pcm22) // 2) + pcm22, long_form=True)
    show = sw.tag(sw.SHOW_FRAME)
    stream_pcm = tone(FRAME / 44100, 44100, freq=250)
    stream = (sw.tag(sw.SOUND_STREAM_HEAD, struct.pack("<BBH", 0x3E, 0x3E, FRAME))
              + sw.tag(sw.SOUND_STREAM_BLOCK, stream_pcm, long_form=True))
    tags = (mp3_sound + pcm_sound + show + show + start_sound(1) + show + show + show + start_sound(2) + show
            + show + show + stream + show + show)
    write(os.path.join(folder, "placed.swf"), sw.movie(tags, rate=12.0))
    status, lines = run_json(conv, "--soundtrack", "-o", "out", "placed.swf")
    check(status == 0, "render: exit status %s" % status)
    track = lines[0]["soundtrack"] if lines else {}
    check(track.get("starts") == 2 and track.get("frames") == 10 and track.get("frame_rate") == 12,
          "render: the JSON counts %s" % track)
    path = os.path.join(folder, "out", "placed_soundtrack.mp3")
    check(os.path.isfile(path) and not os.path.exists(os.path.join(folder, "out", "placed.mp3")),
          "render: the soundtrack alone is written")
    left = decode(path)[0::2]
    found = onsets(left, 3000)
    expected = [2 * FRAME, 5 * FRAME, 8 * FRAME]
    print("render: onsets %s, expected %s" % (found, expected))
    check(len(found) == 3 and all(abs(a - b) <= 10 for a, b in zip(found, expected)),
          "render: onsets %s, expected %s" % (found, expected))
    length = round(track.get("seconds", 0) * 44100)
    check(length == 10 * FRAME and abs(len(left) - length) <= SLACK,
          "render: %d samples decoded, %d rendered, %d expected" % (len(left), length, 10 * FRAME))

    # The same track as WAV and FLAC: the MP3 starts and ends with the WAV;
    # FLAC decodes to the WAV's very samples.
    status, rows, err = conv.run("--soundtrack", "--format", "wav", "-o", "out", "placed.swf")
    wav_path = os.path.join(folder, "out", "placed_soundtrack.wav")
    check(status == 0 and os.path.isfile(wav_path), "render: WAV track written (%s)" % err)
    pcm = wav_samples(wav_path)
    pcm_left = pcm[0::2]
    check(len(pcm_left) == 10 * FRAME, "render: WAV of %d samples, %d expected" % (len(pcm_left), 10 * FRAME))
    check(abs(len(left) - len(pcm_left)) <= SLACK, "render: MP3 of %d samples, WAV %d" % (len(left), len(pcm_left)))
    lags = [lag_of(left, pcm_left, at) for at in expected]
    check(all(abs(lag) <= SLACK for lag in lags), "render: the MP3 lies %s samples off the WAV" % lags)
    status, rows, err = conv.run("--soundtrack", "--format", "flac", "-o", "out", "placed.swf")
    flac_path = os.path.join(folder, "out", "placed_soundtrack.flac")
    check(status == 0 and decode(flac_path) == pcm, "render: the FLAC track decodes to the WAV's samples")
    check(not [n for n in os.listdir(os.path.join(folder, "out")) if n.endswith(".part")],
          "render: no temporary file left")
    # A track in place is the movie done.
    status, rows, err = conv.run("--soundtrack", "--format", "wav", "--skip-existing", "-o", "out", "placed.swf")
    said = [os.path.basename(p.replace("\\", "/")) for p in rows[0][8:]] if rows else []
    check(status == 0 and said == ["skipped", "placed_soundtrack.wav"], "render: --skip-existing says %s" % said)

    # --cues writes the cue list beside the track, in Audacity's label
    # format, as --json lists the cues; without --soundtrack it is a usage
    # error.
    status, lines = run_json(conv, "--soundtrack", "--cues", "--format", "wav", "-o", "cues", "placed.swf")
    cues = lines[0]["soundtrack"]["cues"] if lines else []
    label_path = os.path.join(folder, "cues", "placed_soundtrack.txt")
    with open(label_path, encoding="utf-8", newline="") as f:
        labels = f.read()
    expected_labels = "".join("%.6f\t%.6f\tsound %d (main, frame %d)\n" % (cue["time"], cue["end"], cue["id"], cue["frame"])
                              for cue in cues)
    print("render: cues %s" % labels.replace("\t", " ").splitlines())
    check(status == 0 and [(c["id"], c["frame"], c["timeline"]) for c in cues] == [(1, 3, "main"), (2, 6, "main")]
          and [round(c["time"] * 44100) for c in cues] == expected[:2] and labels == expected_labels,
          "render: the cue list %r, the JSON's cues %s" % (labels, cues))
    status, rows, err = conv.run("--cues", "-o", "cues", "placed.swf")
    check(status == 2 and "--cues needs --soundtrack" in err, "render: --cues alone: %s %s" % (status, err))

    # --each adds the sounds' own files beside the soundtrack.
    status, rows, err = conv.run("--soundtrack", "--each", "-o", "each", "placed.swf")
    written = [os.path.basename(p.replace("\\", "/")) for p in rows[0][8:]] if rows else []
    check(written == ["placed_soundtrack.mp3", "placed_sound1.mp3", "placed_sound2.mp3"],
          "render: --each writes %s" % written)


# Corpus movies whose stream blocks each hold less audio than their frame
# lasts, with their channels.
SHORT_BLOCKS = [("ffmpeg_stream_mp3_44k_stereo_audioonly.swf", 2), ("gen_nellymoser22k_stream.swf", 1)]


def check_short_blocks(conv, corpus):
    for name, channels in SHORT_BLOCKS:
        movie = os.path.join(corpus, name)
        if not os.path.isfile(movie):
            continue
        status, rows, err = conv.run("--soundtrack", "--format", "wav", "-o", "short", movie)
        path = os.path.join(conv.cwd, "short", name[:-len(".swf")] + "_soundtrack.wav")
        check(status == 0 and os.path.isfile(path), "corpus: %s: track written (%s)" % (name, err))
        if not os.path.isfile(path):
            continue
        track = wav_samples(path)[0::2]
        reference = decode(movie, channels)[0::channels]
        span = len(reference)
        noise = sum((track[i] - reference[i]) ** 2 for i in range(min(span, len(track))))
        signal = sum(value * value for value in reference)
        snr = 10 * math.log10(signal / noise) if noise else float("inf")
        print("corpus: %s: %d samples of ffmpeg's decode, the track's first match them at %.1f dB"
              % (name, span, snr))
        check(len(track) >= span and snr >= 60, "corpus: %s plays its stream as ffmpeg decodes it (%.1f dB)"
              % (name, snr))


def months_movie():
    """65,000 frames at the slowest frame rate, 1/256 frame a second: the
    track would last until the last frame ends, six months on."""
    pcm = tone(0.5, 44100)
    sound = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, 0x3E, len(pcm) // 2) + pcm, long_form=True)
    return sw.movie(sound + start_sound(1) + sw.tag(sw.SHOW_FRAME) * 65000, rate=1 / 256, frames=65000)


# The longest silence a track ends with, and the default longest track.
SILENT_TAIL = 600
DEFAULT_MAX = 21600
CUT_DEFAULT = "soundtrack cut at %d seconds (--max-seconds)" % DEFAULT_MAX


def silence_left_off(seconds):
    return "last %s seconds of silence left off" % ("%.6f" % seconds).rstrip("0").rstrip(".")


def decoded_frames(path, folder):
    """Sample frames ffmpeg decodes the file to, without holding them."""
    raw = os.path.join(folder, "decoded.raw")
    subprocess.run(FFMPEG + ["-i", path, "-f", "s16le", "-ac", "2", "-ar", "44100", raw], check=True)
    frames = os.path.getsize(raw) // 4
    os.remove(raw)
    return frames


def check_bounds(conv):
    folder = conv.cwd
    write(os.path.join(folder, "months.swf"), months_movie())
    # At the default limit the six hours are the sound, ten minutes of
    # silence, and what was left off.
    status, lines = run_json(conv, "--soundtrack", "-o", "default", "months.swf")
    line = lines[0] if lines else {}
    track = line.get("soundtrack") or {}
    left_off = DEFAULT_MAX - SILENT_TAIL - 0.5
    check(status == 1 and track.get("cut") is True and track.get("seconds") == SILENT_TAIL + 0.5
          and track.get("silent_tail_cut") == left_off
          and line.get("outcome", [])[1:] == [CUT_DEFAULT, silence_left_off(left_off)],
          "bounds: the default limit's MP3 track is its sound and the longest silent tail: exit %s, %s"
          % (status, line))
    path = os.path.join(folder, "default", "months_soundtrack.mp3")
    check(os.path.isfile(path) and abs(decoded_frames(path, folder) - (SILENT_TAIL + 0.5) * 44100) <= SLACK,
          "bounds: the default limit's MP3 track decodes to its sound and the longest silent tail")
    cut = "soundtrack cut at 2 seconds (--max-seconds)"
    status, lines = run_json(conv, "--soundtrack", "--max-seconds", "2", "-o", "out", "months.swf")
    line = lines[0] if lines else {}
    track = line.get("soundtrack") or {}
    check(status == 1 and track.get("cut") is True and track.get("seconds") == 2 and line.get("outcome", [])[1:] == [cut],
          "bounds: a cut MP3 track says so: exit %s, %s" % (status, line))
    path = os.path.join(folder, "out", "months_soundtrack.mp3")
    check(os.path.isfile(path) and abs(len(decode(path)) // 2 - 2 * 44100) <= SLACK, "bounds: the MP3 track is 2 s long")

    status, rows, err = conv.run("--soundtrack", "--format", "wav", "--max-seconds=1.5", "-o", "out", "months.swf")
    wav = os.path.join(folder, "out", "months_soundtrack.wav")
    check(status == 1 and rows and rows[0][9:] == ["soundtrack cut at 1.5 seconds (--max-seconds)"],
          "bounds: a cut WAV track says so: exit %s, %s %s" % (status, rows, err))
    check(os.path.isfile(wav) and len(wav_samples(wav)) == 2 * 66150, "bounds: the WAV track is 1.5 s long")

    # Within the limit, or with none, the track is whole.
    show = sw.tag(sw.SHOW_FRAME)
    pcm = tone(0.01, 44100)
    sound = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, 0x3E, len(pcm) // 2) + pcm, long_form=True)
    write(os.path.join(folder, "short.swf"), sw.movie(sound + start_sound(1) + show * 3, rate=12.0))
    for limit in ("0", "0.25"):
        status, lines = run_json(conv, "--soundtrack", "--format", "wav", "--max-seconds", limit, "-o", "whole",
                                 "short.swf")
        track = (lines[0].get("soundtrack") or {}) if lines else {}
        check(status == 0 and track.get("cut") is False and round(track.get("seconds", 0) * 44100) == 3 * FRAME,
              "bounds: --max-seconds %s keeps a 3-frame track whole: exit %s, %s" % (limit, status, track))

    # A compressed movie of 60 stream blocks, one a frame, cut short in its
    # middle: the frames that inflate are rendered.
    blocks = [sw.tag(sw.SOUND_STREAM_BLOCK, tone(FRAME / 44100, 44100, freq=300 + 10 * i), long_form=True) + show
              for i in range(60)]
    head = sw.tag(sw.SOUND_STREAM_HEAD, struct.pack("<BBH", 0x3E, 0x3E, FRAME))
    packed = sw.compress(sw.movie(head + b"".join(blocks), rate=12.0, frames=60))
    write(os.path.join(folder, "cut.swf"), packed[:len(packed) // 2])
    status, lines = run_json(conv, "--soundtrack", "-o", "out", "cut.swf")
    line = lines[0] if lines else {}
    track = line.get("soundtrack") or {}
    frames = track.get("frames", 0)
    said = "movie cut short: its track holds the %d frames read" % frames
    check(status == 1 and track.get("cut_short") is True and 0 < frames < 60 and line.get("outcome", [])[1:] == [said]
          and track.get("file"), "bounds: a movie cut short gives the track of its frames read: exit %s, %s"
          % (status, line))
    path = os.path.join(folder, "out", "cut_soundtrack.mp3")
    check(os.path.isfile(path) and abs(len(decode(path)) // 2 - frames * FRAME) <= SLACK,
          "bounds: the track of a movie cut short lasts its %d frames" % frames)


def clip_looping_forever():
    """A clip whose second frame goes back to its first, which starts a
    sound: it would loop for as long as the movie is shown."""
    do_action, place_object2, define_sprite = 12, 26, 39
    pcm = tone(0.5, 44100)
    sound = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, 0x3E, len(pcm) // 2) + pcm, long_form=True)
    goto_and_play = bytes([0x81, 2, 0, 0, 0, 0x06, 0x00])  # GotoFrame 0, Play, end
    clip = sw.tag(define_sprite, struct.pack("<HH", 2, 2) + start_sound(1) + sw.tag(sw.SHOW_FRAME) +
                  sw.tag(do_action, goto_and_play) + sw.tag(sw.SHOW_FRAME) + sw.tag(sw.END), long_form=True)
    place = sw.tag(place_object2, struct.pack("<BHH", 0x02, 1, 2))
    return sw.movie(sound + clip + place + sw.tag(sw.SHOW_FRAME), rate=12.0, frames=1)


def check_hostile(conv):
    """Each tiny movie's WAV track holds no more than the rules let it: its
    sound and the longest silent tail, or the limit."""
    folder = conv.cwd
    show = sw.tag(sw.SHOW_FRAME)
    pcm = tone(0.5, 44100)
    sound = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, 0x3E, len(pcm) // 2) + pcm, long_form=True)
    months = 65535 * 256  # seconds until the last frame ends
    blip = array.array("h", [9000] * 100).tobytes()  # 100 samples, none silent
    looping = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 1, 0x3E, 100) + blip, long_form=True)
    loops = sw.tag(sw.START_SOUND, struct.pack("<HBH", 1, 0x04, 65535))
    looped_left_off = (DEFAULT_MAX * 44100 - 65535 * 100 - SILENT_TAIL * 44100) / 44100
    cases = [
        # what, movie, options, (exit status, cut, seconds, silence left off, what the line adds)
        ("a sound at frame 1 of 65,535 frames at 1/256 frame a second",
         sw.movie(sound + start_sound(1) + show * 65535, rate=1 / 256, frames=65535), [],
         (1, True, SILENT_TAIL + 0.5, DEFAULT_MAX - SILENT_TAIL - 0.5,
          [CUT_DEFAULT, silence_left_off(DEFAULT_MAX - SILENT_TAIL - 0.5)])),
        ("a sound at frame 1 and at the last one",
         sw.movie(sound + start_sound(1) + show * 65534 + start_sound(1) + show, rate=1 / 256, frames=65535), [],
         (1, True, SILENT_TAIL + 0.5, DEFAULT_MAX - SILENT_TAIL - 0.5,
          [CUT_DEFAULT, silence_left_off(DEFAULT_MAX - SILENT_TAIL - 0.5)])),
        ("months of frames with no limit",
         sw.movie(sound + start_sound(1) + show * 65535, rate=1 / 256, frames=65535), ["--max-seconds", "0"],
         (0, False, SILENT_TAIL + 0.5, months - SILENT_TAIL - 0.5, [silence_left_off(months - SILENT_TAIL - 0.5)])),
        ("a sound looping 65,535 times over months of frames",
         sw.movie(looping + loops + show * 65535, rate=1 / 256, frames=65535), [],
         (1, True, 65535 * 100 / 44100 + SILENT_TAIL, looped_left_off,
          [CUT_DEFAULT, silence_left_off(looped_left_off)])),
        ("a clip looping forever", clip_looping_forever(), [], (0, False, None, 0, [])),
    ]
    for i, (what, movie, options, expected) in enumerate(cases):
        name = "hostile%d.swf" % i
        write(os.path.join(folder, name), movie)
        status, lines = run_json(conv, "--soundtrack", "--format", "wav", "-o", "hostile", *options, name)
        line = lines[0] if lines else {}
        track = line.get("soundtrack") or {}
        want_status, want_cut, want_seconds, want_left_off, want_said = expected
        seconds = track.get("seconds", 0)
        # The clip plays its two frames once more after the main timeline's
        # one, and its sound plays out.
        bound = want_seconds if want_seconds is not None else 3 * FRAME / 44100 + 0.5
        check(status == want_status and track.get("cut") is want_cut
              and abs(track.get("silent_tail_cut", -1) - want_left_off) < 1e-6
              and line.get("outcome", [])[1:] == want_said and 0 < seconds <= bound + 1e-6
              and (want_seconds is None or abs(seconds - want_seconds) < 1e-6),
              "hostile: %s: exit %s, %s" % (what, status, line))
        wav = os.path.join(folder, "hostile", name[:-4] + "_soundtrack.wav")
        size = os.path.getsize(wav) if os.path.isfile(wav) else -1
        check(0 < size <= 44 + 4 * math.ceil(bound * 44100) and size == 44 + 4 * round(seconds * 44100),
              "hostile: %s: the WAV file holds %d bytes for %s s, at most %s s" % (what, size, seconds, bound))
        if os.path.isfile(wav):
            os.remove(wav)


def check_corpus(conv, corpus):
    status, lines = run_json(conv, "--soundtrack", "-j", "1", "-o", "out", corpus)
    written = 0
    for line in lines:
        track = line.get("soundtrack")
        if not track or not track["file"]:
            continue
        written += 1
        path = track["file"].replace("\\", "/")
        path = path if os.path.isabs(path) else os.path.join(conv.cwd, path)
        got = len(decode(path)) // 2
        rendered = round(track["seconds"] * 44100)
        check(abs(got - rendered) <= SLACK, "corpus: %s decodes to %d samples, rendered %d"
              % (line["File"], got, rendered))
    print("corpus: %d movies, %d soundtracks" % (len(lines), written))
    check(written > 0, "corpus: some soundtrack written")
    # The real movies' frame scripts, AVM1 and ActionScript 3: followed as
    # far as they are straight-line, and where each stops is named.
    followed = 0
    for line in lines:
        track = line.get("soundtrack")
        if not track:
            continue
        actions = track["actions"]
        followed += actions["honoured"] > 0
        cut = [what for what in track["left_out"]
               if what.startswith(("what frame scripts do from ", "what ActionScript 3 "))]
        check((actions["left_out"] > 0) == bool(cut), "corpus: %s counts %d records left out and names %r"
              % (line["File"], actions["left_out"], cut))
    check(followed > 0, "corpus: some movie's frame scripts followed")
    check_short_blocks(conv, corpus)


def main():
    return run_script("soundtrack-test.", {"render": check_render, "bounds": check_bounds,
                                              "hostile": check_hostile, "corpus": check_corpus})


if __name__ == "__main__":
    sys.exit(main())
