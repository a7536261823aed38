// The page: the movies chosen (the buttons, or dropped anywhere), the
// options, the conversion in a worker (worker.js), and the sound files with
// their players. Nothing is sent anywhere and nothing is stored: the files
// live as Blobs in this page until it is closed.
import { crc32, zipBlob } from "./zip.js";

const $ = (id) => document.getElementById(id);
const MOVIE_NAME = /\.swf$/i;
const SOUND_NAME = /\.(mp3|wav|flac)$/i;
const ZIP_NAME = "brindlepot-sound.zip";

let movies = []; // [{file, path}], in the order they convert
let worker = null;
let workerReady = false;
let batch = null; // the batch converting now, or the last one

// ---- Choosing movies -------------------------------------------------------

// Names in the order of their UTF-8 bytes, as swf2mp3 lists a folder.
function byBytes(a, b) {
  const x = [...a];
  const y = [...b];
  for (let i = 0; i < Math.min(x.length, y.length); i++) {
    if (x[i] !== y[i]) return x[i].codePointAt(0) - y[i].codePointAt(0);
  }
  return x.length - y.length;
}

// Paths in the order a walk of their folders takes them: in each folder its
// movies by name, then its subfolders by name.
function byWalk(a, b) {
  const x = a.split("/");
  const y = b.split("/");
  for (let i = 0; ; i++) {
    if (x[i] === y[i]) continue;
    const xFile = i === x.length - 1;
    const yFile = i === y.length - 1;
    if (xFile !== yFile) return xFile ? -1 : 1;
    return byBytes(x[i], y[i]);
  }
}

function addMovies(chosen) {
  const known = new Set(movies.map(keyOf));
  for (const movie of chosen) {
    if (known.has(keyOf(movie))) continue;
    known.add(keyOf(movie));
    movies.push(movie);
  }
  showMovies();
}

function keyOf(movie) {
  return [movie.path, movie.file.size, movie.file.lastModified].join("\n");
}

// Movies of a folder chosen through its button: its .swf files, walked.
function folderMovies(files) {
  return [...files]
    .filter((file) => MOVIE_NAME.test(file.name))
    .map((file) => ({ file, path: file.webkitRelativePath || file.name }))
    .sort((a, b) => byWalk(a.path, b.path));
}

function readEntries(reader) {
  return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
}

// A dropped file is taken whatever its name; a dropped folder stands for its
// .swf files and those of its subfolders.
async function walkEntry(entry, folder, out) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    out.push({ file, path: folder + file.name });
    return;
  }
  const reader = entry.createReader();
  const entries = [];
  for (let part = await readEntries(reader); part.length > 0; part = await readEntries(reader)) entries.push(...part);
  const inside = folder + entry.name + "/";
  const files = entries.filter((e) => e.isFile && MOVIE_NAME.test(e.name)).sort((a, b) => byBytes(a.name, b.name));
  const folders = entries.filter((e) => e.isDirectory).sort((a, b) => byBytes(a.name, b.name));
  for (const e of files) await walkEntry(e, inside, out);
  for (const e of folders) await walkEntry(e, inside, out);
}

async function droppedMovies(dataTransfer) {
  // Entries are taken at once: the drop's list is gone after the first await.
  const items = [...dataTransfer.items].filter((item) => item.kind === "file");
  const entries = items.map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null));
  const files = items.map((item) => item.getAsFile());
  const out = [];
  for (let i = 0; i < items.length; i++) {
    if (entries[i]) await walkEntry(entries[i], "", out);
    else if (files[i]) out.push({ file: files[i], path: files[i].name });
  }
  return out;
}

function showMovies() {
  const list = $("movie-list");
  list.replaceChildren(
    ...movies.map((movie) => {
      const item = document.createElement("li");
      item.textContent = `${movie.path} (${sizeText(movie.file.size)})`;
      return item;
    }),
  );
  $("movie-count").textContent =
    movies.length === 0 ? "No movies chosen yet." : `${movies.length} movie${movies.length === 1 ? "" : "s"} chosen.`;
  updateButtons();
}

