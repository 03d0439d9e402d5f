// What the screenshot comparison and the browser figures share: the page served by our own server
// on any free port, Debian's Chromium started headless on a fresh profile and driven through
// playwright-core as a phone (390 x 844 CSS pixels, 3 device pixels each, touch), the page's
// read-only probe, and taps as real touch events.
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");

const PHONE = { width: 390, height: 844, deviceScaleFactor: 3 };
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's server: tools/web/serve.mjs on FOLDER. Resolves to { server, url }.
function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(__dirname, "..", "..", "tools", "web", "serve.mjs"), folder, "0"],
                         { stdio: ["ignore", "pipe", "inherit"] });
    server.stdout.on("data", (d) => {
      const m = String(d).match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (m) resolve({ server, url: m[0] });
    });
    server.on("exit", () => reject(new Error("the page's server stopped")));
  });
}

// The browser the tests drive: BOMBARD_CHROMIUM, or chromium on PATH; null when there is none.
function findChromium() {
  if (process.env.BOMBARD_CHROMIUM) return process.env.BOMBARD_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    const file = path.join(dir, "chromium");
    try {
      fs.accessSync(file, fs.constants.X_OK);
      return file;
    } catch (e) { /* not here */ }
  }
  return null;
}

// Chromium started with ARGS (a DevTools port among them, 0 for any): the process at once, and
// `devtools`, which resolves to the address its DevTools listen on.
function launchChromium(browserPath, args) {
  const child = spawn(browserPath, args, { stdio: ["ignore", "ignore", "pipe"] });
  const devtools = new Promise((resolve, reject) => {
    let text = "";
    child.stderr.on("data", (d) => {
      text += d;
      const m = text.match(/DevTools listening on (ws:\/\/\S+)/);
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`chromium ended (${code}): ${text.slice(-400)}`)));
  });
  return { child, devtools };
}

// Chromium on a fresh profile (removed by close()), one page emulating the phone. `gpu`: draw and
// composite through the browser's GPU process on its software GPU (SwiftShader), as a phone
// composites on its GPU; otherwise (--disable-gpu) the page's WebGL frames are read back to the
// page's main thread for a software compositor, a cost no phone has.
async function startPhone({ gpu = false } = {}) {
  const { chromium } = require("playwright-core");
  const browserPath = findChromium();
  if (!browserPath) throw new Error("no chromium on PATH (or BOMBARD_CHROMIUM)");
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bombard-phone-"));
  const args = ["--headless=new", ...(gpu ? ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"] : ["--disable-gpu"]), "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-port=0",
                "--autoplay-policy=no-user-gesture-required", "about:blank"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const { child, devtools } = launchChromium(browserPath, args);
  const ws = await devtools;
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setDeviceMetricsOverride", { ...PHONE, mobile: true });
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  page.on("pageerror", (e) => console.log("page error:", String(e).slice(0, 300)));
  const close = async () => {
    await browser.close().catch(() => {});
    child.kill("SIGKILL");
    await new Promise((r) => (child.exitCode !== null || child.signalCode ? r() : child.on("exit", r)));
    try { fs.rmSync(profile, { recursive: true, force: true }); } catch (e) { /* a browser still closing */ }
  };
  return { child, browser, page, cdp, close };
}

// The game's probe (bombard_probe in src/frontend/web/WebMain.cpp): "" before the game runs.
const probe = (page, what) => page.evaluate((w) => window.Module && Module.calledRun
  ? Module.ccall("bombard_probe", "string", ["string"], [w]) : "", what);

// The first truthy value of `fn`, tried every 50 ms for `seconds`; null when none came.
async function until(fn, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) return null;
    await sleep(50);
  }
}

// The page's point ([x, y] in CSS pixels) of the visible control that calls `op`, or null.
async function control(page, op, seconds = 5) {
  const at = await until(() => probe(page, `control ${op}`), seconds);
  return at ? at.split(" ").map(Number) : null;
}
async function touch(cdp, x, y, holdMs) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await sleep(holdMs);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}
async function tapControl(phone, op, holdMs = 60, seconds = 5) {
  const at = await control(phone.page, op, seconds);
  if (!at) return false;
  await touch(phone.cdp, at[0], at[1], holdMs);
  return true;
}
const sceneIs = (page, name, seconds) => until(async () => (await probe(page, "scene")) === name, seconds);

// From a fresh profile to the field: the terms agreed, the loading bar run, the first start's
// help closed. False when a step did not come.
async function playFromTerms(phone) {
  if (!(await tapControl(phone, "agree", 60, 20))) return false;
  if (!(await tapControl(phone, "PlayGameScene"))) return false;
  if (!(await sceneIs(phone.page, "SampleScene", 30))) return false;
  await tapControl(phone, "Help 1");
  return true;
}

module.exports = { PHONE, sleep, serve, findChromium, launchChromium, startPhone, probe, until, control, touch, tapControl, sceneIs,
                   playFromTerms };
