#!/usr/bin/env python3
"""Tests of the console converter, driven from outside as a user would.

    swf2mp3_test.py [--runner WINE-RUN] PROGRAM behaviour|ffmpeg|corpus-info|corpus-convert [CORPUS...]

behaviour       fixtures from the tests' SWF writer: names, lines, files, exit status
ffmpeg          movies that ffmpeg writes: our stream file equals ffmpeg's own copy
                of the audio, the compressed form gives the same file, and it decodes
corpus-info     --info over the real movies of the shared corpus
corpus-convert  converting the corpus: no crash or hang, MP3 sound is found

With --runner (the Windows build under Wine) each check starts the converter
once, since every Wine process costs seconds. Exit 77 skips (no corpus).
"""
import argparse
import csv
import os
import pty
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "samples"))
import swf_writer as sw  # noqa: E402

SKIP = 77
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what)


class Converter:
    def __init__(self, program, runner, cwd):
        self.program, self.runner, self.cwd = program, runner, cwd
        self.timeout = 300 if runner else 60

    def run(self, *args):
        """(exit status, stdout lines as lists of fields, stderr text)."""
        command = ([self.runner] if self.runner else []) + [self.program] + list(args)
        try:
            return self._run(command)
        except subprocess.TimeoutExpired:
            check(False, "%s did not end within %d s" % (" ".join(args), self.timeout))
            return None, [], ""

    def _run(self, command):
        if self.runner:
            # Wine passes the program's output through a file: it comes back
            # on stdout, with standard error mixed in.
            proc = subprocess.run(command, cwd=self.cwd, capture_output=True, timeout=self.timeout)
            out, err = proc.stdout.decode("latin-1"), proc.stderr.decode("latin-1")
            rows = [line.rstrip("\r").split("\t") for line in out.splitlines() if "\t" in line]
            return proc.returncode, rows, out + err
        proc = subprocess.run(command, cwd=self.cwd, capture_output=True, timeout=self.timeout)
        out = proc.stdout.decode("latin-1")
        return proc.returncode, [line.split("\t") for line in out.splitlines()], proc.stderr.decode("latin-1")


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    """The file's bytes; None when it is missing."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return None


def windows_path(path):
    return path.replace("/", "\\")


# ---------------------------------------------------------------- fixtures

BLOCKS = [bytes([0x11, 0x22, 0x33, 0x44]) + bytes([0xA0 + i]) * (20 + i) for i in range(6)]
EVENT_MP3 = [b"\xff\xfb" + bytes([i]) * 40 for i in range(2)]


def stream_tags(blocks):
    tags = [sw.tag(sw.SET_BACKGROUND_COLOR, b"\0\0\0")]
    for block in blocks:
        tags += [sw.tag(sw.SOUND_STREAM_BLOCK, block), sw.tag(sw.SHOW_FRAME)]
    return tags


def event_tags():
    # Sound id, format byte, sample count, seek samples, then the sound bytes.
    return [sw.tag(sw.DEFINE_SOUND, struct.pack("<HBIh", i + 1, 0x2E, 1152, 0) + mp3) for i, mp3 in
            enumerate(EVENT_MP3)]


STREAM_BYTES = b"".join(block[4:] for block in BLOCKS)
EVENT_BYTES = b"".join(EVENT_MP3)


def make_fixtures(folder):
    """The folder the batch check converts; returns what each movie must yield."""
    stream = sw.movie(stream_tags(BLOCKS) + [sw.tag(sw.END)], version=6, rate=12, frames=len(BLOCKS))
    write(os.path.join(folder, "stream.swf"), stream)
    write(os.path.join(folder, "stream-cws.swf"), sw.compress(stream))
    write(os.path.join(folder, "event.swf"), sw.movie(event_tags() + [sw.tag(sw.SHOW_FRAME), sw.tag(sw.END)]))
    write(os.path.join(folder, "both.swf"), sw.movie(event_tags() + stream_tags(BLOCKS), frames=6))
    write(os.path.join(folder, "none.swf"), sw.movie([sw.tag(sw.SHOW_FRAME), sw.tag(sw.END)]))
    write(os.path.join(folder, "garbage.swf"), b"this is not a movie at all")
    write(os.path.join(folder, "movie.fla.swf"), stream)
    write(os.path.join(folder, "LOUD.SWF"), stream)
    write(os.path.join(folder, "notes.txt"), stream)
    write(os.path.join(folder, "sub", "inner.swf"), stream)
    os.makedirs(os.path.join(folder, "folder.swf"), exist_ok=True)
    # File name -> {output name: bytes}; None when the movie yields no sound.
    return {
        "LOUD.SWF": {"LOUD.mp3": STREAM_BYTES},
        "both.swf": {"both.mp3": STREAM_BYTES, "both_event.mp3": EVENT_BYTES},
        "event.swf": {"event.mp3": EVENT_BYTES},
        "garbage.swf": None,
        "movie.fla.swf": {"movie.fla.mp3": STREAM_BYTES},
        "none.swf": None,
        "stream-cws.swf": {"stream-cws.mp3": STREAM_BYTES},
        "stream.swf": {"stream.mp3": STREAM_BYTES},
    }


def check_batch(conv, sep):
    """One run over a folder: the lines, the files written, the exit status."""
    expected = make_fixtures(os.path.join(conv.cwd, "in"))
    write(os.path.join(conv.cwd, "tmp.swf"), b"not ours")
    status, rows, err = conv.run("-o", "out", "in")
    check(status == 1, "a batch with soundless movies exits 1, got %d (%s)" % (status, err.strip()))
    names = sorted(expected)
    check([r[1] for r in rows] == names, "the folder's own *.swf files in name order: %s" % [r[1] for r in rows])
    check([r[0] for r in rows] == [str(i + 1) for i in range(len(names))], "rows are numbered from 1")
    for row in rows:
        if len(row) < 9:
            check(False, "a line has the eight row texts and what was written: %s" % row)
            continue
        name = row[1]
        check(row[7] == "in" + sep + name, "Path is the folder joined with the name: %s" % row[7])
        want = expected.get(name)
        if want is None:
            check(row[8].startswith("no sound written"), "%s says it yielded no sound: %s" % (name, row[8:]))
            continue
        check(row[8:] == ["out" + sep + n for n in want], "%s lists what it wrote: %s" % (name, row[8:]))
        for n, data in want.items():
            path = os.path.join(conv.cwd, "out", n)
            check(os.path.exists(path) and read(path) == data, "%s holds the sound of %s" % (n, name))
    stream_row = next((r for r in rows if r[1] == "stream.swf"), [])
    check(stream_row[:7] == ["8", "stream.swf", "6", "550*400", "0:0", "12Hz", "6"],
          "the row texts are the file list's: %s" % stream_row[:7])
    garbage_row = next((r for r in rows if r[1] == "garbage.swf"), [])
    check([garbage_row[i] for i in (2, 3, 5, 6)] == ["0", "0*0", "0Hz", "0"] if len(garbage_row) > 6 else False,
          "an unreadable movie shows zero facts: %s" % garbage_row[2:7])
    written = sorted(os.listdir(os.path.join(conv.cwd, "out")))
    check(written == sorted(n for w in expected.values() if w for n in w), "nothing else written: %s" % written)
    check(read(os.path.join(conv.cwd, "tmp.swf")) == b"not ours", "a tmp.swf that was there is left alone")
    check(sorted(os.listdir(conv.cwd)) == ["in", "out", "tmp.swf"], "no temporary copy is left: %s" %
          sorted(os.listdir(conv.cwd)))


def check_info_and_usage(conv):
    make_fixtures(os.path.join(conv.cwd, "in"))
    status, rows, _ = conv.run("--info", "-o", "never", "in/stream.swf", "in/none.swf")
    check(status == 0, "--info over readable movies exits 0, got %d" % status)
    check([len(r) for r in rows] == [8, 8] and rows[1][1] == "none.swf", "--info prints just the row texts")
    check(not os.path.exists(os.path.join(conv.cwd, "never")), "--info creates no output folder")
    status, rows, _ = conv.run("--info", "in/garbage.swf")
    check(status == 1 and rows and rows[0][-1] == "not a readable SWF movie", "--info says when a movie is unreadable")
    check(sorted(os.listdir(conv.cwd)) == ["in"], "--info writes nothing")

    # Usage errors and missing paths: 2, one line, nothing converted.
    for args, words in [((), "no SWF file"), (("-x", "in"), "unknown option -x"), (("in", "-o"), "-o needs"),
                        (("in/stream.swf", "in/missing.swf"), "no such file or folder: in/missing.swf"),
                        (("-o", "a/b", "in/stream.swf"), "cannot create the output folder a/b"),
                        (("-o", "in/stream.swf", "in/none.swf"), "the output folder is a file")]:
        status, rows, err = conv.run(*args)
        check(status == 2 and rows == [] and words in err and err.count("\n") == 1,
              "%s: exit 2 and one line saying %r (got %d, %r)" % (args, words, status, err))
    check(sorted(os.listdir(conv.cwd)) == ["in"], "a refused command writes nothing: %s" % os.listdir(conv.cwd))

    # Default output folder: the current directory. A name of four bytes gives ".mp3".
    write(os.path.join(conv.cwd, "a.sw"), sw.movie(stream_tags(BLOCKS)))
    status, rows, _ = conv.run("in/stream.swf", "a.sw")
    check(status == 0 and [r[8:] for r in rows] == [["stream.mp3"], [".mp3"]], "output names in the current "
          "directory: %s" % rows)
    check(read(os.path.join(conv.cwd, ".mp3")) == STREAM_BYTES, ".mp3 holds the sound of a.sw")

    # Event sound only, with a file already at the output name: it stays, the
    # sound goes to the companion, and the line says so.
    write(os.path.join(conv.cwd, "o2", "event.mp3"), b"keep me")
    status, rows, _ = conv.run("-o", "o2/", "in/event.swf")
    check(status == 0 and rows and rows[0][8:] == ["o2/event_event.mp3"], "event sound beside a standing file: %s"
          % rows)
    check(read(os.path.join(conv.cwd, "o2", "event.mp3")) == b"keep me", "the standing file is untouched")

    # A second conversion over the same output rewrites it with the same bytes.
    status, rows, _ = conv.run("-o", "o2", "in/stream.swf", "in/stream.swf")
    check(status == 0 and [r[8:] for r in rows] == [["o2/stream.mp3"]] * 2, "rewriting reports the file: %s" % rows)


def check_progress_bar(conv):
    """On a terminal standard error shows a bar up to 100%; elsewhere nothing."""
    blocks = [bytes(4) + bytes([i]) * 8 for i in range(40)]
    write(os.path.join(conv.cwd, "long.swf"), sw.movie(stream_tags(blocks), frames=40))
    status, rows, err = conv.run("long.swf")
    check(status == 0 and err == "", "no bar when standard error is not a terminal: %r" % err)
    master, slave = pty.openpty()
    proc = subprocess.Popen([conv.program, "long.swf"], cwd=conv.cwd, stdout=subprocess.PIPE, stderr=slave)
    os.close(slave)
    shown = b""
    while True:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        shown += chunk
    out, _ = proc.communicate(timeout=conv.timeout)
    os.close(master)
    text = shown.decode("latin-1")
    check(proc.returncode == 0 and out.decode().startswith("1\tlong.swf"), "the line still goes to stdout")
    check("long.swf [" in text and "#" * 30 + "] 100%" in text and " 2%" in text and " 99%" not in text,
          "the bar follows the frames (every 40th of the way): %r" % text[-200:])
    check(text.endswith("\r"), "the bar is wiped before the line is printed")


# ------------------------------------------------------ external programs

FFMPEG = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]


def ffmpeg_copy(swf, mp3):
    """The audio of a movie as ffmpeg's own demuxer copies it out."""
    subprocess.run(FFMPEG + ["-i", swf, "-map", "0:a", "-c", "copy", "-f", "mp3", "-write_xing", "0",
                             "-id3v2_version", "0", mp3], check=True)
    return read(mp3)


