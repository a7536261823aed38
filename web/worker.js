// The page's worker: runs the engine (engine.js, engine.wasm) so that the
// page never waits on a conversion. One batch at a time:
//   page -> worker  {type: "convert", choices, movies: [{file, path}], from}
//   worker -> page  {type: "ready"} once the engine has loaded, then for each
//                   movie {type: "start", index}, {type: "percent", index,
//                   percent}, {type: "movie", index, line, complaint, files:
//                   [{name, data}]}, and at the end {type: "done"};
//                   {type: "failed", reason} when the engine cannot load or
//                   stops inside a movie
// Movies before `from` were converted by an engine that failed: their names
// are taken again, so the batch names the rest as it would have.
//
// Each movie is read where it lies, through the worker's file system
// (WORKERFS reads the File a slice at a time and never copies it whole),
// from its path under the engine's current folder, /batch, where the engine
// writes its files as swf2mp3 writes into the current folder. A file taken
// back to the page is left there empty, so that later movies of the batch see
// the names in place as they would be on a disk.
/* global BrindlepotEngine */
importScripts("engine.js");

const batchFolder = "/batch";
const movieFolder = "/movie";
let engine = null;
let current = -1;

const loading = BrindlepotEngine({
  onPercent: (percent) => postMessage({ type: "percent", index: current, percent }),
  print: () => {},
  printErr: () => {},
}).then(
  (module) => {
    engine = module;
    postMessage({ type: "ready" });
  },
  (error) => postMessage({ type: "failed", reason: String(error) }),
);

function makeFolders(FS, path) {
  const parts = path.split("/");
  let folder = batchFolder;
  for (const part of parts.slice(0, -1)) {
    folder += "/" + part;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder);
  }
}

function filesIn(FS, folder) {
  return FS.readdir(folder).filter((name) => {
    if (name === "." || name === "..") return false;
    return FS.isFile(FS.lstat(folder + "/" + name).mode);
  });
}

function startBatch(FS, choices) {
  FS.chdir("/");
  for (const folder of [batchFolder, movieFolder]) {
    if (FS.analyzePath(folder).exists) removeTree(FS, folder);
    FS.mkdir(folder);
  }
  FS.chdir(batchFolder);
  const ok = engine.ccall("BatchBegin", "boolean", ["boolean", "boolean", "boolean", "boolean", "string"],
    [choices.sprites, choices.each, choices.soundtrack, choices.cues, choices.format]);
  if (!ok) throw new Error("choices refused: " + JSON.stringify(choices));
}

function removeTree(FS, folder) {
  for (const name of FS.readdir(folder)) {
    if (name === "." || name === "..") continue;
    const path = folder + "/" + name;
    if (FS.isDir(FS.lstat(path).mode)) removeTree(FS, path);
    else FS.unlink(path);
  }
  FS.rmdir(folder);
}

function convertOne(FS, movie, index) {
  const name = movie.path.slice(movie.path.lastIndexOf("/") + 1);
  const place = batchFolder + "/" + movie.path;
  makeFolders(FS, movie.path);
  // A name an earlier movie's file took is taken back for this movie.
  if (FS.analyzePath(place).exists) FS.unlink(place);
  FS.mount(FS.filesystems.WORKERFS, { blobs: [{ name: "movie", data: movie.file }] }, movieFolder);
  FS.symlink(movieFolder + "/movie", place);
  const before = new Set(filesIn(FS, batchFolder));
  let answer;
  try {
    answer = engine.ccall("BatchConvert", "string", ["string", "string"], [movie.path, name]);
  } finally {
    FS.unlink(place);
    FS.unmount(movieFolder);
  }
  const files = [];
  for (const file of filesIn(FS, batchFolder)) {
    // New, or written again over a name an earlier movie left empty.
    if (before.has(file) && FS.stat(file).size === 0) continue;
    const data = FS.readFile(file);
    FS.truncate(file, 0);
    files.push({ name: file, data: data.buffer });
  }
  const cut = answer.indexOf("\n");
  postMessage({ type: "movie", index, line: answer.slice(0, cut), complaint: answer.slice(cut + 1), files },
    files.map((f) => f.data));
}

onmessage = async (event) => {
  const message = event.data;
  if (message.type !== "convert") return;
  await loading;
  if (engine === null) return;
  try {
    const FS = engine.FS;
    startBatch(FS, message.choices);
    message.movies.forEach((movie, index) => {
      if (index < message.from) {
        const name = movie.path.slice(movie.path.lastIndexOf("/") + 1);
        engine.ccall("BatchPass", null, ["string", "string"], [movie.path, name]);
        return;
      }
      current = index;
      postMessage({ type: "start", index });
      convertOne(FS, movie, index);
    });
    postMessage({ type: "done" });
  } catch (error) {
    // The engine is not to be trusted after a fault: the page starts another.
    postMessage({ type: "failed", reason: String(error && error.message ? error.message : error) });
  }
};
