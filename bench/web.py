#!/usr/bin/env python3
"""The page's benchmark (bench/web-run calls it): bench/sound-run's long movie
of 44.1 kHz stereo ADPCM converted to MP3 by the page in headless Chromium
against the native swf2mp3 on the same movie, the page's files checked to be
swf2mp3's byte for byte; and what the page costs to load.

    web.py SITE CONVERTER WORKDIR MINUTES REPEATS

The page's time runs from the click on Convert to its "Done": the movie read
through the worker's file system, converted, and its file handed to the page.
Its memory is the browser's: the peak resident memory of all its processes
while a fresh browser converts the long movie once, less their peak while
one converts a movie of a few KB, against the long movie's size.
"""
import gzip
import os
import statistics
import subprocess
import sys
import threading
import time
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "samples"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "cli"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import swf_writer as sw  # noqa: E402
from measure import median  # noqa: E402
from page_test import SAMPLES, ZIP_NAME, npm_install, run_page  # noqa: E402
from static_server import StaticServer  # noqa: E402
from sound import SOURCE, stream_movie  # noqa: E402
from sound_test import FFMPEG, format_byte  # noqa: E402

# The files a first visit loads, in the order the page asks for them.
LOADED = ["index.html", "page.css", "page.js", "zip.js", "worker.js", "engine.js", "engine.wasm"]


def long_movie(work, minutes):
    flv = os.path.join(work, "long.flv")
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", SOURCE % (44100, 60 * minutes), "-ac", "2", "-c:a", "adpcm_swf",
                             flv], check=True)
    with open(flv, "rb") as f:
        packets = sw.flv_audio_packets(f.read())
    movie = os.path.join(work, "long.swf")
    with open(movie, "wb") as f:
        f.write(stream_movie(packets, format_byte(1, 44100, 1, 2)))
    return movie


def tree_rss(pid):
    """The resident memory of a process and all its descendants, in bytes."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    total, todo = 0, [pid]
    while todo:
        pid = todo.pop()
        todo += children.get(pid, [])
        try:
            with open("/proc/%d/status" % pid) as f:
                total += next((int(line.split()[1]) * 1024 for line in f if line.startswith("VmRSS:")), 0)
        except OSError:
            pass
    return total


class PeakMemory:
    """Follows a process tree's resident memory until its root ends, a look
    every SAMPLE_SECONDS (short next to a conversion, long enough to leave
    the browser the machine): the peak is in .peak."""
    SAMPLE_SECONDS = 0.1

    def __init__(self):
        self.peak, self._thread = 0, None

    def __call__(self, proc):
        def follow():
            while proc.poll() is None:
                self.peak = max(self.peak, tree_rss(proc.pid))
                time.sleep(self.SAMPLE_SECONDS)
        self._thread = threading.Thread(target=follow, daemon=True)
        self._thread.start()


def convert_in_page(site, tools, work, movie, sets):
    """The page's result converting movie with each set, and the peak
    resident memory of the browser meanwhile."""
    peak = PeakMemory()
    with StaticServer(site) as server:
        result = run_page(tools, work, {"url": server.url, "screenshot": None, "movies": [movie], "sets": sets},
                          watch=peak)
    if result["problems"]:
        sys.exit("the page had problems: %s" % result["problems"])
    return result, peak.peak


def load_size(site):
    print("what a first visit loads (gzip -6 as a server would send it):")
    total = total_gz = 0
    for name in LOADED:
        data = open(os.path.join(site, name), "rb").read()
        packed = len(gzip.compress(data, 6))
        total, total_gz = total + len(data), total_gz + packed
        print("  %-12s %9.1f KB %9.1f KB gzipped" % (name, len(data) / 1024, packed / 1024))
    print("  %-12s %9.1f KB %9.1f KB gzipped" % ("in all", total / 1024, total_gz / 1024))


def main():
    site, converter, work, minutes, repeats = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
    movie = long_movie(work, minutes)
    out = os.path.join(work, "out")
    t_native, cpu_native = median([converter, "-o", out, movie], work, repeats, [os.path.join(out, "long.mp3")])

    tools = os.path.join(work, "tools")
    os.makedirs(tools)
    npm_install(tools)
    downloads = os.path.join(work, "downloads")
    os.makedirs(downloads)
    choices = {"sprites": False, "each": False, "soundtrack": False, "cues": False, "format": "mp3"}
    # A first conversion warms the page as the native run's first warms the
    # file cache; the last one's file is checked.
    sets = [{"choices": choices, "downloads": None, "links": False} for _ in range(repeats)]
    sets.append({"choices": choices, "downloads": downloads, "links": False})
    result, _ = convert_in_page(site, tools, work, movie, sets)
    _, peak = convert_in_page(site, tools, work, movie, sets[:1])
    _, peak_small = convert_in_page(site, tools, work, os.path.join(SAMPLES, "tone-stream.swf"), sets[:1])
    t_web = statistics.median(s["seconds"] for s in result["sets"][1:])
    with zipfile.ZipFile(os.path.join(downloads, ZIP_NAME)) as archive:
        same = archive.read("long.mp3") == open(os.path.join(out, "long.mp3"), "rb").read()

    print("%d min of 44.1 kHz stereo ADPCM (%.1f MB movie) to MP3, median of %d runs"
          % (minutes, os.path.getsize(movie) / 1e6, repeats))
    print("%-40s %8.2fs  CPU %7.2fs" % ("swf2mp3 (native)", t_native, cpu_native))
    print("%-40s %8.2fs" % ("the page in headless Chromium", t_web))
    print("page / native: %.2fx wall (target <= 2x); the page's MP3 is swf2mp3's byte for byte: %s"
          % (t_web / t_native, "yes" if same else "NO"))
    size = os.path.getsize(movie)
    print("the browser's memory converting it once: %.1f MB at its peak, %.1f MB more than for a movie of a few KB: "
          "%.2fx the movie (target <= 4x)" % (peak / 1e6, (peak - peak_small) / 1e6, (peak - peak_small) / size))
    load_size(site)
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