function sizeText(bytes) {
  if (bytes < 1024) return `${bytes} bytes`;
  if (bytes < 1024 * 1024) return `${(bytes / 1024).toFixed(1)} KB`;
  return `${(bytes / 1024 / 1024).toFixed(1)} MB`;
}

// ---- Options ---------------------------------------------------------------

// The choices, as swf2mp3's --sprites, --each, --soundtrack, --cues, --format.
function choices() {
  return {
    sprites: $("sprites").checked,
    each: $("each").checked,
    soundtrack: $("soundtrack").checked,
    cues: $("soundtrack").checked && $("cues").checked,
    format: document.querySelector('input[name="format"]:checked').value,
  };
}

// ---- Converting ------------------------------------------------------------

function converting() {
  return batch !== null && !batch.done;
}

function updateButtons() {
  $("convert").disabled = !workerReady || converting() || movies.length === 0;
  $("clear").disabled = converting() || movies.length === 0;
  $("cues").disabled = !$("soundtrack").checked || converting();
  for (const input of document.querySelectorAll("#options input, #movies input")) {
    if (input.id !== "cues") input.disabled = converting();
  }
  $("download-all").disabled = batch === null || !batch.done || batch.files.length === 0;
}

function startWorker() {
  workerReady = false;
  worker = new Worker(new URL("worker.js", import.meta.url));
  worker.onmessage = (event) => onWorkerMessage(event.data);
  worker.onerror = (event) => {
    event.preventDefault();
    onEngineFailure(event.message || "the converter stopped");
  };
}

function onWorkerMessage(message) {
  switch (message.type) {
    case "ready":
      workerReady = true;
      if (converting()) {
        sendBatch();
      } else {
        $("status").textContent = "Ready.";
        updateButtons();
      }
      break;
    case "start":
      batch.current = message.index;
      $("movie-bar").value = 0;
      $("batch-bar").value = message.index;
      $("status").textContent = `Converting ${message.index + 1} of ${batch.movies.length}: ${batch.movies[message.index].path}`;
      break;
    case "percent":
      $("movie-bar").value = message.percent;
      $("batch-bar").value = message.index + message.percent / 100;
      break;
    case "movie":
      showResult(message.index, message.line, message.complaint, message.files);
      break;
    case "done":
      finishBatch();
      break;
    case "failed":
      onEngineFailure(message.reason);
      break;
  }
}

// The engine stopped inside a movie (it ran out of what the browser gives
// it, or met a fault): that movie gets the line swf2mp3 gives a movie it
// cannot convert, and the rest of the batch goes on in a new engine.
function onEngineFailure(reason) {
  worker.terminate();
  if (!converting()) {
    $("status").textContent = `The converter could not start: ${reason}`;
    return;
  }
  const index = batch.current;
  const movie = batch.movies[index];
  const name = movie.path.slice(movie.path.lastIndexOf("/") + 1);
  const complaint = `Cannot convert ${movie.path}: ${reason}`;
  const line = [String(index + 1), name, "", "", "", "", "", movie.path, `no sound written: ${complaint}`].join("\t");
  showResult(index, line, complaint, []);
  batch.from = index + 1;
  startWorker();
}

function sendBatch() {
  if (batch.from >= batch.movies.length) {
    finishBatch();
    return;
  }
  worker.postMessage({ type: "convert", choices: batch.choices, movies: batch.movies, from: batch.from });
}

function convert() {
  clearResults();
  batch = { movies: movies.slice(), choices: choices(), from: 0, current: 0, files: [], done: false };
  $("batch-bar").max = batch.movies.length;
  $("batch-bar").value = 0;
  $("movie-bar").value = 0;
  $("results").hidden = false;
  updateButtons();
  sendBatch();
}

