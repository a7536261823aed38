#!/usr/bin/env python3
"""The benchmark proper (bench/run calls it): makes the movies, times each
command a few times and prints the medians and ratios of this one run.

    measure.py CONVERTER WORKDIR MEGABYTES REPEATS
"""
import lzma
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "samples"))
import swf_writer as sw  # noqa: E402

FFMPEG = ["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"]
# Ten minutes of sound, ~9.6 MB of MP3: longer than an LZMA dictionary of
# 8 MiB, so that the LZMA movie does not shrink to one copy of its sound, as
# no real movie does.
SEED_SECONDS = 600


def make_movies(work, megabytes):
    """A long stream-MP3 movie as ffmpeg writes it (one MP3 frame per
    SoundStreamBlock, a ShowFrame after each), plain, zlib- and
    LZMA-compressed, and 1000 movies of ~50 KB, half of them compressed."""
    seed = os.path.join(work, "seed.swf")
    subprocess.run(FFMPEG + ["-f", "lavfi", "-i", "sine=frequency=440:duration=%d" % SEED_SECONDS, "-f", "lavfi",
                             "-i", "sine=frequency=660:duration=%d" % SEED_SECONDS, "-filter_complex", "amerge",
                             "-c:a", "libmp3lame",
                             "-b:a", "128k", "-ar", "44100", seed], check=True)
    data = open(seed, "rb").read()
    start = sw.header_length(data)
    tags = []
    offset = start
    for code, body in sw.walk(data):
        size = len(body) + (2 if len(body) < 63 else 6)
        tags.append((code, data[offset:offset + size]))
        offset += size
    first = next(i for i, (code, _) in enumerate(tags) if code == sw.SOUND_STREAM_BLOCK)
    head = data[8:start] + b"".join(t for _, t in tags[:first])
    frames = [t for code, t in tags[first:] if code in (sw.SOUND_STREAM_BLOCK, sw.SHOW_FRAME)]
    pairs = [frames[i] + frames[i + 1] for i in range(0, len(frames) - 1, 2)]
    blocks = sum(1 for code, _ in tags if code == sw.SOUND_STREAM_BLOCK)

    def build(target):
        body = [head]
        size = len(head)
        count = 0
        while size < target:
            pair = pairs[count % len(pairs)]
            body.append(pair)
            size += len(pair)
            count += 1
        body.append(sw.tag(sw.END))
        body = b"".join(body)
        return data[:4] + (8 + len(body)).to_bytes(4, "little") + body, count

    big, count = build(megabytes * 1000000)
    paths = {"plain": os.path.join(work, "big.swf"), "compressed": os.path.join(work, "big-cws.swf")}
    open(paths["plain"], "wb").write(big)
    open(paths["compressed"], "wb").write(sw.compress_level(big, 6))
    # The 8 MiB dictionary of xz's default preset, which Flash's own
    # LZMA movies use too; the fastest match finder keeps the making short.
    paths["lzma"] = os.path.join(work, "big-zws.swf")
    open(paths["lzma"], "wb").write(sw.compress_lzma(big, [{"id": lzma.FILTER_LZMA1, "preset": 1,
                                                              "dict_size": 8 << 20}]))
    small, _ = build(50000)
    folder = os.path.join(work, "small")
    os.makedirs(folder)
    for i in range(1000):
        form = sw.compress(small) if i % 2 else small
        open(os.path.join(folder, "m%04d.swf" % i), "wb").write(form)
    return paths, count, blocks, len(small)


def run(command, cwd, outputs=()):
    """Wall seconds and the child's own CPU seconds (user + system). The
    outputs are removed first: every run writes new files, as a conversion
    usually does (rewriting a file that was just written makes the file
    system flush it on close)."""
    for path in outputs:
        if os.path.exists(path):
            os.remove(path)
    start = time.perf_counter()
    proc = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode not in (0,):
        raise SystemExit("%s failed (%d): %s" % (command, proc.returncode, err))
    return wall, usage.ru_utime + usage.ru_stime


def median(command, cwd, repeats, outputs=()):
    run(command, cwd, outputs)  # warm the page cache
    walls, cpus = zip(*(run(command, cwd, outputs) for _ in range(repeats)))
    return statistics.median(walls), statistics.median(cpus)


OWN_TIME_RUNS = 200


def own_time(command, cwd, outputs):
    """Mean CPU seconds of many runs: the kernel charges CPU time by the tick,
    too coarsely for one short process."""
    run(command, cwd, outputs)
    return sum(run(command, cwd, outputs)[1] for _ in range(OWN_TIME_RUNS)) / OWN_TIME_RUNS


def peak_rss_mib(command, cwd):
    proc = subprocess.run(["/usr/bin/time", "-v"] + command, cwd=cwd, capture_output=True, text=True)
    kib = re.search(r"Maximum resident set size \(kbytes\): (\d+)", proc.stderr)
    return int(kib.group(1)) / 1024 if kib else float("nan")