def decodes_cleanly(mp3):
    proc = subprocess.run(["ffmpeg", "-v", "error", "-i", mp3, "-f", "null", "-"], capture_output=True)
    return proc.returncode == 0 and proc.stderr.strip() == b""


def check_ffmpeg(conv):
    movies = {
        "mono22k.swf": ["-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a", "libmp3lame", "-b:a", "32k",
                        "-ar", "22050", "-ac", "1"],
        "stereo44k.swf": ["-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-c:a", "libmp3lame", "-b:a", "128k",
                          "-ar", "44100", "-ac", "2"],
        # With pictures: several MP3 frames to a block, video tags between.
        "video11k.swf": ["-f", "lavfi", "-i", "testsrc=size=64x48:rate=15:duration=2", "-f", "lavfi", "-i",
                         "sine=frequency=550:duration=2", "-c:v", "flv1", "-c:a", "libmp3lame", "-b:a", "24k",
                         "-ar", "11025", "-ac", "1", "-shortest"],
    }
    names = []
    for name, args in movies.items():
        path = os.path.join(conv.cwd, name)
        subprocess.run(FFMPEG + args + [path], check=True)
        cws = name.replace(".swf", "-cws.swf")
        write(os.path.join(conv.cwd, cws), sw.compress(read(path)))
        names += [name, cws]
    status, rows, err = conv.run("-o", "out", *names)
    check(status == 0, "every ffmpeg movie yields sound (exit %d: %s)" % (status, err.strip()))
    for name in movies:
        ours = os.path.join(conv.cwd, "out", name.replace(".swf", ".mp3"))
        theirs = ffmpeg_copy(os.path.join(conv.cwd, name), os.path.join(conv.cwd, "ref-" + name + ".mp3"))
        check(os.path.exists(ours) and read(ours) == theirs, "%s: our stream file equals ffmpeg's copy" % name)
        check(read(ours.replace(".mp3", "-cws.mp3")) == read(ours), "%s compressed gives the same file" % name)
        check(decodes_cleanly(ours), "%s: what we wrote decodes without error" % name)
        check(not os.path.exists(ours.replace(".mp3", "_event.mp3")), "%s: no event file" % name)


