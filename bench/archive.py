#!/usr/bin/env python3
"""Whole archives (bench/archive-run calls it): --info -r over 100,000 small
movies in a tree four folders deep against --info over the same movies in
one folder, the peak memory of the tree's run, and a tree of movies whose
sound is encoded, converted with -j 2 against -j 1.

    archive.py CONVERTER WORKDIR MOVIES REPEATS
"""
import math
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "samples"))
import swf_writer as sw  # noqa: E402
from measure import median, peak_rss_mib  # noqa: E402

FANOUT = 10  # folders a level; four levels of them
TARGETS = {"tree speed": 0.90, "peak MiB": 32.0, "-j 2 speed-up": 1.7}


def tiny_movie(i):
    # Frames that differ, so that no two files are alike.
    return sw.movie([sw.tag(sw.SHOW_FRAME)] * (1 + i % 7) + [sw.tag(sw.END)], frames=1 + i % 7)


def make_small_movies(work, count):
    """The movies in a tree four folders deep, and the same files (hard
    links) in one folder."""
    tree, flat = os.path.join(work, "tree"), os.path.join(work, "flat")
    os.makedirs(flat)
    leaves = FANOUT ** 4
    per_leaf = math.ceil(count / leaves)
    for i in range(count):
        leaf, n = divmod(i, per_leaf)
        digits = "%04d" % leaf
        folder = os.path.join(tree, *digits)
        if n == 0:
            os.makedirs(folder)
        path = os.path.join(folder, "m%d.swf" % n)
        with open(path, "wb") as f:
            f.write(tiny_movie(i))
        os.link(path, os.path.join(flat, "m%s-%d.swf" % (digits, n)))
    return tree, flat


def pcm_movie(seconds, pitch):
    """A stream of 44.1 kHz 16-bit stereo PCM, encoded on conversion."""
    per_block = 4410
    fmt = (3 << 4) | (3 << 2) | (1 << 1) | 1
    tags = [sw.tag(sw.SOUND_STREAM_HEAD, bytes([fmt, fmt]) + struct.pack("<H", per_block))]
    for b in range(seconds * 10):
        samples = []
        for k in range(per_block):
            v = int(12000 * math.sin(2 * math.pi * pitch * (b * per_block + k) / 44100))
            samples.append(struct.pack("<hh", v, -v))
        tags += [sw.tag(sw.SOUND_STREAM_BLOCK, b"".join(samples), long_form=True), sw.tag(sw.SHOW_FRAME)]
    return sw.movie(tags + [sw.tag(sw.END)], rate=10, frames=seconds * 10)


def make_sound_tree(work, movies):
    top = os.path.join(work, "sound")
    data = [pcm_movie(3, 220 + 110 * k) for k in range(4)]
    for i in range(movies):
        path = os.path.join(top, "g%d" % (i % 4), "s%d" % (i % 3), "movie%02d.swf" % i)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data[i % 4])
    return top


def main():
    converter, work, count, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    print("making %d movies ..." % count, flush=True)
    tree, flat = make_small_movies(work, count)
    tree_time = median([converter, "--info", "-r", tree], work, repeats)[0]
    flat_time = median([converter, "--info", flat], work, repeats)[0]
    peak = peak_rss_mib([converter, "--info", "-r", tree], work)
    speed = flat_time / tree_time
    print("--info over %d movies: one folder %.3f s, -r over a tree 4 folders deep %.3f s: %.0f%% of the speed "
          "(target at least %.0f%%)" % (count, flat_time, tree_time, 100 * speed, 100 * TARGETS["tree speed"]))
    print("peak resident memory of --info -r: %.1f MiB (target at most %.0f MiB)" % (peak, TARGETS["peak MiB"]))
    shutil.rmtree(tree)
    shutil.rmtree(flat)

    sound = make_sound_tree(work, 48)
    out = os.path.join(work, "out")
    times = {}
    for j in (1, 2):
        command = [converter, "-r", "-j", str(j), "-o", out, sound]
        times[j] = median(command, work, repeats)[0]
        shutil.rmtree(out, ignore_errors=True)
    print("48 movies of 3 s of 44.1 kHz stereo PCM encoded, -r: -j 1 %.3f s, -j 2 %.3f s: %.2fx faster "
          "(target at least %.1fx)" % (times[1], times[2], times[1] / times[2], TARGETS["-j 2 speed-up"]))


if __name__ == "__main__":
    main()
