#!/usr/bin/env python3
"""Tests of the console converter, driven from outside as a user would.

    swf2mp3_test.py [--runner WINE-RUN] PROGRAM CHECK [CORPUS...]

behaviour       fixtures from the tests' SWF writer: names, lines, files, exit status
honest          batch results that tell the truth: name clashes, failures and their
                reasons, interrupts, names in any script
jobs            -j N: the same lines and files as -j 1, over the corpus and over many
                copies of one compressed movie
archives        whole trees (-r), file lists, runs killed and resumed (--skip-existing),
                and the recipe for many machines of docs/large-collections.md
ffmpeg          movies that ffmpeg writes: our stream file equals ffmpeg's own copy
                of the audio, the compressed form gives the same file, and it decodes
corpus-info     --info over the real movies of the shared corpus
corpus-convert  converting the corpus: no crash or hang, MP3 sound is found

With --runner (the Windows build under Wine) each check starts the converter
once, since every Wine process costs seconds. Exit 77 skips (no corpus).
"""
import argparse
import csv
import glob
import json
import os
import pty
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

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
        self.sep = "\\" if runner else "/"

    def command(self, *args):
        return ([self.runner] if self.runner else []) + [self.program] + list(args)

    def run(self, *args, env=None, prefix=()):
        """(exit status, stdout lines as lists of fields, stderr text). Text
        is UTF-8, with bytes that are not kept as surrogates."""
        command = list(prefix) + self.command(*args)
        try:
            return self._run(command, env)
        except subprocess.TimeoutExpired:
            check(False, "%s did not end within %d s" % (" ".join(args), self.timeout))
            return None, [], ""

    def _run(self, command, env):
        proc = subprocess.run(command, cwd=self.cwd, capture_output=True, timeout=self.timeout, env=env)
        out, err = text(proc.stdout), text(proc.stderr)
        if self.runner:
            # Wine passes the program's output through a file: it comes back
            # on stdout, with standard error mixed in.
            rows = [line.rstrip("\r").split("\t") for line in out.splitlines() if "\t" in line]
            err = "".join(line + "\n" for line in (out + err).replace("\r\n", "\n").splitlines() if "\t" not in line)
            return proc.returncode, rows, err
        return proc.returncode, [line.split("\t") for line in out.splitlines()], err


def text(data):
    return data.decode("utf-8", "surrogateescape")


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
    write(os.path.join(folder, "stream-zws.swf"), sw.compress_lzma(stream))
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
        "stream-zws.swf": {"stream-zws.mp3": STREAM_BYTES},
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
    check(stream_row[:7] == ["9", "stream.swf", "6", "550*400", "0:0", "12Hz", "6"],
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

    # Usage errors: 2, one line, nothing converted.
    for args, words in [((), "no SWF file"), (("-x", "in"), "unknown option -x"), (("in", "-o"), "-o needs"),
                        (("-j", "0", "in"), "-j needs a number"), (("-j", "x", "in"), "-j needs a number"),
                        (("in", "-j"), "-j needs a number"), (("-0", "in"), "-0 is for the list of --files-from"),
                        (("--files-from", "missing.txt"), "cannot read the list missing.txt: No such file"),
                        (("--format", "ogg", "in"), "--format needs mp3"), (("in", "--format"), "--format needs mp3"),
                        (("--soundtrack", "--max-seconds", "-1", "in"), "--max-seconds needs a number of seconds"),
                        (("--soundtrack", "--max-seconds=x", "in"), "--max-seconds needs a number of seconds"),
                        (("--max-seconds", "60", "in"), "--max-seconds is for --soundtrack"),
                        (("-o", "a/b", "in/stream.swf"), "cannot create the output folder a/b: No such file"),
                        (("-o", "in/stream.swf", "in/none.swf"), "the output folder is a file")]:
        status, rows, err = conv.run(*args)
        check(status == 2 and rows == [] and words in err and err.count("\n") == 1,
              "%s: exit 2 and one line saying %r (got %d, %r)" % (args, words, status, err))
    check(sorted(os.listdir(conv.cwd)) == ["in"], "a refused command writes nothing: %s" % os.listdir(conv.cwd))

    # Default output folder: the current directory. A name without ".swf"
    # is kept whole.
    write(os.path.join(conv.cwd, "a.sw"), sw.movie(stream_tags(BLOCKS)))
    status, rows, _ = conv.run("in/stream.swf", "a.sw")
    check(status == 0 and [r[8:] for r in rows] == [["stream.mp3"], ["a.sw.mp3"]], "output names in the current "
          "directory: %s" % rows)
    check(read(os.path.join(conv.cwd, "a.sw.mp3")) == STREAM_BYTES, "a.sw.mp3 holds the sound of a.sw")

    # Event sound only, with a file already at the output name: it stays, the
    # sound goes to the companion, and the line says so.
    write(os.path.join(conv.cwd, "o2", "event.mp3"), b"keep me")
    status, rows, _ = conv.run("-o", "o2/", "in/event.swf")
    check(status == 0 and rows and rows[0][8:] == ["o2/event_event.mp3"], "event sound beside a standing file: %s"
          % rows)
    check(read(os.path.join(conv.cwd, "o2", "event.mp3")) == b"keep me", "the standing file is untouched")

    # One movie given twice keeps one name; its second line repeats the first.
    status, rows, _ = conv.run("-o", "o2", "in/stream.swf", "./in/stream.swf")
    check(status == 0 and [r[8:] for r in rows] == [["o2/stream.mp3"]] * 2 and rows[1][:2] == ["2", "stream.swf"]
          and rows[1][7] == "./in/stream.swf", "the same movie twice: one file, two lines: %s" % rows)

    # --help names every option with an example and exits 0; the manual page
    # says the same; --version.
    status, _, _ = conv.run("--help")
    proc = subprocess.run(conv.command("--help"), capture_output=True)
    helptext = text(proc.stdout)
    check(proc.returncode == 0 and helptext.startswith("usage: swf2mp3"), "--help prints the usage and exits 0")
    for option in ["-o FOLDER", "-j N", "-r, --recursive", "--files-from FILE", "-0, --null", "--skip-existing",
                   "--soundtrack", "--max-seconds S", "--each", "--sprites", "--format F", "--json", "--info", "--help",
                   "--version"]:
        check(option in helptext, "--help describes %s" % option)
    check(helptext.count("swf2mp3 -") >= 10, "--help gives an example for each option")
    check("\\t" in helptext, "--help says how tabs in names are shown")
    proc = subprocess.run(conv.command("--version"), capture_output=True)
    check(proc.returncode == 0 and text(proc.stdout).startswith("swf2mp3 1.2"), "--version: %r" % proc.stdout)
    # The manual page, made with the program beside it (in the Linux builds).
    man = os.path.join(os.path.dirname(conv.program), "swf2mp3.1")
    check(conv.runner or os.path.exists(man), "the manual page is made beside the program")
    if shutil.which("man") and os.path.exists(man):
        proc = subprocess.run(["man", "-l", "-Tutf8", man], capture_output=True, env=dict(os.environ, MANWIDTH="100"))
        page = re.sub(".\x08", "", text(proc.stdout))  # no overstrikes for bold
        for option in ["-o", "-j", "--recursive", "--files-from", "--null", "--skip-existing", "--soundtrack",
                       "--max-seconds", "--each", "--sprites", "--format", "--json", "--info", "--help", "--version",
                       "EXIT STATUS", "EXAMPLES"]:
            check(option in page, "the manual page has %s" % option)


def read_terminal(command, cwd, timeout):
    """(exit status, stdout bytes, what standard error showed on a terminal).
    The terminal stays open here until the program has ended and a mark
    written after it has come through, so that nothing the program wrote is
    lost when it ends quickly: a terminal whose last writer is gone may drop
    what it had not yet passed on."""
    master, slave = pty.openpty()
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.PIPE, stderr=slave)
    mark = b"<end of run>"
    shown = bytearray()

    def drain():
        while not shown.endswith(mark):
            shown.extend(os.read(master, 4096))

    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    out, _ = proc.communicate(timeout=timeout)
    os.write(slave, mark)
    reader.join(timeout)
    os.close(slave)
    os.close(master)
    check(not reader.is_alive(), "everything the terminal showed was read")
    return proc.returncode, out, text(bytes(shown[:-len(mark)]))


