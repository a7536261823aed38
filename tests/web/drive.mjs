// Drives the page in Debian's chromium, headless, as a user would: chooses
// movies through the file input, sets the options, clicks Convert, waits for
// the batch to end, reads each movie's line, and downloads the files.
//
//   node drive.mjs JOB.json RESULT.json
// JOB: {url, chromium, profile, movies: [path], folder: path, drop: [path], listed: count,
//       vanish: [path], screenshot,
//       sets: [{choices: {sprites, each, soundtrack, cues, format},
//               downloads: folder or null, links: bool}]}
// The movies are chosen through the file input, the folder through its own
// button, and drop's files and folders are dropped on the page; once listed
// movies are on the list, the movies of vanish are deleted. For each set,
// downloads gets the ZIP of "Download all" and, with links, the first few
// files through their own links. RESULT: {sets: [{lines, complaints, files,
// seconds}], problems: [text], fromServiceWorker}: problems are the page's
// errors and what its Content-Security-Policy refused; fromServiceWorker
// says the page came from what the browser kept of it.
import { readFileSync, unlinkSync, writeFileSync } from "node:fs";
import puppeteer from "puppeteer-core";

const [jobPath, resultPath] = process.argv.slice(2);
const job = JSON.parse(readFileSync(jobPath, "utf8"));
// The longest any one wait may take: a safety net, not a measure.
const PATIENCE = 20 * 60 * 1000;
// The longest the page may take to list what was chosen and dropped.
const LISTING = 2 * 60 * 1000;
// The files downloaded through their own links, of a set that asks for it:
// the ZIP has them all, and Chromium holds back a page's many downloads.
const LINKS = 3;

const browser = await puppeteer.launch({
  executablePath: job.chromium,
  headless: true,
  userDataDir: job.profile,
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--window-size=1100,1400"],
  defaultViewport: { width: 1100, height: 1400 },
});
const problems = [];
const result = { sets: [], problems };
try {
  const page = await browser.newPage();
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  const cdp = await browser.target().createCDPSession();
  const finished = new Map(); // download guid -> state
  let onDownload = () => {};
  cdp.on("Browser.downloadProgress", (event) => {
    if (event.state === "completed" || event.state === "canceled") {
      finished.set(event.guid, event.state);
      onDownload();
    }
  });
  // Resolves once `count` more downloads have ended.
  const downloads = (count) => {
    const target = finished.size + count;
    return new Promise((resolve) => {
      onDownload = () => {
        if (finished.size >= target) resolve([...finished.values()].slice(-count));
      };
      onDownload();
    });
  };

  const opened = await page.goto(job.url, { waitUntil: "load" });
  result.fromServiceWorker = opened.fromServiceWorker();
  await page.waitForFunction(() => document.getElementById("status").textContent === "Ready.", { timeout: PATIENCE });
  // The page's files kept for the next time, before the server may go.
  const keeping = await page.evaluate(async () => {
    if (!(await navigator.serviceWorker.getRegistration())) return false;
    await navigator.serviceWorker.ready;
    return true;
  });
  if (!keeping) problems.push("the page keeps none of its files for the next time");
  if (job.movies.length > 0) await (await page.$("#movie-files")).uploadFile(...job.movies);
  if (job.folder) await (await page.$("#movie-folder")).uploadFile(job.folder);
  if (job.drop) {
    // Dropped from outside the page, as a file manager drops them, on the
    // page's middle: the page walks a folder's entries at its own pace.
    const session = await page.createCDPSession();
    const data = { items: [], files: job.drop, dragOperationsMask: 1 };
    for (const type of ["dragEnter", "dragOver", "drop"]) {
      await session.send("Input.dispatchDragEvent", { type, x: 500, y: 600, data });
    }
  }
  if (job.listed) {
    await page.waitForFunction((count) => document.querySelectorAll("#movie-list li").length === count,
      { timeout: LISTING, polling: "mutation" }, job.listed);
  }
  // Movies gone from the disk after they were chosen: their reads fail.
  for (const path of job.vanish ?? []) unlinkSync(path);

  for (const [n, set] of job.sets.entries()) {
    for (const id of ["sprites", "each", "soundtrack", "cues"]) {
      const want = Boolean(set.choices[id]);
      if ((await page.$eval(`#${id}`, (box) => box.checked)) !== want) await page.click(`#${id}`);
    }
    await page.click(`input[name="format"][value="${set.choices.format}"]`);
    const started = Date.now();
    await page.click("#convert");
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Done:"),
      { timeout: PATIENCE, polling: "mutation" });
    const seconds = (Date.now() - started) / 1000;
    const lines = await page.$$eval(".result .line", (items) => items.map((item) => item.textContent));
    const complaints = await page.$$eval(".result", (items) =>
      items.map((item) => item.querySelector(".complaint")?.textContent ?? ""));
    const files = await page.$$eval(".files a", (links) =>
      links.map((link) => ({ name: link.textContent, download: link.getAttribute("download"),
        blob: link.href.startsWith("blob:"), player: link.parentElement.querySelector("audio") !== null })));
    result.sets.push({ lines, complaints, files, seconds });
    if (n === 0 && job.screenshot) await page.screenshot({ path: job.screenshot, fullPage: true });

    if (set.downloads) {
      await cdp.send("Browser.setDownloadBehavior",
        { behavior: "allow", downloadPath: set.downloads, eventsEnabled: true });
      if (set.links) {
        const links = (await page.$$(".files a")).slice(0, LINKS);
        for (const link of links) {
          const done = downloads(1);
          await link.click();
          await done;
        }
      }
      const zipped = downloads(1);
      await page.click("#download-all");
      const [state] = await zipped;
      if (state !== "completed") problems.push(`the ZIP of set ${n} was ${state}`);
    }
  }
} catch (error) {
  problems.push(`the page could not be driven: ${error.message}`);
} finally {
  writeFileSync(resultPath, JSON.stringify(result, null, 1));
  await browser.close();
}
