#!/usr/bin/env python3
"""The page in a real browser, against the console converter.

    page_test.py SITE SWF2MP3 OUTPUT [CORPUS...]

Serves SITE (build/web) on a free loopback port and drives Debian's chromium
headless through drive.mjs (puppeteer-core, installed by npm from
package-lock.json into OUTPUT, never a browser of its own): chooses the
corpus's movies and ours through the file input, with a movie that is no
movie, damaged ones, movies without sound and two names that clash in
their midst, converts them with several sets of choices, and checks, for
each set:
  - each movie's line is the line `swf2mp3 -j 1` prints for it, given the
    same movies by the same names in one folder; a movie deleted once
    chosen is said to be one that cannot be converted, and the batch goes
    on in a new engine;
  - the ZIP of "Download all" holds exactly the files swf2mp3 writes, byte
    for byte; each file's link names it and, for one set, the first few
    download it; each sound has a player;
  - the page asked its server for its own files only, sent nothing, and its
    Content-Security-Policy refused nothing.
Then, its server gone, it opens the page again at the same address and,
from what the browser kept, converts a folder chosen through its button
and a folder and a file dropped on the page.
Leaves OUTPUT/page.png, the page after its first conversion.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "cli"))
from static_server import StaticServer  # noqa: E402
import swf2mp3_test  # noqa: E402
from swf2mp3_test import check  # noqa: E402

SAMPLES = os.path.join(HERE, "..", "..", "samples")
CHROMIUM = "/usr/bin/chromium"
ZIP_NAME = "brindlepot-sound.zip"
# The page's own files: all it may ask for.
PAGE_FILES = {"/", "/index.html", "/page.css", "/page.js", "/zip.js", "/worker.js", "/engine.js", "/engine.wasm",
              "/offline.js", "/LICENSE.txt", "/THIRD-PARTY-NOTICES.txt"}

# Choices as the page's boxes and as swf2mp3's options.
SETS = [
    ({"sprites": False, "each": False, "soundtrack": False, "cues": False, "format": "mp3"}, []),
    ({"sprites": True, "each": True, "soundtrack": False, "cues": False, "format": "wav"},
     ["--sprites", "--each", "--format", "wav"]),
    ({"sprites": False, "each": False, "soundtrack": True, "cues": True, "format": "flac"},
     ["--soundtrack", "--cues", "--format", "flac"]),
    ({"sprites": True, "each": False, "soundtrack": True, "cues": False, "format": "mp3"},
     ["--soundtrack", "--sprites"]),
]
# The set whose files are also downloaded one by one through their links.
LINKS_SET = 1
# A movie deleted after it is chosen: the engine fails reading it, and the
# page goes on with the rest of the batch in a new engine. swf2mp3 is not
# given it.
GONE = "gone.swf"


def npm_install(output):
    """puppeteer-core as package-lock.json pins it, in OUTPUT/node_modules;
    again only when the lock changes. Its install scripts are not run: it
    never downloads a browser."""
    lock = os.path.join(HERE, "package-lock.json")
    placed = os.path.join(output, "package-lock.json")
    modules = os.path.join(output, "node_modules", "puppeteer-core")
    if os.path.isdir(modules) and os.path.exists(placed) and open(placed, "rb").read() == open(lock, "rb").read():
        return
    for name in ("package.json", "package-lock.json"):
        shutil.copy(os.path.join(HERE, name), output)
    subprocess.run(["npm", "ci", "--ignore-scripts", "--no-audit", "--no-fund", "--loglevel=error"], cwd=output,
                   check=True)


def driver(output):
    """drive.mjs, beside the node_modules it imports from (a module finds
    its packages from where it lies)."""
    placed = os.path.join(output, "drive.mjs")
    shutil.copy(os.path.join(HERE, "drive.mjs"), placed)
    return placed


def run_page(output, work, job, watch=None):
    """Runs drive.mjs's job (its browser and profile filled in here) with the
    tools in output: its result. watch, if given, is called with the
    driver's process as it starts (the benchmark follows its memory)."""
    job = dict(job, chromium=CHROMIUM, profile=os.path.join(work, "profile"))
    job_path, result_path = os.path.join(work, "job.json"), os.path.join(work, "result.json")
    with open(job_path, "w") as f:
        json.dump(job, f)
    with subprocess.Popen(["node", driver(output), job_path, result_path]) as proc:
        if watch:
            watch(proc)
        if proc.wait():
            raise subprocess.CalledProcessError(proc.returncode, proc.args)
    with open(result_path) as f:
        return json.load(f)


