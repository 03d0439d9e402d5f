// The game in a real browser: Debian's Chromium, headless, driven through playwright-core, as a
// phone (390 x 844 CSS pixels at 3 device pixels each, touch). It serves the page itself on
// 127.0.0.1, and checks on one browser profile: the terms, the loading bar and the field; the
// attack control held until a kill pays gold; a reload that keeps gold, kills and the terms
// answer; the browser killed outright 1 s after a kill paid gold and started again, with the gold
// kept; every menu entry opening a screen of its own; the page offline,
// served by its service worker alone, starting and playing.
//   node browser.cjs PAGE_FOLDER [SCREENSHOT_FOLDER]
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");

const page_folder = path.resolve(process.argv[2] || "build-web/page");
const shots = process.argv[3] ? path.resolve(process.argv[3]) : fs.mkdtempSync(path.join(os.tmpdir(), "bombard-shots-"));
fs.mkdirSync(shots, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bombard-browser-"));
const browserPath = process.env.BOMBARD_CHROMIUM || "/usr/bin/chromium";
let passed = 0, failed = 0;

function check(what, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail !== undefined ? ` (${detail})` : ""}`);
}

// The page's server: our own, on any free port.
function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, "..", "..", "tools", "web", "serve.mjs"), page_folder, "0"],
                         { stdio: ["ignore", "pipe", "inherit"] });
    server.stdout.on("data", (d) => {
      const m = String(d).match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on("exit", () => reject(new Error("the server stopped")));
  });
}

// Chromium started as a user would, on the profile kept between starts, so that it can be killed.
async function startBrowser() {
  const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-port=0",
                "--autoplay-policy=no-user-gesture-required", "about:blank"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const child = spawn(browserPath, args, { stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((resolve, reject) => {
    let text = "";
    child.stderr.on("data", (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`chromium ended (${code}): ${text.slice(-400)}`)));
  });
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  page.on("pageerror", (e) => console.log("page error:", String(e).slice(0, 300)));
  return { child, browser, page, cdp };
}

const probe = (page, what) => page.evaluate((w) => window.Module && Module.calledRun
  ? Module.ccall("bombard_probe", "string", ["string"], [w]) : "", what);
async function until(what, fn, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) return null;
    await new Promise((r) => setTimeout(r, 100));
  }
}
async function control(page, op, seconds = 5) {
  const at = await until(op, () => probe(page, `control ${op}`), seconds);
  return at ? at.split(" ").map(Number) : null;
}
async function touch(cdp, x, y, holdMs) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await new Promise((r) => setTimeout(r, holdMs));
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}
async function tapControl(b, op, holdMs = 60) {
  const at = await control(b.page, op);
  if (!at) return false;
  await touch(b.cdp, at[0], at[1], holdMs);
  return true;
}
async function shot(page, name) {
  const file = path.join(shots, `${name}.png`);
  const png = await page.screenshot({ path: file });
  return png.length;  // a drawn screen of the game is far larger than a blank one
}
// A stored number, or the game's default for it while the key is not stored.
const defaults = { Gold: 0, Hunt: 0 };
const number = async (page, key) => {
  const text = await probe(page, `number ${key}`);
  return text === "absent" ? defaults[key] : Number(text);
};
async function main() {
  let { server, url } = await serve();
  let b = await startBrowser();
  const t0 = Date.now();
  await b.page.goto(url);
  check("the page is cross-origin isolated (threads)", await b.page.evaluate(() => crossOriginIsolated));
  check("the terms are shown", await control(b.page, "agree", 20) !== null);
  console.log(`     intro after ${Date.now() - t0} ms`);
  check("the terms screen is drawn", (await shot(b.page, "terms")) > 30000);
  check("agreeing to the terms", await tapControl(b, "agree"));
  check("the start control", await tapControl(b, "PlayGameScene"));
  check("the loading bar leads to the field", await until("field", async () => (await probe(b.page, "scene")) === "SampleScene", 30));
  await tapControl(b, "Help 1");  // a first start's help over the field
  check("the field is drawn", (await shot(b.page, "field")) > 30000);

  // The attack control held until a kill pays gold.
  const gold0 = await number(b.page, "Gold");
  for (let i = 0; i < 30 && (await number(b.page, "Gold")) <= gold0; i++) await tapControl(b, "launch_bomb", 1000);
  const gold = await number(b.page, "Gold");
  check("the attack control attacks and a kill pays gold", gold > gold0, `${gold0} -> ${gold}`);

  // A reload keeps gold, kills and the terms answer.
  await new Promise((r) => setTimeout(r, 1500));
  const kept = { gold: await number(b.page, "Gold"), kills: await number(b.page, "Hunt") };
  await b.page.reload();
  await until("game", async () => (await probe(b.page, "scene")) !== "", 20);
  await new Promise((r) => setTimeout(r, 1000));
  check("after a reload the terms are not asked again", (await probe(b.page, "control agree")) === "");
  check("after a reload the gold is kept", (await number(b.page, "Gold")) === kept.gold, `${kept.gold}`);
  check("after a reload the kills are kept", kept.kills > 0 && (await number(b.page, "Hunt")) === kept.kills, `${kept.kills}`);

  // The browser killed outright 1 s after a kill paid gold: the gold is there after a new start.
  await tapControl(b, "PlayGameScene");
  await until("field", async () => (await probe(b.page, "scene")) === "SampleScene", 30);
  await tapControl(b, "Help 1");
  const before = await number(b.page, "Gold");
  for (let i = 0; i < 30 && (await number(b.page, "Gold")) <= before; i++) await tapControl(b, "launch_bomb", 1000);
  const paid = await number(b.page, "Gold");
  await new Promise((r) => setTimeout(r, 1000));
  b.child.kill("SIGKILL");
  await new Promise((r) => b.child.on("exit", r));
  b = await startBrowser();
  await b.page.goto(url);
  await until("game", async () => (await probe(b.page, "scene")) !== "", 20);
  const after = await number(b.page, "Gold");
  check("gold paid 1 s before the browser was killed is kept", paid > before && after === paid,
        `${before} -> ${paid}, after the restart ${after}`);

  // Every menu entry opens its screen.
  await tapControl(b, "PlayGameScene");
  await until("field", async () => (await probe(b.page, "scene")) === "SampleScene", 30);
  const sizes = new Set();
  for (let entry = 0; entry <= 7; entry++) {
    const opened = await tapControl(b, `MainMenuOpen ${entry}`);
    await new Promise((r) => setTimeout(r, 400));
    const size = opened ? await shot(b.page, `menu-${entry}`) : 0;
    check(`menu entry ${entry} opens its screen`, opened && size > 30000 && !sizes.has(size), size);
    sizes.add(size);
    await tapControl(b, "MainMenuClose");
  }

  // Offline: the server is gone, the service worker serves the page, and the game plays.
  await new Promise((r) => setTimeout(r, 1500));  // the worker has kept every file
  server.kill();
  await b.page.reload();
  const offline = await until("intro", async () => (await probe(b.page, "scene")) === "Intro", 20);
  check("offline, the page starts from the service worker's copy", offline);
  await tapControl(b, "PlayGameScene");
  check("offline, the game plays", await until("field", async () => (await probe(b.page, "scene")) === "SampleScene", 30));
  check("offline, the field is drawn", (await shot(b.page, "offline-field")) > 30000);

  await b.browser.close().catch(() => {});
  b.child.kill("SIGKILL");
  console.log(`screenshots in ${shots}`);
}

main().catch((e) => { failed++; console.log("FAIL", e.stack || e); }).finally(() => {
  try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) { /* a browser still closing */ }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
});