function finishBatch() {
  batch.done = true;
  $("movie-bar").value = $("movie-bar").max;
  $("batch-bar").value = batch.movies.length;
  const count = batch.files.length;
  $("status").textContent = `Done: ${batch.movies.length} movie${batch.movies.length === 1 ? "" : "s"}, ${count} file${count === 1 ? "" : "s"}.`;
  updateButtons();
}

function clearResults() {
  if (batch) for (const file of batch.files) URL.revokeObjectURL(file.url);
  $("result-list").replaceChildren();
}

function showResult(index, line, complaint, files) {
  const item = document.createElement("li");
  item.className = "result";
  const text = document.createElement("pre");
  text.className = "line";
  text.textContent = line;
  item.append(text);
  if (complaint) {
    const note = document.createElement("p");
    note.className = "complaint";
    note.textContent = complaint;
    item.append(note);
  }
  if (files.length > 0) {
    const list = document.createElement("ul");
    list.className = "files";
    for (const { name, data } of files) {
      const blob = new Blob([data], { type: mediaType(name) });
      const url = URL.createObjectURL(blob);
      batch.files.push({ name, blob, url });
      const entry = document.createElement("li");
      const link = document.createElement("a");
      link.href = url;
      link.download = name;
      link.textContent = name;
      entry.append(link, ` (${sizeText(blob.size)})`);
      if (SOUND_NAME.test(name)) {
        const player = document.createElement("audio");
        player.controls = true;
        player.preload = "none";
        player.src = url;
        entry.append(player);
      }
      list.append(entry);
    }
    item.append(list);
  }
  item.dataset.index = index;
  $("result-list").append(item);
}

function mediaType(name) {
  const extension = name.slice(name.lastIndexOf(".") + 1).toLowerCase();
  return { mp3: "audio/mpeg", wav: "audio/wav", flac: "audio/flac", txt: "text/plain" }[extension] || "";
}

async function downloadAll() {
  const button = $("download-all");
  button.disabled = true;
  $("status").textContent = "Making the ZIP…";
  const entries = [];
  for (const file of batch.files) {
    entries.push({ name: file.name, blob: file.blob, crc: crc32(new Uint8Array(await file.blob.arrayBuffer())) });
  }
  const url = URL.createObjectURL(zipBlob(entries));
  const link = document.createElement("a");
  link.href = url;
  link.download = ZIP_NAME;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has its own copy once it starts.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  $("status").textContent = `The ZIP of ${entries.length} file${entries.length === 1 ? "" : "s"} is ready: ${ZIP_NAME}.`;
  button.disabled = false;
}

// ---- Wiring ----------------------------------------------------------------

$("movie-files").addEventListener("change", (event) => {
  addMovies([...event.target.files].map((file) => ({ file, path: file.name })));
  event.target.value = "";
});
$("movie-folder").addEventListener("change", (event) => {
  addMovies(folderMovies(event.target.files));
  event.target.value = "";
});
$("clear").addEventListener("click", () => {
  movies = [];
  showMovies();
});
$("soundtrack").addEventListener("change", updateButtons);
$("convert").addEventListener("click", convert);
$("download-all").addEventListener("click", downloadAll);

// Movies and folders dropped anywhere on the page.
window.addEventListener("dragover", (event) => {
  event.preventDefault();
  event.dataTransfer.dropEffect = converting() ? "none" : "copy";
  document.body.classList.add("dragging");
});
window.addEventListener("dragleave", (event) => {
  if (event.relatedTarget === null) document.body.classList.remove("dragging");
});
window.addEventListener("drop", async (event) => {
  event.preventDefault();
  document.body.classList.remove("dragging");
  if (converting()) return;
  addMovies(await droppedMovies(event.dataTransfer));
});

startWorker();
showMovies();
// Once loaded, the page works with no network: its files are kept (where a
// browser allows a page's own worker of this kind: over HTTPS or from this
// machine).
if ("serviceWorker" in navigator) {
  navigator.serviceWorker.register(new URL("offline.js", import.meta.url))
    .catch((error) => console.warn(`The page will need the network next time: ${error.message}`));
}
