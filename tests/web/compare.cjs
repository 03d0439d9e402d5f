// The browser's screens against the desktop's: the same steps from a fresh store (the terms, the
// loading bar, the field, every screen the menu bar opens) taken in headless Chromium as a phone
// (390 x 844 CSS pixels at 3 device pixels each) and by the desktop build on SDL's offscreen
// driver at the same device pixels (desktop_shots), each pair of screenshots compared.
//   node compare.cjs PAGE_FOLDER DESKTOP_SHOTS_PROGRAM [SHOT_FOLDER]
// Also checked: the page's canvas has a backing store of device pixels (1170 x 2532 for 390 x 844
// at DPR 3), and the browser's screens are as sharp as the desktop's (text drawn at device pixels,
// not drawn small and scaled up).
"use strict";
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const driver = require("./page-driver.cjs");
const { readPng, writePng } = require("./png.cjs");

const [pageFolder, desktopShots, shotArg] = process.argv.slice(2);
const shots = shotArg ? path.resolve(shotArg) : fs.mkdtempSync(path.join(os.tmpdir(), "bombard-compare-"));
fs.mkdirSync(path.join(shots, "web"), { recursive: true });
fs.mkdirSync(path.join(shots, "desktop"), { recursive: true });

// The steps both sides take, and the screens they take on the way.
const MENU_SCREENS = ["upgrades", "equipment", "maps", "draws", "relics", "missions", "shop", "settings"];
const STEPS = ["shot terms", "tap agree", "tap PlayGameScene", "scene SampleScene", "wait 0.3", "tap Help 1", "wait 0.5",
               "shot field"];
MENU_SCREENS.forEach((name, i) => STEPS.push(`tap MainMenuOpen ${i}`, "wait 0.5", `shot ${name}`, "tap MainMenuClose",
                                             "wait 0.2"));
STEPS.push("tap Help 0", "wait 0.5", "shot help", "tap Help 1", "wait 0.2", "tap OpenPanel", "wait 0.5", "shot statistics",
           "tap ClosePanel", "wait 0.2", "tap SubMenuopcl", "wait 0.5", "shot other-menu");