def check_progress_bar(conv):
    """On a terminal standard error shows the movies done and a bar; elsewhere
    nothing. Redrawn at most about ten times a second, whatever the frame
    count says."""
    blocks = [bytes(4) + bytes([i]) * 8 for i in range(40)]
    write(os.path.join(conv.cwd, "long.swf"), sw.movie(stream_tags(blocks), frames=40))
    status, rows, err = conv.run("long.swf")
    check(status == 0 and err == "", "no bar when standard error is not a terminal: %r" % err)
    status, out, shown = read_terminal([conv.program, "long.swf", "long.swf"], conv.cwd, conv.timeout)
    check(status == 0 and text(out).startswith("1\tlong.swf"), "the line still goes to stdout")
    # Movies named one by one are counted before the first is converted.
    check("0/2 long.swf [" in shown and "%" in shown, "the bar shows movies done of the total: %r" % shown[-200:])
    check(shown.endswith("\r"), "the bar is wiped before the line is printed")
    # A header that counts 36 frames over 24,000 of them: some 66,000
    # percentages. No two redraws come less than 100 ms apart, so the run,
    # which lies within the time measured here however slow the machine is,
    # holds at most one redraw per 100 ms of it and the first.
    many = [sw.tag(sw.SHOW_FRAME)] * 24000
    write(os.path.join(conv.cwd, "many.swf"), sw.movie([sw.tag(sw.SOUND_STREAM_BLOCK, bytes(8))] + many, frames=36))
    start = time.monotonic()
    status, out, shown = read_terminal([conv.program, "many.swf"], conv.cwd, conv.timeout)
    seconds = time.monotonic() - start
    redraws = re.findall(r"\r0/1 many\.swf \[[#.]{30}\] (\d+)%", shown)
    check(status == 0 and 1 <= len(redraws) <= 1 + 10 * seconds,
          "at most one redraw per 100 ms: %d in %.2f s" % (len(redraws), seconds))
    check([int(p) for p in redraws] == sorted(int(p) for p in redraws), "the percentages only grow: %s" % redraws)


# -------------------------------------------------------- honest results

def outputs_of(rows):
    return {r[1]: r[8:] for r in rows if len(r) > 8}


def check_names(conv):
    """Each movie of a batch gets output names of its own."""
    stream = sw.movie(stream_tags(BLOCKS), frames=6)
    short = sw.movie(stream_tags(BLOCKS[:2]), frames=2)
    short_bytes = b"".join(b[4:] for b in BLOCKS[:2])
    o = "out" + conv.sep
    # (files, arguments, {File: [outputs]} in order, {output: bytes}); rows
    # are looked up by their File text, so clashing names are told apart by
    # the order of their lines.
    cases = [
        ({"a/x.swf": stream, "b/x.swf": short}, ["a/x.swf", "b/x.swf"],
         [("x.swf", [o + "x.mp3"]), ("x.swf", [o + "x_2.mp3"])], {"x.mp3": STREAM_BYTES, "x_2.mp3": short_bytes}),
        ({"c/X.SWF": stream, "c/x.swf": short}, ["c"],
         [("X.SWF", [o + "X.mp3"]), ("x.swf", [o + "x_2.mp3"])], {"X.mp3": STREAM_BYTES, "x_2.mp3": short_bytes}),
        ({"d/x.swf": stream, "e/x.swf": short, "x_2.swf": stream}, ["d/x.swf", "e/x.swf", "x_2.swf"],
         [("x.swf", [o + "x.mp3"]), ("x.swf", [o + "x_2.mp3"]), ("x_2.swf", [o + "x_2_2.mp3"])], {}),
        ({"movie": stream, "abc": stream, "y.Swf": stream, ".swf": stream}, ["movie", "abc", "y.Swf", ".swf"],
         [("movie", [o + "movie.mp3"]), ("abc", [o + "abc.mp3"]), ("y.Swf", [o + "y.mp3"]), (".swf", [o + ".mp3"])],
         {"movie.mp3": STREAM_BYTES, "abc.mp3": STREAM_BYTES}),
    ]
    if not conv.runner:
        # Windows allows no control characters in names.
        cases.append(({"f/tab\tname.swf": stream, "f/line\nbreak.swf": short}, ["f"],
                      [("line\\nbreak.swf", [o + "line\\nbreak.mp3"]), ("tab\\tname.swf", [o + "tab\\tname.mp3"])],
                      {"tab\tname.mp3": STREAM_BYTES, "line\nbreak.mp3": short_bytes}))
    for n, (files, args, want, contents) in enumerate(cases):
        folder = os.path.join(conv.cwd, "names%d" % n)
        for name, data in files.items():
            write(os.path.join(folder, name), data)
        status, rows, err = Converter(conv.program, conv.runner, folder).run("-o", "out", *args)
        got = [(r[1], r[8:]) for r in rows]
        check(status == 0 and got == want, "names %s: %s (exit %s, %s)" % (args, got, status, err.strip()))
        check(all(len(r) == 9 for r in rows), "one line of nine fields a movie: %s" % rows)
        for name, data in contents.items():
            check(read(os.path.join(folder, "out", name)) == data, "names %s: %s holds its movie's sound" % (args, name))


def can_mount():
    return hasattr(os, "geteuid") and os.geteuid() == 0 and shutil.which("mount") is not None


def mount_tmpfs(folder, options):
    os.makedirs(folder, exist_ok=True)
    return subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", folder], capture_output=True).returncode == 0


def unmount(folder):
    subprocess.run(["umount", "-l", folder], capture_output=True)