# ---------------------------------------------------------------- corpus

def find_corpus(candidates):
    for folder in [os.environ.get("BRINDLEPOT_CORPUS", "")] + candidates:
        if folder and os.path.isfile(os.path.join(folder, "MANIFEST.tsv")):
            return folder
    return None


def load_manifest(corpus):
    with open(os.path.join(corpus, "MANIFEST.tsv"), newline="") as f:
        return {row["file"]: row for row in csv.DictReader(f, delimiter="\t")}


def holds_top_level_mp3(row):
    stream = row["top_stream_format"] == "mp3" and int(row["top_stream_blocks"]) > 0
    return stream or "mp3" in row["top_event_formats"]


def check_corpus(conv, corpus, step):
    manifest = load_manifest(corpus)
    shutil.copytree(corpus, os.path.join(conv.cwd, "corpus"))
    movies = sorted(n for n in os.listdir(corpus) if n.lower().endswith(".swf"))
    args = ["--info", "corpus"] if step == "info" else ["-o", "out", "corpus"]
    status, rows, err = conv.run(*args)
    check(status in (0, 1), "%s over the corpus ends normally (exit %d): %s" % (step, status, err[-300:]))
    check([r[1] for r in rows] == movies, "one line per corpus movie, in name order")
    for row in rows:
        entry = manifest.get(row[1])
        if entry is None or len(row) < 8:
            continue
        # Only zlib-compressed and plain movies are read; ZWS bodies are not zlib.
        readable = entry["signature"] in ("FWS", "CWS")
        if step == "info":
            check((len(row) == 8) == readable, "%s: header read %s" % (row[1], "expected" if readable else
                                                                        "refused"))
            if readable:
                check(row[2] == entry["version"] and row[6] == entry["frames"],
                      "%s: version and frames as the manifest says: %s" % (row[1], row[2:7]))
            continue
        wrote = len(row) > 8 and not row[8].startswith("no sound")
        if readable and holds_top_level_mp3(entry):
            check(wrote, "%s holds top-level MP3 sound and must yield it: %s" % (row[1], row[8:]))
            for path in row[8:]:
                full = os.path.join(conv.cwd, path.replace("\\", "/"))
                check(os.path.isfile(full) and os.path.getsize(full) > 0, "%s: %s written" % (row[1], path))
        if not readable or (int(entry["top_stream_blocks"]) == 0 and int(entry["top_define_sounds"]) == 0):
            check(not wrote, "%s holds no top-level sound tag, so nothing is written: %s" % (row[1], row[8:]))
        if not readable:
            continue
        # A single MP3 sound, stream or event, must decode as it stands.
        main_name = os.path.join(conv.cwd, "out", row[1][:-4] + ".mp3")
        has_stream = int(entry["top_stream_blocks"]) > 0
        single = [main_name] if has_stream and entry["top_stream_format"] == "mp3" else []
        if entry["top_event_formats"] == "mp3x1":
            single.append(main_name[:-4] + "_event.mp3" if has_stream else main_name)
        for path in single:
            check(decodes_cleanly(path), "%s: %s decodes without error" % (row[1], os.path.basename(path)))
        if has_stream and entry["top_stream_format"] == "mp3" and entry["signature"] == "FWS":
            theirs = ffmpeg_copy(os.path.join(corpus, row[1]), os.path.join(conv.cwd, "ref.mp3"))
            check(read(main_name) == theirs, "%s: stream file equals ffmpeg's copy" % row[1])
    leftovers = sorted(set(os.listdir(conv.cwd)) - {"corpus", "out", "ref.mp3"})
    check(leftovers == [], "no temporary copy is left: %s" % leftovers)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("program")
    parser.add_argument("check", choices=["behaviour", "ffmpeg", "corpus-info", "corpus-convert"])
    parser.add_argument("corpus", nargs="*")
    opts = parser.parse_args()
    program = os.path.abspath(opts.program)
    opts.runner = os.path.abspath(opts.runner) if opts.runner else ""
    if opts.runner and not (os.environ.get("WINEPREFIX") or os.environ.get("BRINDLEPOT_WINEPREFIX")):
        # The runner's default, the prefix in the directory the test starts
        # in, not in the scratch folders the converter runs in.
        os.environ["BRINDLEPOT_WINEPREFIX"] = os.path.abspath("wineprefix")
    sep = "\\" if opts.runner else "/"
    with tempfile.TemporaryDirectory(prefix="swf2mp3-test.") as tmp:
        def fresh(name):
            folder = os.path.join(tmp, name)
            os.makedirs(folder)
            return Converter(program, opts.runner, folder)

        if opts.check == "behaviour":
            check_batch(fresh("batch"), sep)
            if not opts.runner:
                check_info_and_usage(fresh("info"))
                check_progress_bar(fresh("bar"))
        elif opts.check == "ffmpeg":
            check_ffmpeg(fresh("ffmpeg"))
        else:
            corpus = find_corpus(opts.corpus)
            if corpus is None:
                print("no corpus found; skipped")
                return SKIP
            check_corpus(fresh("corpus"), corpus, opts.check.split("-")[1])
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