def main():
    converter, work, megabytes, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    floor, inflate, unlzma = (os.path.join(work, name) for name in ("floor", "inflate", "unlzma"))
    print("making the movies ...", flush=True)
    paths, count, seed_blocks, small_size = make_movies(work, megabytes)
    out = os.path.join(work, "out")
    ours = {form: [converter, "-o", out, path] for form, path in paths.items()}
    result = {form: os.path.join(out, os.path.basename(path)[:-4] + ".mp3") for form, path in paths.items()}
    ff_out = os.path.join(work, "ff.mp3")
    # ffmpeg reads no LZMA movie.
    ffmpeg = {form: FFMPEG + ["-i", path, "-map", "0:a", "-c", "copy", "-f", "mp3", ff_out]
              for form, path in paths.items() if form != "lzma"}

    t, cpu = {}, {}
    for form in paths:
        t["ours", form], cpu["ours", form] = median(ours[form], work, repeats, [result[form]])
        if form in ffmpeg:
            t["ffmpeg", form], cpu["ffmpeg", form] = median(ffmpeg[form], work, repeats, [ff_out])
    written = os.path.getsize(result["plain"])
    floor_out = os.path.join(work, "floor.out")
    t["floor"], cpu["floor"] = median([floor, paths["plain"], floor_out, str(written)], work, repeats, [floor_out])
    t["zlib"], cpu["zlib"] = median([inflate, paths["compressed"]], work, repeats)
    t["liblzma"], cpu["liblzma"] = median([unlzma, paths["lzma"]], work, repeats)
    rss = {form: peak_rss_mib(ours[form], work) for form in paths}
    rss["ffmpeg"] = peak_rss_mib(ffmpeg["plain"], work)
    same = all(open(result["plain"], "rb").read() == open(result[form], "rb").read() for form in paths)
    info_wall, _ = median([converter, "--info", os.path.join(work, "small")], work, repeats)
    one_cpu = {form: own_time([converter, "-o", out, os.path.join(work, "small", name)], work,
                              [os.path.join(out, name[:-4] + ".mp3")])
               for form, name in (("plain", "m0000.swf"), ("compressed", "m0001.swf"))}
    true_cpu = own_time(["/bin/true"], work, [])
    # Many movies at once, and the options that walk clips and name sounds.
    small_dir = os.path.join(work, "small")
    small_out = [os.path.join(out, "m%04d.mp3" % i) for i in range(1000)]
    jobs = {j: median([converter, "-j", str(j), "-o", out, small_dir], work, repeats, small_out)[0] for j in (1, 2)}
    extras = median([converter, "--sprites", "--each", "-o", out, paths["plain"]], work, repeats,
                    [result["plain"]])[0]

    mb = 1000000
    print("movie: %.1f MB plain, %.1f MB zlib, %.1f MB LZMA, %d SoundStreamBlocks of one MP3 frame each "
          "(ffmpeg wrote %d for the %d s seed); %.1f MB written; median of %d runs"
          % (os.path.getsize(paths["plain"]) / mb, os.path.getsize(paths["compressed"]) / mb,
             os.path.getsize(paths["lzma"]) / mb, count, seed_blocks, SEED_SECONDS,
             written / mb, repeats))
    print("%-34s %8s %8s %7s  %-20s %s" % ("wall time", "ours", "other", "ratio", "target", "CPU time ratio"))
    rows = [
        ("plain vs floor (read+write)", ("ours", "plain"), "floor", "<= 1.30x"),
        ("compressed vs zlib inflate alone", ("ours", "compressed"), "zlib", "<= 1.25x"),
        ("LZMA vs liblzma decoding alone", ("ours", "lzma"), "liblzma", "<= 1.25x"),
        ("plain vs ffmpeg copy", ("ours", "plain"), ("ffmpeg", "plain"), "<= 0.33x"),
        ("compressed vs ffmpeg copy", ("ours", "compressed"), ("ffmpeg", "compressed"), "< 1x"),
    ]
    for name, a, b, target in rows:
        print("%-34s %7.3fs %7.3fs %6.2fx  %-20s %.2fx" % (name, t[a], t[b], t[a] / t[b], target,
                                                           cpu[a] / max(cpu[b], 1e-9)))
    print("ffmpeg / ours: plain %.2fx, compressed %.2fx"
          % (t["ffmpeg", "plain"] / t["ours", "plain"], t["ffmpeg", "compressed"] / t["ours", "compressed"]))
    print("floor: %.3f s, %.0f MB/s" % (t["floor"], os.path.getsize(paths["plain"]) / mb / t["floor"]))
    print("peak RSS: ours plain %.2f MiB, compressed %.2f MiB, LZMA %.2f MiB (target <= 16 MiB); ffmpeg %.1f MiB"
          % (rss["plain"], rss["compressed"], rss["lzma"], rss["ffmpeg"]))
    print("--info over 1000 movies of %d KB (half compressed): %.3f s, %.2f ms a movie"
          % (small_size // 1000, info_wall, info_wall))
    print("one %d KB movie converted: %.2f ms plain, %.2f ms compressed of the process's own time, mean of %d "
          "(target < 5 ms; /bin/true takes %.2f ms)" % (small_size // 1000, one_cpu["plain"] * 1000,
                                                        one_cpu["compressed"] * 1000, OWN_TIME_RUNS,
                                                        true_cpu * 1000))
    print("compressed results equal the plain result: %s" % ("yes" if same else "NO"))
    print("1000 movies of %d KB converted (half compressed): -j 1 %.3f s, -j 2 %.3f s: %.2fx faster "
          "(target >= 1.7x on %d cores)" % (small_size // 1000, jobs[1], jobs[2], jobs[1] / jobs[2], os.cpu_count()))
    print("--sprites --each on the plain movie: %.3f s against %.3f s: %.2fx (target <= 1.1x)"
          % (extras, t["ours", "plain"], extras / t["ours", "plain"]))


if __name__ == "__main__":
    main()