def big_sound_movie(size):
    """A stream movie holding size bytes of sound, and those bytes."""
    blocks = [bytes(4) + bytes([i % 251]) * 4000 for i in range(size // 4000 + 1)]
    return sw.movie(stream_tags(blocks), frames=len(blocks)), b"".join(b[4:] for b in blocks)


def check_failures(conv):
    """Every failure: one line on standard error with its reason, the row
    says so, exit 1; the rest of the batch still converts."""
    o = "out" + conv.sep
    stream = sw.movie(stream_tags(BLOCKS), frames=6)
    big, big_sound = big_sound_movie(300 * 1024)
    write(os.path.join(conv.cwd, "in", "stream.swf"), stream)
    write(os.path.join(conv.cwd, "in", "none.swf"), sw.movie([sw.tag(sw.SHOW_FRAME)]))
    write(os.path.join(conv.cwd, "in", "big-cws.swf"), sw.compress(big))
    write(os.path.join(conv.cwd, "in", "big.swf"), big)
    long_name = "n" * 253
    write(os.path.join(conv.cwd, "in", long_name), stream)

    # A PATH that does not exist among good ones: reported, the rest
    # converts, exit 2 at the end. A folder without movies says so: exit 1.
    os.makedirs(os.path.join(conv.cwd, "empty"), exist_ok=True)
    status, rows, err = conv.run("-o", "out", "in/stream.swf", "in/missing.swf", "in/none.swf")
    check(status == 2 and [r[1] for r in rows] == ["stream.swf", "none.swf"] and "no such file or folder: in/missing"
          in err.replace("\\", "/"), "a missing PATH among good ones: exit %s, %s, %r" % (status, rows, err))
    check(read(os.path.join(conv.cwd, "out", "stream.mp3")) == STREAM_BYTES, "the good movie is converted")
    status, rows, err = conv.run("-o", "out", "empty")
    check(status == 1 and rows == [] and "no .swf files in empty" in err, "an empty folder: %s %r" % (status, err))

    def folder_in_the_way():
        os.makedirs(os.path.join(conv.cwd, "out", "stream.mp3"), exist_ok=True)

    def movie_as_output():
        # The output name is the movie itself under another name.
        os.makedirs(os.path.join(conv.cwd, "out"), exist_ok=True)
        os.link(os.path.join(conv.cwd, "in", "stream.swf"), os.path.join(conv.cwd, "out", "stream.mp3"))

    cases = [
        ("a folder in the way", folder_in_the_way, ["in/stream.swf"], "Cannot create " + o + "stream.mp3: "),
        ("a name too long", None, ["in/" + long_name], "Cannot create " + o + long_name),
        ("the output is the movie", movie_as_output, ["in/stream.swf"],
         "Cannot write " + o + "stream.mp3: it is the movie being converted"),
    ]
    for what, setup, args, words in cases:
        shutil.rmtree(os.path.join(conv.cwd, "out"), ignore_errors=True)
        if setup:
            setup()
        status, rows, err = conv.run("-o", "out", *args)
        lines = err.strip().splitlines()
        check(status == 1 and len(lines) == 1 and words in lines[0],
              "%s: exit 1 and one line with %r (exit %s, %r)" % (what, words, status, err))
        check(len(rows) == 1 and rows[0][8].startswith("no sound written: " + words[:12]),
              "%s: the row says why: %s" % (what, rows[0][8:] if rows else rows))
    check(read(os.path.join(conv.cwd, "in", "stream.swf")) == stream, "the movie is never written to")

    # x.mp3 (a movie under a wrong extension) converted into its own folder.
    write(os.path.join(conv.cwd, "own", "x.mp3"), stream)
    status, rows, err = conv.run("-o", "own", "own/x.mp3")
    check(status == 0 and rows and rows[0][8:] == ["own" + conv.sep + "x.mp3.mp3"] and
          read(os.path.join(conv.cwd, "own", "x.mp3")) == stream, "x.mp3 keeps its whole name: %s %r" % (rows, err))

    if not conv.runner and os.geteuid() == 0 and shutil.which("setpriv"):
        # Root reads everything: the converter runs as nobody for this case.
        os.chmod(conv.cwd, 0o777)
        os.chmod(os.path.dirname(conv.cwd), 0o755)
        secret = os.path.join(conv.cwd, "secret.swf")
        write(secret, stream)
        os.chmod(secret, 0)
        status, rows, err = conv.run("--info", "secret.swf",
                                     prefix=["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"])
        check(status == 1 and "Cannot read secret.swf: Permission denied" in err and rows and
              rows[0][8] == "Cannot read secret.swf: Permission denied.", "an unreadable movie says why: %s %r"
              % (rows, err))

    if not can_mount():
        print("no tmpfs can be mounted here: full and read-only disks skipped")
        return
    small = os.path.join(conv.cwd, "small")
    for what, options, args, words in [
            ("a full disk", "size=64k", ["-o", "small", "in/big.swf"], "Cannot write small" + conv.sep + "big.mp3: "),
            ("a full disk, one file a sound", "size=64k", ["--each", "--sprites", "-o", "small", "in/big.swf"],
             "Cannot write small" + conv.sep + "big.mp3: "),
            ("a read-only folder", "ro,size=64k", ["-o", "small", "in/stream.swf"],
             "Cannot create small" + conv.sep + "stream.mp3: ")]:
        if not mount_tmpfs(small, options):
            print("no tmpfs can be mounted here: %s skipped" % what)
            continue
        try:
            status, rows, err = conv.run(*args)
            lines = err.strip().splitlines()
            check(status == 1 and len(lines) == 1 and words in lines[0], "%s: exit 1, one line with %r (%s, %r)"
                  % (what, words, status, err))
            check(len(rows) == 1 and rows[0][8].startswith("no sound written: Cannot"), "%s: the row says so: %s"
                  % (what, rows))
            check(os.listdir(small) == [], "%s: nothing of the movie is left, not even a temporary file: %s"
                  % (what, os.listdir(small)))
        finally:
            unmount(small)
    if conv.runner:
        return
    # A temporary folder too small for the copy: the copy goes to the output
    # folder instead, and is removed; with no room there either, the reason.
    if mount_tmpfs(small, "size=64k"):
        try:
            env = dict(os.environ, TMPDIR=small)
            status, rows, err = conv.run("-o", "out2", "in/big-cws.swf", env=env)
            check(status == 0 and rows and rows[0][8:] == ["out2/big-cws.mp3"] and
                  read(os.path.join(conv.cwd, "out2", "big-cws.mp3")) == big_sound,
                  "a full temporary folder falls back to the output folder: %s %r" % (rows, err))
            check(os.listdir(small) == [] and os.listdir(os.path.join(conv.cwd, "out2")) == ["big-cws.mp3"],
                  "no copy is left: %s" % os.listdir(os.path.join(conv.cwd, "out2")))
            status, rows, err = conv.run("-o", "small", "in/big-cws.swf", env=env)
            check(status == 1 and "Cannot write the temporary copy " + small in err and
                  "No space left on device" in err and err.count("\n") == 1,
                  "no room for the copy anywhere: the reason (%s, %r)" % (status, err))
            check(os.listdir(small) == [], "no partial copy is left: %s" % os.listdir(small))
        finally:
            unmount(small)


def big_compressed_movie(path, megabytes):
    """A compressed movie that inflates to megabytes of one skipped tag."""
    body_len = megabytes * 1000000
    plain_len = 8 + len(sw.rect(0, 11000, 0, 8000)) + 4 + 6 + body_len + 2
    deflate = zlib.compressobj(9)
    with open(path, "wb") as f:
        f.write(b"CWS\x06" + struct.pack("<I", plain_len))
        head = sw.rect(0, 11000, 0, 8000) + struct.pack("<HH", 12 * 256, 1) + struct.pack("<HI", (2 << 6) | 63, body_len)
        f.write(deflate.compress(head))
        chunk = bytes(1000000)
        for _ in range(megabytes):
            f.write(deflate.compress(chunk))
        f.write(deflate.compress(sw.tag(sw.END)) + deflate.flush())


def wait_for(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.005)
    return False


def wine_temp_folder():
    prefix = os.environ.get("WINEPREFIX") or os.environ.get("BRINDLEPOT_WINEPREFIX", "")
    found = [f for pattern in ("users/*/Temp", "users/*/AppData/Local/Temp")
             for f in glob.glob(os.path.join(prefix, "drive_c", pattern))]
    return found[0] if found else None


def check_interrupts(conv):
    """An interrupt during a compressed movie removes its temporary copy and
    ends the run with the usual status for it; another run's folder scan
    meanwhile never takes the copy for a movie."""
    big_compressed_movie(os.path.join(conv.cwd, "huge.swf"), 1000)
    if conv.runner:
        # Straight under Wine, which turns SIGINT into the console's Ctrl-C.
        # Windows ends a program on Ctrl-C with STATUS_CONTROL_C_EXIT, of
        # which a Linux parent sees the low byte.
        scan = wine_temp_folder()
        if scan is None:
            print("no temporary folder in the Wine prefix: interrupts skipped")
            return
        env = dict(os.environ, WINEPREFIX=os.environ.get("WINEPREFIX") or os.environ["BRINDLEPOT_WINEPREFIX"],
                   WINEDEBUG="-all")
        command = ["/usr/lib/wine/wine64", conv.program, "-o", "out", "huge.swf"]
        signals = [(signal.SIGINT, 0xC000013A & 0xFF)]
    else:
        scan = os.path.join(conv.cwd, "scan")
        env = dict(os.environ, TMPDIR=scan)
        command = conv.command("-o", "out", "huge.swf")
        signals = [(n, -n) for n in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)]
    write(os.path.join(scan, "real.swf"), sw.movie(stream_tags(BLOCKS)))
    copies = lambda: [n for n in os.listdir(scan) if n.startswith("swf2mp3-")]  # noqa: E731
    for number, status in signals:
        with open(os.path.join(conv.cwd, "run.log"), "wb") as log:
            proc = subprocess.Popen(command, cwd=conv.cwd, env=env, stdout=log, stderr=log)
            seen = wait_for(copies, 60)
            if number == signal.SIGINT:
                code, rows, _ = conv.run("--info", scan)
                check(code == 0 and [r[1] for r in rows] == ["real.swf"],
                      "a scan during another run's conversion sees only the movies: %s" % rows)
            proc.send_signal(number)
            proc.wait(timeout=conv.timeout)
        check(seen and proc.returncode == status, "signal %d ends the run with %d (copy seen: %s, status %s)"
              % (number, status, seen, proc.returncode))
        check(copies() == [], "signal %d: the temporary copy is removed: %s" % (number, copies()))
    os.remove(os.path.join(scan, "real.swf"))


def check_scripts(conv):
    """Names in any script: found, converted, and shown as they are."""
    stream = sw.movie(stream_tags(BLOCKS), frames=6)
    folder = "音乐 Музыка"
    for name in ("歌曲.swf", "Привет мир.swf", "café.swf"):
        write(os.path.join(conv.cwd, folder, name), stream)
    out = "输出 вывод"
    status, rows, err = conv.run("-o", out, folder, folder + "/café.swf")
    # Byte order: "c" < Cyrillic < CJK. The single file repeats café.swf.
    want = [(n, [out + conv.sep + n[:-4] + ".mp3"]) for n in ("café.swf", "Привет мир.swf", "歌曲.swf", "café.swf")]
    check(status == 0 and [(r[1], r[8:]) for r in rows] == want, "names in three scripts: %s (%s, %r)"
          % (rows, status, err))
    check(rows and rows[0][7] == folder + conv.sep + "café.swf", "the path is shown as given: %s" % rows[:1])
    for name in ("歌曲.mp3", "Привет мир.mp3", "café.mp3"):
        check(read(os.path.join(conv.cwd, out, name)) == STREAM_BYTES, "%s holds the sound" % name)


def leftover_copies(conv, watch):
    """Temporary copies of ours still standing: in the folder watched (Linux),
    or in Wine's temporary folders."""
    if not conv.runner:
        return os.listdir(watch)
    prefix = os.environ.get("WINEPREFIX") or os.environ.get("BRINDLEPOT_WINEPREFIX", "")
    return [n for pattern in ("users/*/Temp", "users/*/AppData/Local/Temp", "windows/temp")
            for n in glob.glob(os.path.join(prefix, "drive_c", pattern, "swf2mp3-*"))]


def compare_runs(conv, args, folders, jobs):
    """Runs one batch into each folder with each -j: the same lines and files."""
    watch = os.path.join(conv.cwd, "temp")
    os.makedirs(watch, exist_ok=True)
    env = dict(os.environ, TMPDIR=watch)
    results = []
    for folder, j in zip(folders, jobs):
        status, rows, err = conv.run("-j", str(j), "-o", folder, *args, env=env)
        rows = [[f.replace(folder + conv.sep, "OUT/") for f in r] for r in rows]
        files = {n: read(os.path.join(conv.cwd, folder, n)) for n in os.listdir(os.path.join(conv.cwd, folder))}
        results.append((status, rows, err, files))
    (s1, rows1, err1, files1), (s2, rows2, err2, files2) = results
    check(s1 == s2 and rows1 == rows2 and err1 == err2, "-j %d gives the lines of -j %d: %s %s\n%s\n%s"
          % (jobs[1], jobs[0], s1, s2, rows1[:3], rows2[:3]))
    check(files1 == files2 and files1, "-j %d writes the files of -j %d: %s / %s"
          % (jobs[1], jobs[0], sorted(files1), sorted(files2)))
    check(leftover_copies(conv, watch) == [], "no temporary copy is left: %s" % leftover_copies(conv, watch))
    return rows1


def check_many_copies(conv):
    """Many copies of one compressed movie at once, in one folder."""
    movie, sound = big_sound_movie(1500 * 1000)
    cws = sw.compress(movie)
    for i in range(16):
        write(os.path.join(conv.cwd, "many", "copy%02d.swf" % i), cws)
    rows = compare_runs(conv, ["many"], ["one", "eight"], [1, 8])
    check(len(rows) == 16 and all(r[8:] == ["OUT/copy%02d.mp3" % i] for i, r in enumerate(rows)),
          "every copy yields its file: %s" % [r[8:] for r in rows][:3])
    check(read(os.path.join(conv.cwd, "eight", "copy15.mp3")) == sound, "the files hold the sound")


def check_jobs_corpus(conv, corpus):
    shutil.copytree(corpus, os.path.join(conv.cwd, "corpus"))
    compare_runs(conv, ["corpus"], ["one", "three"], [1, 3])


# ------------------------------------------------- sounds one file each

DEFINE_SPRITE, SOUND_STREAM_HEAD2, EXPORT_ASSETS, SYMBOL_CLASS = 39, 45, 56, 76
PCM_11K_16_MONO = (3 << 4) | (1 << 2) | (1 << 1)  # little-endian PCM, 11025 Hz, 16 bits, mono


def stream_head(fmt, per_block, code=sw.SOUND_STREAM_HEAD):
    return sw.tag(code, bytes([fmt, fmt]) + struct.pack("<H", per_block))


def sprite(sprite_id, tags, frames=1, length=None):
    body = struct.pack("<HH", sprite_id, frames) + b"".join(tags)
    if length is None:
        return sw.tag(DEFINE_SPRITE, body, long_form=True)
    return struct.pack("<HI", (DEFINE_SPRITE << 6) | 63, length) + body


def exports(code, entries):
    return sw.tag(code, struct.pack("<H", len(entries)) +
                  b"".join(struct.pack("<H", i) + name + b"\0" for i, name in entries), long_form=True)


def mp3_sound(sound_id, data, samples=1152):
    # MP3, 44 kHz, 16 bits, stereo; then SeekSamples.
    return sw.tag(sw.DEFINE_SOUND, struct.pack("<HBIh", sound_id, 0x2F, samples, 0) + data, long_form=True)


def fake_mp3(i, size=30):
    return b"\xff\xfb" + bytes([i]) * size


def check_sprites(conv):
    """Each clip's stream to NAME_clip<ID>.mp3, any format, beside the
    movie's own stream."""
    mp3_blocks = [bytes([0x10, 0x00, 0, 0]) + fake_mp3(0x40 + i) for i in range(3)]
    # 0.5 s of a 440 Hz tone as 16-bit PCM, in five blocks.
    tone = b"".join(struct.pack("<h", int(8000 * __import__("math").sin(2 * 3.14159 * 440 * n / 11025)))
                    for n in range(11025 // 2))
    pcm_blocks = [tone[i:i + 1102 * 2] for i in range(0, len(tone), 1102 * 2)]
    top = stream_tags(BLOCKS)
    tags = [stream_head(0x2E, 1152)] + top[:4]
    tags.append(sprite(5, [stream_head(0x2E, 1152)] + [sw.tag(sw.SOUND_STREAM_BLOCK, b) for b in mp3_blocks] +
                       [sw.tag(sw.SHOW_FRAME), sw.tag(sw.END)]))
    tags.append(sprite(7, [stream_head(PCM_11K_16_MONO, 1102, SOUND_STREAM_HEAD2)] +
                       [sw.tag(sw.SOUND_STREAM_BLOCK, b, long_form=True) for b in pcm_blocks] + [sw.tag(sw.END)]))
    tags.append(sprite(9, [stream_head(0x2E, 1152), sw.tag(sw.SHOW_FRAME), sw.tag(sw.END)]))
    # Tags after a clip's End belong to no clip and are not read as its own.
    tags.append(sprite(12, [stream_head(0x2E, 1152), sw.tag(sw.SOUND_STREAM_BLOCK, mp3_blocks[0]), sw.tag(sw.END),
                            sw.tag(sw.SOUND_STREAM_BLOCK, mp3_blocks[1])]))
    tags += top[4:]
    # The last clip says it is longer than what is left of the file.
    tail = sprite(13, [stream_head(0x2E, 1152), sw.tag(sw.SOUND_STREAM_BLOCK, mp3_blocks[2])], length=5000)
    movie = sw.movie(b"".join(tags) + tail, frames=len(BLOCKS))
    write(os.path.join(conv.cwd, "clips.swf"), movie)
    write(os.path.join(conv.cwd, "only-clip.swf"), sw.movie([sprite(3, [stream_head(0x2E, 1152)] + [
        sw.tag(sw.SOUND_STREAM_BLOCK, b) for b in mp3_blocks] + [sw.tag(sw.END)]), sw.tag(sw.SHOW_FRAME)]))
    o = "out" + conv.sep
    status, rows, err = conv.run("--sprites", "-o", "out", "clips.swf", "only-clip.swf")
    check(status == 0 and [r[8:] for r in rows] == [
        [o + "clips.mp3", o + "clips_clip5.mp3", o + "clips_clip7.mp3", o + "clips_clip12.mp3",
         o + "clips_clip13.mp3"], [o + "only-clip_clip3.mp3"]], "--sprites writes one file per clip with sound: %s %r"
          % ([r[8:] for r in rows], err))
    mp3_bytes = lambda blocks: b"".join(b[4:] for b in blocks)  # noqa: E731
    out = os.path.join(conv.cwd, "out")
    for name, data in [("clips.mp3", STREAM_BYTES), ("clips_clip5.mp3", mp3_bytes(mp3_blocks)),
                       ("clips_clip12.mp3", mp3_bytes(mp3_blocks[:1])), ("clips_clip13.mp3", mp3_bytes(mp3_blocks[2:])),
                       ("only-clip_clip3.mp3", mp3_bytes(mp3_blocks))]:
        check(read(os.path.join(out, name)) == data, "%s holds its clip's MP3 as it is" % name)
    check(not os.path.exists(os.path.join(out, "clips_clip9.mp3")), "a clip with a head and no blocks writes nothing")
    pcm = os.path.join(out, "clips_clip7.mp3")
    seconds = probe_seconds(pcm)
    # The encoder adds its delay and padding, a few frames.
    check(seconds is not None and 0.5 <= seconds < 0.8 and decodes_cleanly(pcm),
          "a PCM clip is encoded to MP3 of its length: %s s" % seconds)
    # Without --sprites the clips stay where they are: as before.
    status, rows, _ = conv.run("-o", "plain", "clips.swf", "only-clip.swf")
    check(status == 1 and rows[0][8:] == ["plain" + conv.sep + "clips.mp3"] and rows[1][8] == "no sound written",
          "without --sprites only the movie's own stream: %s" % rows)


def probe_seconds(path):
    proc = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path],
                          capture_output=True, text=True)
    try:
        return float(proc.stdout.strip())
    except ValueError:
        return None


def check_each(conv):
    """--each: each DefineSound to a file named after it, whatever the movie
    calls it, never outside the output folder."""
    long_name = "é" * 150  # 300 bytes
    names = [  # (id, name as stored, expected file-name part)
        (1, b"intro", "intro"), (2, b"a/b", "a_b"), (3, b"../../evil", ".._.._evil"), (4, b"c:d", "c_d"),
        (5, b"ctl\x01\tx", "ctl__x"), (6, b"CON", "CON_"), (7, b"name.", "name_"), (8, b"name ", "name__2"),
        (10, b"dup", "dup"), (11, b"dup", "dup_2"), (12, b"bad\xff\xfename", "bad__name"),
        (13, b"Main.Sound", "Main.Sound"), (14, long_name.encode(), None),
    ]
    tags = []
    for i, name, _ in names:
        tags.append(mp3_sound(i, fake_mp3(i)))
    tags.append(mp3_sound(9, fake_mp3(9)))  # never exported
    # Names come before and after their sounds, in both tags; the first name
    # of a sound is its name.
    tags.insert(0, exports(EXPORT_ASSETS, [(1, b"intro")]))
    tags.append(exports(EXPORT_ASSETS, [(i, n) for i, n, _ in names if i < 10] + [(1, b"second")]))
    tags.append(exports(SYMBOL_CLASS, [(i, n) for i, n, _ in names if i >= 10]))
    tags += [sw.tag(sw.SHOW_FRAME), sw.tag(sw.END)]
    write(os.path.join(conv.cwd, "in", "game.swf"), sw.movie(tags))
    before = set(walk_files(conv.cwd))
    status, rows, err = conv.run("--each", "-o", "out", "in/game.swf")
    out = os.path.join(conv.cwd, "out")
    want = ["game_%s.mp3" % part for _, _, part in names if part] + ["game_sound9.mp3"]
    got = sorted(os.listdir(out)) if os.path.isdir(out) else []
    check(status == 0 and all(w in got for w in want), "--each names: %s (missing %s; %r)"
          % (got, [w for w in want if w not in got], err))
    longest = [n for n in got if n.startswith("game_é")]
    check(len(longest) == 1 and len(longest[0].encode()) <= 255 and longest[0].endswith("é.mp3"),
          "a 300-byte name is cut at a character boundary: %s" % [len(n.encode()) for n in longest])
    check(len(got) == len(names) + 1, "one file a sound: %d files" % len(got))
    for i, name, part in names:
        if part:
            check(read(os.path.join(out, "game_%s.mp3" % part)) == fake_mp3(i), "game_%s.mp3 holds sound %d"
                  % (part, i))
    check(read(os.path.join(out, "game_sound9.mp3")) == fake_mp3(9), "an unexported sound keeps its id")
    new = set(walk_files(conv.cwd)) - before
    check(all(f.startswith(out + os.sep) for f in new), "nothing is written outside the output folder: %s"
          % sorted(f for f in new if not f.startswith(out + os.sep)))
    check(rows and len(rows[0]) == 8 + len(got), "the line names every file: %d fields" % (len(rows[0]) if rows else 0))
    # Without --each the sounds stay in one file, as before.
    status, rows, _ = conv.run("-o", "one", "in/game.swf")
    check(status == 0 and rows[0][8:] == ["one" + conv.sep + "game.mp3"], "without --each: one file: %s" % rows)


def walk_files(top):
    return [os.path.join(d, f) for d, _, files in os.walk(top) for f in files]


def check_json(conv, corpus):
    """--json: a line that Python's json reads for every movie, whatever its
    bytes; its seconds agree with the files written."""
    movies = os.path.join(conv.cwd, "movies")
    if corpus:
        shutil.copytree(corpus, movies)
    write(os.path.join(movies, "stream.swf"), sw.movie(stream_tags(BLOCKS), frames=6))
    write(os.path.join(movies, "garbage.swf"), b"\xff\xfe not a movie")
    if not conv.runner:
        write(os.path.join(movies, "bad\xff\tname.swf".encode("latin-1").decode("utf-8", "surrogateescape")),
              sw.movie([mp3_sound(1, fake_mp3(1)), exports(EXPORT_ASSETS, [(1, b"\xc3\x28q\"\\\n")])]))
    count = len([n for n in os.listdir(movies) if n.lower().endswith(".swf")])
    for args in (["--info"], ["-o", "out"], ["--each", "--sprites", "-o", "each"]):
        proc = subprocess.run(([conv.runner] if conv.runner else []) + [conv.program, "--json"] + args + ["movies"],
                              cwd=conv.cwd, capture_output=True)
        lines = [line for line in proc.stdout.splitlines() if line.startswith(b"{")]
        objects = []
        for line in lines:
            try:
                objects.append(json.loads(line.decode("utf-8")))
            except (ValueError, UnicodeDecodeError) as e:
                check(False, "--json %s: a line Python cannot read (%s): %r" % (args, e, line[:200]))
        check(len(objects) == count, "--json %s: one object a movie (%d of %d)" % (args, len(objects), count))
        for obj in objects:
            check(all(k in obj for k in ("No", "File", "Ver", "Dimension", "Length", "Rate", "Frames", "Path",
                                         "signature", "outcome", "sounds")), "--json fields: %s" % sorted(obj))
            for sound in obj.get("sounds", []):
                check(sound["kind"] in ("stream", "event", "clip") and isinstance(sound["samples"], int),
                      "a sound's facts: %s" % sound)
                if args == ["--info"]:
                    check(sound["file"] is None, "--info writes no file: %s" % sound)
        if args[0] != "--each":
            continue
        # One sound a file: the seconds listed are what the file plays (real
        # movies only; the fixtures' sound is not real MP3).
        real = set(os.listdir(corpus)) if corpus else set()
        for obj in objects:
            for sound in obj["sounds"] if obj["File"] in real else []:
                if sound["file"] is None or sound["seconds"] <= 0:
                    continue
                path = os.path.join(conv.cwd, sound["file"].replace("\\", "/"))
                seconds = probe_seconds(path)
                check(seconds is not None and abs(seconds - sound["seconds"]) <= max(0.15, 0.05 * seconds),
                      "%s: %s lasts %s s, listed %s s" % (obj["File"], sound["file"], seconds, sound["seconds"]))
    # With --json and no other option the files are those of the default.
    subprocess.run(([conv.runner] if conv.runner else []) + [conv.program, "-o", "default", "movies"],
                   cwd=conv.cwd, capture_output=True)
    default = {n: read(os.path.join(conv.cwd, "default", n)) for n in os.listdir(os.path.join(conv.cwd, "default"))}
    listed = {n: read(os.path.join(conv.cwd, "out", n)) for n in os.listdir(os.path.join(conv.cwd, "out"))}
    check(default == listed, "--json writes the same files as without it: %s" %
          sorted(set(default) ^ set(listed) | {n for n in default if default[n] != listed.get(n)}))


def run_json(conv, *args, env=None, prefix=()):
    """(exit status, the JSON objects printed)."""
    proc = subprocess.run(list(prefix) + conv.command("--json", *args), cwd=conv.cwd, capture_output=True,
                          timeout=conv.timeout, env=env)
    return proc.returncode, [json.loads(line) for line in proc.stdout.splitlines() if line.startswith(b"{")]


def check_no_decoder(conv):
    """Without libavcodec (a package installed without what it recommends),
    MP3 sound is still copied, and sound that must be decoded is named with
    that reason, in the line, in --json and in the soundtrack's left_out:
    never a silent file reported as written."""
    libs = sorted(glob.glob("/usr/lib/*/libavcodec.so.[0-9]*"))
    if not can_mount() or shutil.which("unshare") is None or not libs:
        return
    hide = ("unshare", "-m", "sh", "-c", 'for f in $LIBS; do mount --bind /dev/null "$f" || exit 3; done; exec "$@"',
            "hide")
    env = dict(os.environ, LIBS=" ".join(libs))
    pcm = [stream_head(PCM_11K_16_MONO, 4), sw.tag(sw.SOUND_STREAM_BLOCK, bytes(range(8))), sw.tag(sw.SHOW_FRAME)]
    write(os.path.join(conv.cwd, "in", "mp3.swf"), sw.movie(stream_tags(BLOCKS[:2]) + [sw.tag(sw.SHOW_FRAME)]))
    write(os.path.join(conv.cwd, "in", "pcm.swf"), sw.movie(pcm))
    reason = "libavcodec could not be loaded"
    status, rows, err = conv.run("-o", "out", "in/mp3.swf", "in/pcm.swf", env=env, prefix=hide)
    check(status == 1 and [r[8:] for r in rows] == [["out/mp3.mp3"],
                                                  ["no sound written", "the stream sound gave no sound: " + reason]],
          "without libavcodec MP3 is copied and the rest named: %s (%s, %r)" % ([r[8:] for r in rows], status, err))
    status, objects = run_json(conv, "--soundtrack", "-o", "track", "in/mp3.swf", "in/pcm.swf", env=env, prefix=hide)
    tracks = [obj["soundtrack"] for obj in objects]
    check(status == 1 and [t["file"] for t in tracks] == [None, None] and
          all(any(reason in what for what in t["left_out"]) for t in tracks) and
          not os.path.exists(os.path.join(conv.cwd, "track")) or os.listdir(os.path.join(conv.cwd, "track")) == [],
          "without libavcodec no silent soundtrack: %s (%s)" % (tracks, status))


def check_silent(conv, corpus):
    """A sound that gives nothing gets no file, and a file standing at its
    name stays: the line and --json name the sound and say why, and the
    movie counts by what it did yield. Each file is listed once."""
    o, j, e = ("out" + conv.sep, "json" + conv.sep, "each" + conv.sep)
    bare = sw.tag(sw.DEFINE_SOUND, struct.pack("<HBI", 3, 0x2E, 1152))
    for name, tags in [("bare.swf", [bare]),
                       ("half.swf", [stream_head(PCM_11K_16_MONO, 1), sw.tag(sw.SOUND_STREAM_BLOCK, b"\x01")]),
                       ("cut.swf", [sw.tag(sw.DEFINE_SOUND, struct.pack("<HB", 4, 0x2E))]),
                       ("mixed.swf", stream_tags(BLOCKS[:1]) + [bare])]:
        write(os.path.join(conv.cwd, "in", name), sw.movie(tags + [sw.tag(sw.SHOW_FRAME)]))
    write(os.path.join(conv.cwd, "out", "bare.mp3"), b"earlier")
    said = {"bare": "event sound 3 gave no sound: it holds no sound data",
            "half": "the stream sound gave no sound: its data decodes to no sound",
            "cut": "an event sound gave no sound: its tag ends within its head, before its id"}
    movies = ["in/bare.swf", "in/half.swf", "in/cut.swf", "in/mixed.swf"]
    want = [["no sound written", said["bare"]], ["no sound written", said["half"]], ["no sound written", said["cut"]],
            [o + "mixed.mp3", said["bare"]]]
    status, rows, err = conv.run("-o", "out", *movies)
    check(status == 1 and [r[8:] for r in rows] == want, "sounds that give nothing, named: %s (%s, %r)"
          % ([r[8:] for r in rows], status, err))
    check(sorted(os.listdir(os.path.join(conv.cwd, "out"))) == ["bare.mp3", "mixed.mp3"] and
          read(os.path.join(conv.cwd, "out", "bare.mp3")) == b"earlier", "no empty file, the earlier one kept: %s"
          % os.listdir(os.path.join(conv.cwd, "out")))
    # WAV and FLAC take decoded sound: a PCM stream gives a file, the bare
    # sound none.
    pcm = [stream_head(PCM_11K_16_MONO, 4), sw.tag(sw.SOUND_STREAM_BLOCK, bytes(range(8))), sw.tag(sw.SHOW_FRAME)]
    write(os.path.join(conv.cwd, "in", "pcm.swf"), sw.movie(pcm + [bare, sw.tag(sw.SHOW_FRAME)]))
    for fmt in ("wav", "flac"):
        status, rows, err = conv.run("--format", fmt, "-o", fmt, "in/bare.swf", "in/half.swf", "in/cut.swf",
                                     "in/pcm.swf")
        check(status == 1 and sorted(os.listdir(os.path.join(conv.cwd, fmt))) == ["pcm." + fmt],
              "--format %s: a file only for sound: %s (%s, %r)" % (fmt, os.listdir(os.path.join(conv.cwd, fmt)),
                                                                 status, err))

    # --json --each: no file for them either, and the facts match the names.
    status, objects = run_json(conv, "--each", "-o", "json", *movies)
    check(status == 1 and [obj["outcome"] for obj in objects] == [[f.replace(o, j) for f in w] for w in want],
          "--json outcome as the line (exit %s): %s" % (status, [obj["outcome"] for obj in objects]))
    sounds = [(s["kind"], s["id"], s["format"], s["file"], s["reason"]) for obj in objects for s in obj["sounds"]]
    check(sounds == [("event", 3, "mp3", None, "it holds no sound data"),
                     ("stream", None, "pcm_le", None, "its data decodes to no sound"),
                     ("event", None, "unknown", None, "its tag ends within its head, before its id"),
                     ("stream", None, "mp3", j + "mixed.mp3", None), ("event", 3, "mp3", None, "it holds no sound data")],
          "--json lists each sound with its file or why it has none: %s" % sounds)
    check(sorted(os.listdir(os.path.join(conv.cwd, "json"))) == ["mixed.mp3"], "--each writes no empty file: %s"
          % os.listdir(os.path.join(conv.cwd, "json")))

    # --each over a stream movie lists its file once; movies that yielded
    # sound exit 0 though one of their sounds gave nothing.
    movies, want = ["in/mixed.swf"], [[e + "mixed.mp3", said["bare"]]]
    if corpus:
        shutil.copy(os.path.join(corpus, "ffmpeg_stream_mp3_22k_mono_video12fps.swf"), os.path.join(conv.cwd, "in"))
        movies.append("in/ffmpeg_stream_mp3_22k_mono_video12fps.swf")
        want.append([e + "ffmpeg_stream_mp3_22k_mono_video12fps.mp3"])
    status, rows, err = conv.run("--each", "-o", "each", *movies)
    check(status == 0 and [r[8:] for r in rows] == want, "--each: each file once (%s, %s, %r)"
          % (status, [r[8:] for r in rows], err))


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


def run_script(prefix, checks):
    """The main of a test script run as SCRIPT [--runner WINE-RUN] PROGRAM
    CHECK [CORPUS...]: checks maps each CHECK to a function of the converter,
    and "corpus" to one of the converter and the corpus found (none: skip)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("program")
    parser.add_argument("check", choices=sorted(checks))
    parser.add_argument("corpus", nargs="*")
    opts = parser.parse_args()
    program = os.path.abspath(opts.program)
    runner = os.path.abspath(opts.runner) if opts.runner else ""
    if runner and not (os.environ.get("WINEPREFIX") or os.environ.get("BRINDLEPOT_WINEPREFIX")):
        os.environ["BRINDLEPOT_WINEPREFIX"] = os.path.abspath("wineprefix")
    with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
        conv = Converter(program, runner, tmp)
        if opts.check == "corpus":
            corpus = find_corpus(opts.corpus)
            if corpus is None:
                print("no corpus found; skipped")
                return SKIP
            checks["corpus"](conv, corpus)
        else:
            checks[opts.check](conv)
    print("%d failed" % len(failures) if failures else "all passed")
    return 1 if failures else 0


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
        # The two malformed LZMA movies end at their end marker: readable too.
        readable = entry["signature"] in ("FWS", "CWS", "ZWS")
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
    if step == "convert":
        check_lzma_forms(conv, corpus, manifest)
    leftovers = sorted(set(os.listdir(conv.cwd)) - {"corpus", "out", "ref.mp3", "zws", "zws-out"})
    check(leftovers == [], "no temporary copy is left: %s" % leftovers)


def outputs(folder, movie):
    """{suffix: bytes} of the files converting movie wrote into folder."""
    stem = movie[:-4]
    found = {}
    for suffix in (".mp3", "_event.mp3"):
        data = read(os.path.join(folder, stem + suffix))
        if data is not None:
            found[suffix] = data
    return found


def lzma_sibling(name, entry, manifest):
    """The corpus movie that a derived ZWS movie was re-packed from."""
    source = entry["source_path"]
    if source.endswith(" (this folder)"):
        return source[:-len(" (this folder)")]
    return next((n for n, e in manifest.items() if n != name and e["signature"] != "ZWS" and
                 (e["source_repo"], e["source_path"]) == (entry["source_repo"], source)), None)


def check_lzma_forms(conv, corpus, manifest):
    """An LZMA movie gives the same files as the same movie plain or zlib-compressed:
    the corpus's own ZWS movies against the movies they were made from, and
    the ZWS form (written by Python's lzma) of every other movie with sound."""
    out = os.path.join(conv.cwd, "out")
    for name, entry in sorted(manifest.items()):
        if entry["signature"] != "ZWS" or not entry["origin"].startswith("derived"):
            continue
        sibling = lzma_sibling(name, entry, manifest)
        check(sibling in manifest, "%s: the movie it was made from is in the corpus" % name)
        if sibling in manifest:
            check(outputs(out, name) == outputs(out, sibling) and outputs(out, name),
                  "%s gives the same files as %s" % (name, sibling))
    packed = [n for n, e in sorted(manifest.items()) if e["signature"] != "ZWS" and
              int(e["top_stream_blocks"]) + int(e["top_define_sounds"]) > 0]
    for name in packed:
        write(os.path.join(conv.cwd, "zws", name), sw.compress_lzma(sw.plain_form(read(os.path.join(corpus, name)))))
    status, rows, err = conv.run("-o", "zws-out", "zws")
    check(status in (0, 1) and len(rows) == len(packed), "the ZWS forms convert (exit %s): %s" % (status, err[-300:]))
    for name in packed:
        check(outputs(os.path.join(conv.cwd, "zws-out"), name) == outputs(out, name),
              "%s stored ZWS gives the same files" % name)


def tree_files(top):
    """Every file under top by its path relative to it, with its bytes."""
    found = {}
    for folder, _, names in os.walk(top):
        for name in names:
            path = os.path.join(folder, name)
            found[os.path.relpath(path, top).replace(os.sep, "/")] = read(path)
    return found


def make_tree(top):
    """A tree of movies: the same names in different folders and in one
    folder in two cases, spaces, other scripts, a folder deeper than most,
    a folder without movies. Returns relative output path -> sound."""
    stream = sw.movie(stream_tags(BLOCKS), frames=6)
    other_blocks = [b[:4] + bytes(reversed(b[4:])) for b in BLOCKS]
    other = sw.movie(stream_tags(other_blocks), frames=6)
    other_bytes = b"".join(b[4:] for b in other_blocks)
    movies = {"x.swf": stream, "a/x.swf": other, "a/X.SWF": stream, "b c/x.swf": stream,
              "b c/d/e/f/g/h/deep movie.swf": other, "été/歌曲.swf": stream, "none/notes.txt": b"no movie"}
    for name, data in movies.items():
        write(os.path.join(top, name), data)
    return {"x.mp3": STREAM_BYTES, "a/X.mp3": STREAM_BYTES, "a/x_2.mp3": other_bytes, "b c/x.mp3": STREAM_BYTES,
            "b c/d/e/f/g/h/deep movie.mp3": other_bytes, "été/歌曲.mp3": STREAM_BYTES}


def check_trees(conv):
    """-r mirrors the tree: clashes judged per output folder, links to
    folders not followed, an unreadable folder reported while the rest
    converts; --files-from takes every byte of a name."""
    want = make_tree(os.path.join(conv.cwd, "games"))
    games = "games" if not conv.runner else windows_path("games")
    status, rows, err = conv.run("-r", "-o", "music", games + conv.sep)
    check(status == 0 and tree_files(os.path.join(conv.cwd, "music")) == want,
          "-r mirrors the tree (exit %s, %r): %s" % (status, err, sorted(tree_files(os.path.join(conv.cwd, "music")))))
    check([r[7] for r in rows] == [games + conv.sep + p.replace("/", conv.sep) for p in
          ["x.swf", "a/X.SWF", "a/x.swf", "b c/x.swf", "b c/d/e/f/g/h/deep movie.swf", "été/歌曲.swf"]],
          "a folder's movies, then its subfolders, in name order: %s" % [r[7] for r in rows])
    if conv.runner:
        return
    # A loop through a link, and a folder that the converter cannot read
    # (it runs as nobody, since root reads everything).
    os.symlink("..", os.path.join(conv.cwd, "games", "a", "loop"))
    locked = os.path.join(conv.cwd, "games", "locked")
    write(os.path.join(locked, "secret.swf"), sw.movie(stream_tags(BLOCKS), frames=6))
    os.chmod(locked, 0)
    prefix = []
    if os.geteuid() == 0:
        if not shutil.which("setpriv"):
            print("no setpriv: the unreadable folder is skipped")
            os.chmod(locked, 0o755)
            shutil.rmtree(locked)
        prefix = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
        for folder in (conv.cwd, os.path.dirname(conv.cwd)):
            os.chmod(folder, 0o777)
    status, rows, err = conv.run("-r", "-o", "music2", "games", prefix=prefix)
    os.chmod(locked, 0o755)
    check(status == 1 and err.count("\n") == 1 and "cannot read the folder games/locked: Permission denied" in err,
          "an unreadable folder is reported, exit 1: %s %r" % (status, err))
    check(tree_files(os.path.join(conv.cwd, "music2")) == want, "the rest converts and the link is not followed: %s"
          % sorted(tree_files(os.path.join(conv.cwd, "music2"))))

    # Names with a leading dash, spaces and a line feed, through find -print0.
    odd = os.path.join(conv.cwd, "odd")
    for name in ("-dash.swf", "two words.swf", "line\nfeed.swf"):
        write(os.path.join(odd, name), sw.movie(stream_tags(BLOCKS), frames=6))
    found = subprocess.run(["find", "odd", "-name", "*.swf", "-print0"], cwd=conv.cwd, capture_output=True).stdout
    proc = subprocess.run(conv.command("--files-from", "-", "-0", "-o", "flat"), cwd=conv.cwd, input=found + b"\0",
                          capture_output=True)
    check(proc.returncode == 0 and sorted(os.listdir(os.path.join(conv.cwd, "flat"))) ==
          ["-dash.mp3", "line\nfeed.mp3", "two words.mp3"], "find -print0 | --files-from - -0: %s %r"
          % (os.listdir(os.path.join(conv.cwd, "flat")), proc.stderr))
    write(os.path.join(conv.cwd, "list"), b"\nodd/two words.swf\n\nodd/-dash.swf\n")
    status, rows, err = conv.run("--info", "--files-from", "list")
    check(status == 0 and [r[7] for r in rows] == ["odd/two words.swf", "odd/-dash.swf"],
          "a list, one PATH a line, empty lines skipped: %s %r" % (rows, err))


def check_resume(conv):
    """A run killed with SIGKILL while it writes a large movie leaves no
    partial file under a final name; run again with --skip-existing it ends
    with the files of one clean run, and says what it skipped."""
    big, _ = big_sound_movie(100 * 1000 * 1000)
    write(os.path.join(conv.cwd, "in", "a.swf"), sw.movie(stream_tags(BLOCKS), frames=6))
    write(os.path.join(conv.cwd, "in", "b", "big.swf"), big)
    write(os.path.join(conv.cwd, "in", "c.swf"), sw.movie(event_tags() + stream_tags(BLOCKS), frames=6))
    status, _, _ = conv.run("-r", "-j", "1", "-o", "clean", "in")
    clean = tree_files(os.path.join(conv.cwd, "clean"))
    out = os.path.join(conv.cwd, "out")
    parts = lambda: [n for _, _, names in os.walk(out) for n in names if n.endswith(".part")]  # noqa: E731
    with open(os.path.join(conv.cwd, "run.log"), "wb") as log:
        proc = subprocess.Popen(conv.command("-r", "-j", "1", "-o", "out", "in"), cwd=conv.cwd, stdout=log,
                                stderr=log)
        seen = wait_for(lambda: os.path.isdir(os.path.join(out, "b")) and parts(), 120)
        proc.kill()
        proc.wait()
    killed = tree_files(out)
    check(seen and "b/big.mp3" not in killed and killed.get("a.mp3") == clean["a.mp3"],
          "a killed run leaves complete files only: %s" % sorted(killed))
    status, rows, err = conv.run("-r", "--skip-existing", "-o", "out", "in")
    check(status == 0 and tree_files(out) == clean, "killed, then --skip-existing: the files of one clean run: %s"
          % sorted(tree_files(out)))
    check([r[8:] for r in rows] == [["skipped", "out/a.mp3"], ["skipped", "out/c.mp3", "out/c_event.mp3"],
                                    ["out/b/big.mp3"]], "the lines say what was skipped: %s" % [r[8:] for r in rows])
    status, rows, err = conv.run("-r", "--skip-existing", "--json", "-o", "out", "in")
    lines = [json.loads("\t".join(r)) for r in rows] if rows else []
    check(status == 0 and [(j["skipped"], j["outcome"]) for j in lines] ==
          [(True, ["skipped", "out/a.mp3"]), (True, ["skipped", "out/c.mp3", "out/c_event.mp3"]),
           (True, ["skipped", "out/b/big.mp3"])], "--json says skipped: %s" % lines)


def docs_block(page, title):
    """The first shell block of the section with the title of a page of docs/."""
    text = open(os.path.join(HERE, "..", "..", "docs", page), encoding="utf-8").read()
    section = text.split("\n## " + title + "\n", 1)[1].split("\n## ", 1)[0]
    return section.split("```sh\n", 1)[1].split("```", 1)[0]


def check_many_machines(conv):
    """The recipe for many machines, as docs/ writes it, with this machine
    as the only host: the files of one plain run, and one manifest line a
    movie."""
    if not shutil.which("parallel"):
        print("no GNU parallel: the recipe for many machines skipped")
        return
    want = make_tree(os.path.join(conv.cwd, "games"))
    write(os.path.join(conv.cwd, "hosts"), b"2/:\n")
    env = dict(os.environ, PATH=os.path.dirname(conv.program) + os.pathsep + os.environ["PATH"])
    # A top folder without movies ends its share with status 1, as a
    # plain run would: the recipe goes on.
    proc = subprocess.run(["bash", "-c", docs_block("large-collections.md", "Many machines")], cwd=conv.cwd, env=env,
                          capture_output=True, timeout=conv.timeout)
    check(tree_files(os.path.join(conv.cwd, "music")) == want, "the recipe gives the files of one run: %s %r"
          % (sorted(tree_files(os.path.join(conv.cwd, "music"))), text(proc.stderr)))
    manifest = [json.loads(line) for line in read(os.path.join(conv.cwd, "manifest.jsonl")).decode().splitlines()]
    check([m["Path"] for m in manifest] == ["games/" + p for p in
          ["a/X.SWF", "a/x.swf", "b c/x.swf", "b c/d/e/f/g/h/deep movie.swf", "été/歌曲.swf", "x.swf"]],
          "one manifest line a movie: %s" % [m["Path"] for m in manifest])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="")
    parser.add_argument("program")
    parser.add_argument("check", choices=["behaviour", "honest", "jobs", "sounds", "archives", "ffmpeg", "corpus-info",
                                          "corpus-convert"])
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
        elif opts.check == "honest":
            check_names(fresh("names"))
            check_failures(fresh("failures"))
            check_scripts(fresh("scripts"))
            check_interrupts(fresh("interrupts"))
        elif opts.check == "sounds":
            check_sprites(fresh("sprites"))
            check_each(fresh("each"))
            check_json(fresh("json"), find_corpus(opts.corpus))
            check_silent(fresh("silent"), find_corpus(opts.corpus))
            if not opts.runner:
                check_no_decoder(fresh("no-decoder"))
        elif opts.check == "jobs":
            check_many_copies(fresh("many"))
            corpus = find_corpus(opts.corpus)
            if corpus is not None:
                check_jobs_corpus(fresh("jobs-corpus"), corpus)
        elif opts.check == "archives":
            check_trees(fresh("trees"))
            if not opts.runner:
                check_resume(fresh("resume"))
                check_many_machines(fresh("machines"))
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