def check_offline(output, work, url, swf2mp3):
    """The page again at the same address in the same browser profile, its
    server gone: it opens from what the browser kept, and converts a folder
    chosen through its button, then a folder and a file dropped on it
    together, as swf2mp3 converts their movies: each folder's movies in
    name order before its subfolders, a file of another kind in a folder
    left aside, a file dropped by itself taken whatever its name, and the
    names that clash made x, x_2 and x_3."""
    source = os.path.join(work, "offline")
    tree = {"games/x.swf": "tone-stream.swf", "games/B.swf": "chime-event.swf", "games/notes.txt": "tone-stream.swf",
            "games/sub/x.swf": "tone-and-chime.swf", "games/a/deep/y.swf": "voice-adpcm.swf",
            "dropped/z.swf": "tone-stream-cws.swf", "dropped/inner/x.swf": "chime-event.swf",
            "dropped/readme.txt": "tone-stream.swf", "loose.bin": "tone-stream-zws.swf"}
    for path, sample in tree.items():
        os.makedirs(os.path.dirname(os.path.join(source, path)), exist_ok=True)
        shutil.copy(os.path.join(SAMPLES, sample), os.path.join(source, path))
    walked = ["games/B.swf", "games/x.swf", "games/a/deep/y.swf", "games/sub/x.swf",
              "dropped/z.swf", "dropped/inner/x.swf", "loose.bin"]
    downloads = os.path.join(work, "downloads-offline")
    os.makedirs(downloads)
    choices, flags = SETS[0]
    result = run_page(output, work, {"url": url, "movies": [], "folder": os.path.join(source, "games"),
                                     "drop": [os.path.join(source, "dropped"), os.path.join(source, "loose.bin")],
                                     "listed": len(walked),
                                     "sets": [{"choices": choices, "downloads": downloads, "links": False}]})
    lines, files = native(swf2mp3, source, walked, flags, os.path.join(work, "native-offline"))
    check(result["problems"] == [] and result["fromServiceWorker"],
          "with no server the page opens from the browser's keeping: %s" % result["problems"])
    check(result["sets"] and result["sets"][0]["lines"] == lines,
          "with no server the page converts what was chosen and dropped as swf2mp3 converts it:\n  page:    %s\n  swf2mp3: %s"
          % (result["sets"] and result["sets"][0]["lines"], lines))
    zipped = os.path.join(downloads, ZIP_NAME)
    if os.path.exists(zipped):
        with zipfile.ZipFile(zipped) as archive:
            zipped = {info.filename: archive.read(info) for info in archive.infolist()}
    check(zipped == files, "with no server the page gives swf2mp3's files: %s against %s"
          % (sorted(zipped or []), sorted(files)))