let passed = 0, failed = 0;
function check(what, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail !== undefined ? ` (${detail})` : ""}`);
}

async function webShots() {
  const { server, url } = await driver.serve(path.resolve(pageFolder));
  const phone = await driver.startPhone();
  try {
    await phone.page.goto(url);
    if (!(await driver.control(phone.page, "agree", 30))) throw new Error("the terms never showed");
    const canvas = await phone.page.evaluate(() => {
      const c = document.getElementById("canvas");
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, dpr: devicePixelRatio };
    });
    const { width, height, deviceScaleFactor } = driver.PHONE;
    check("the canvas draws at device pixels", canvas.w === width * deviceScaleFactor &&
          canvas.h === height * deviceScaleFactor && canvas.cssW === width && canvas.cssH === height,
          `backing store ${canvas.w}x${canvas.h}, CSS ${canvas.cssW}x${canvas.cssH}, DPR ${canvas.dpr}`);
    for (const step of STEPS) {
      const [verb, what, arg] = step.split(" ");
      let ok = true;
      if (verb === "tap") ok = await driver.tapControl(phone, arg === undefined ? what : `${what} ${arg}`, 70);
      else if (verb === "wait") await driver.sleep(Number(what) * 1000);
      else if (verb === "scene") ok = await driver.sceneIs(phone.page, what, 30);
      else if (verb === "shot") {
        // The page's own pixels, one per device pixel (the driver's screenshot would scale to CSS pixels).
        const png = await phone.cdp.send("Page.captureScreenshot", { format: "png" });
        fs.writeFileSync(path.join(shots, "web", `${what}.png`), Buffer.from(png.data, "base64"));
      }
      if (!ok) throw new Error(`in the browser, "${step}" could not be done`);
    }
  } finally {
    await phone.close();
    server.kill();
  }
}

function desktop() {
  const { width, height, deviceScaleFactor } = driver.PHONE;
  const r = spawnSync(desktopShots, [path.join(shots, "desktop"), String(width * deviceScaleFactor),
                                     String(height * deviceScaleFactor), ...STEPS], { encoding: "utf8" });
  if (r.status !== 0) throw new Error(`desktop_shots failed (${r.status}): ${r.stderr || r.error}`);
}

// The part of `im` the game's canvas fills (the page letterboxes the 9:16 canvas), as large as `like`.
function canvasPart(im, like) {
  const x0 = Math.round((im.width - like.width) / 2), y0 = Math.round((im.height - like.height) / 2);
  const data = Buffer.alloc(like.width * like.height * 4);
  for (let y = 0; y < like.height; y++)
    im.data.copy(data, y * like.width * 4, ((y0 + y) * im.width + x0) * 4, ((y0 + y) * im.width + x0 + like.width) * 4);
  return { width: like.width, height: like.height, data };
}
// How much detail a picture holds: the mean brightness step between neighbouring pixels. Text drawn
// small and scaled up has about a third of a sharp one's.
function detail(im) {
  let sum = 0;
  const luma = (i) => 0.299 * im.data[i] + 0.587 * im.data[i + 1] + 0.114 * im.data[i + 2];
  for (let y = 0; y < im.height; y++)
    for (let x = 1; x < im.width; x++) sum += Math.abs(luma((y * im.width + x) * 4) - luma((y * im.width + x - 1) * 4));
  return sum / (im.height * (im.width - 1));
}

// Tolerances (see docs/platforms.md). The field lives (monsters, clouds, the airplane; a real
// browser's timing against a fixed step), and the desktop shapes text with HarfBuzz while the web
// build places glyphs by FreeType's own advances, so a line of text may sit up to 2 device pixels
// to the side. Each region is therefore compared at the best of the small shifts; a missing label,
// a panel that did not open, another layout or a blurred text differs by far more, over many regions.
const CELL = 130;            // regions of 130 x 130 device pixels (9 x 16 of them on the canvas)
const SHIFTS = [];           // dx -2..2, dy -1..1
for (let dy = -1; dy <= 1; dy++) for (let dx = -2; dx <= 2; dx++) SHIFTS.push([dx, dy]);
const MEAN_LIMIT = 6;        // mean absolute difference per channel (0..255) over the regions
const CELL_LIMIT = 16;       // a region whose difference is over this counts as differing
const CELLS_ALLOWED = 0.05;  // the share of regions that may differ (long lines of text)
const DETAIL_RATIO = 0.8;    // the browser's detail at least this share of the desktop's

// Mean of |web - desk| over R, G and B in the box of `desk`, with `web` moved by (dx, dy).
function boxDiff(web, desk, x0, y0, x1, y1, dx = 0, dy = 0) {
  let sum = 0, n = 0;
  for (let y = Math.max(y0, -dy); y < Math.min(y1, desk.height - dy); y++)
    for (let x = Math.max(x0, -dx); x < Math.min(x1, desk.width - dx); x++) {
      const i = (y * desk.width + x) * 4, j = ((y + dy) * desk.width + x + dx) * 4;
      sum += Math.abs(web.data[j] - desk.data[i]) + Math.abs(web.data[j + 1] - desk.data[i + 1]) +
             Math.abs(web.data[j + 2] - desk.data[i + 2]);
      n++;
    }
  return sum / (3 * n);
}
// The two screens region by region: { mean, differing, cells, worst, map } (map: `web` with the
// differing regions marked red).
function difference(web, desk) {
  let cells = 0, differing = 0, worst = 0, total = 0;
  const map = Buffer.from(web.data);
  for (let y = 0; y < desk.height; y += CELL)
    for (let x = 0; x < desk.width; x += CELL) {
      const x1 = Math.min(desk.width, x + CELL), y1 = Math.min(desk.height, y + CELL);
      let d = boxDiff(web, desk, x, y, x1, y1);
      for (const [dx, dy] of SHIFTS) if (d > CELL_LIMIT / 2) d = Math.min(d, boxDiff(web, desk, x, y, x1, y1, dx, dy));
      cells++;
      total += d * (x1 - x) * (y1 - y);
      worst = Math.max(worst, d);
      if (d <= CELL_LIMIT) continue;
      differing++;
      for (let yy = y; yy < y1; yy++) for (let xx = x; xx < x1; xx++) map[(yy * desk.width + xx) * 4] = 255;
    }
  return { mean: total / (desk.width * desk.height), differing, cells, worst, map };
}
const alike = (d) => d.mean <= MEAN_LIMIT && d.differing <= CELLS_ALLOWED * d.cells;
const describe = (d) => `mean difference ${d.mean.toFixed(2)}, ${d.differing} of ${d.cells} regions differ, the worst by ${d.worst.toFixed(1)}`;

function screens(name) {
  const desk = readPng(path.join(shots, "desktop", `${name}.png`));
  return { desk, web: canvasPart(readPng(path.join(shots, "web", `${name}.png`)), desk) };
}
function compare(name) {
  const { desk, web } = screens(name);
  const d = difference(web, desk);
  if (d.differing) writePng(path.join(shots, `${name}-differs.png`), { ...web, data: d.map });
  check(`${name}: the browser's screen is the desktop's`, alike(d), describe(d));
  const sharp = detail(web) / detail(desk);
  check(`${name}: as sharp as the desktop's`, sharp >= DETAIL_RATIO, `detail ${(100 * sharp).toFixed(0)} % of the desktop's`);
}
// The tolerance tells screens apart: two different screens of the same game do not pass as one.
function tellsApart(a, b) {
  const d = difference(screens(a).web, screens(b).desk);
  check(`the browser's ${a} is not taken for the desktop's ${b}`, !alike(d), describe(d));
}

async function main() {
  const t0 = Date.now();
  await webShots();
  desktop();
  for (const step of STEPS) if (step.startsWith("shot ")) compare(step.slice(5));
  tellsApart("upgrades", "equipment");
  tellsApart("statistics", "other-menu");
  console.log(`screenshots in ${shots} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
}

main().catch((e) => { failed++; console.log("FAIL", e.stack || e); }).finally(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
});