def movies(corpora, folder):
    """The movies, copied into folder under the names the page is given
    them by: the corpora's and ours, in name order, a text file and a
    damaged movie among them, and a name that folds to another's."""
    names = []
    for corpus in corpora + [SAMPLES]:
        for name in sorted(os.listdir(corpus)):
            if name.lower().endswith(".swf") and name not in names:
                shutil.copy(os.path.join(corpus, name), os.path.join(folder, name))
                names.append(name)
    with open(os.path.join(folder, "notes.swf"), "w") as f:
        f.write("not a movie\n")
    with open(os.path.join(SAMPLES, "tone-stream-cws.swf"), "rb") as f:
        cut = f.read()
    with open(os.path.join(folder, "cut-short.swf"), "wb") as f:
        f.write(cut[:len(cut) // 2])
    shutil.copy(os.path.join(SAMPLES, "tone-stream.swf"), os.path.join(folder, "TONE-STREAM.SWF"))
    shutil.copy(os.path.join(SAMPLES, "chime-event.swf"), os.path.join(folder, "Glockenspiel – Übung.swf"))
    shutil.copy(os.path.join(SAMPLES, "tone-stream.swf"), os.path.join(folder, GONE))
    middle = len(names) // 2
    return names[:middle] + ["notes.swf", "cut-short.swf", "TONE-STREAM.SWF"] + names[middle:] + \
        [GONE, "Glockenspiel – Übung.swf"]


def native(swf2mp3, source, names, flags, work):
    """swf2mp3's lines and files for the movies (paths in source), converted
    into one folder."""
    os.makedirs(work)
    for name in names:
        os.makedirs(os.path.dirname(os.path.join(work, name)), exist_ok=True)
        shutil.copy(os.path.join(source, name), os.path.join(work, name))
    proc = subprocess.run([swf2mp3, "-j", "1"] + flags + names, cwd=work, capture_output=True)
    files = {}
    for name in sorted(os.listdir(work)):
        if name not in names and os.path.isfile(os.path.join(work, name)):
            with open(os.path.join(work, name), "rb") as f:
                files[name] = f.read()
    return proc.stdout.decode("utf-8").splitlines(), files


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    site, swf2mp3, output = (os.path.abspath(a) for a in argv[1:4])
    corpora = [c for c in argv[4:] if os.path.isdir(c)]
    os.makedirs(output, exist_ok=True)
    npm_install(output)
    with tempfile.TemporaryDirectory(prefix="brindlepot-page-test.") as work:
        source = os.path.join(work, "movies")
        os.makedirs(source)
        names = movies(corpora, source)
        sets = []
        for n, (choices, _) in enumerate(SETS):
            downloads = os.path.join(work, "downloads-%d" % n)
            os.makedirs(downloads)
            sets.append({"choices": choices, "downloads": downloads, "links": n == LINKS_SET})
        screenshot = os.path.join(output, "page.png")
        job = {"screenshot": screenshot, "movies": [os.path.join(source, name) for name in names], "sets": sets,
               "vanish": [os.path.join(source, GONE)]}
        gone = names.index(GONE)
        with StaticServer(site) as server:
            result = run_page(output, work, dict(job, url=server.url))
        asked = server.requests

        check(result["problems"] == [], "the page ran without errors or refusals: %s" % result["problems"])
        check(len(result["sets"]) == len(SETS), "every set converted")
        for n, ((choices, flags), got) in enumerate(zip(SETS, result["sets"])):
            what = "swf2mp3 %s" % " ".join(flags or ["(no options)"])
            lines, files = native(swf2mp3, source, [name for name in names if name != GONE], flags,
                                  os.path.join(work, "native-%d" % n))
            check(len(lines) == len(names) - 1, "%s: a line for each of the %d movies" % (what, len(names) - 1))
            # The movie that could not be read, and the batch after it, each
            # movie numbered one more than swf2mp3 without it numbers it.
            failed = got["lines"].pop(gone) if len(got["lines"]) > gone else ""
            check(failed.startswith("%d\t%s\t\t\t\t\t\t%s\tno sound written: Cannot convert %s: " %
                                    (gone + 1, GONE, GONE, GONE)), "%s: a movie that cannot be read is said so: %r"
                  % (what, failed))
            lines = lines[:gone] + ["%d\t%s" % (int(line.split("\t", 1)[0]) + 1, line.split("\t", 1)[1])
                                    for line in lines[gone:]]
            for ours, theirs in zip(got["lines"], lines):
                check(ours == theirs, "%s: the page's line is swf2mp3's:\n  page:    %r\n  swf2mp3: %r"
                      % (what, ours, theirs))
            check(len(got["lines"]) == len(lines), "%s: %d more lines, swf2mp3 %d" % (what, len(got["lines"]), len(lines)))
            shown = [f["name"] for f in got["files"]]
            check(sorted(shown) == sorted(files), "%s: the page shows swf2mp3's files: %s against %s"
                  % (what, sorted(set(shown) ^ set(files)), "their difference"))
            check(all(f["download"] == f["name"] and f["blob"] for f in got["files"]),
                  "%s: each file is a link to its own bytes, downloaded under its name" % what)
            check(all(f["player"] == (not f["name"].endswith(".txt")) for f in got["files"]),
                  "%s: each sound file, and no other, has a player" % what)
            downloads = sets[n]["downloads"]
            with zipfile.ZipFile(os.path.join(downloads, ZIP_NAME)) as archive:
                check(archive.testzip() is None, "%s: the ZIP's entries check against their CRCs" % what)
                zipped = {info.filename: archive.read(info) for info in archive.infolist()}
            differ = sorted(name for name in set(zipped) | set(files) if zipped.get(name) != files.get(name))
            check(not differ, "%s: the ZIP holds swf2mp3's %d files byte for byte; these differ: %s"
                  % (what, len(files), differ))
            if sets[n]["links"]:
                linked = {name: open(os.path.join(downloads, name), "rb").read()
                          for name in os.listdir(downloads) if name != ZIP_NAME}
                check(linked and all(files.get(name) == data for name, data in linked.items()),
                      "%s: a file's link downloads swf2mp3's file byte for byte, under its name: %s"
                      % (what, sorted(linked)))

        check(all(method == "GET" for method, _ in asked), "the page sent nothing: %s" % asked)
        check({path for _, path in asked} <= PAGE_FILES, "the page asked for its own files only: %s"
              % sorted({path for _, path in asked} - PAGE_FILES))
        check(os.path.getsize(screenshot) > 0, "a screenshot of the page: %s" % screenshot)
        check_offline(output, work, server.url, swf2mp3)
    failed = len(swf2mp3_test.failures)
    print("page test: %d sets of %d movies against swf2mp3: %s" % (len(SETS), len(names),
                                                                  "%d failed" % failed if failed else "all passed"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
