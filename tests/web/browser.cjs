// The game in a real browser: Debian's Chromium, headless, driven through playwright-core, as a
// phone (390 x 844 CSS pixels at 3 device pixels each, touch). It serves the page itself on
// 127.0.0.1 with our own server, and checks on one browser profile:
//  - the first load: what the server sent, compressed, within 5 MB; the terms, the loading bar and
//    the field; persistent storage asked for; the sound started by the first touch and not before;
//  - play: the attack control held until a kill pays gold; the screen kept awake while playing;
//    the back key (the browser's back) opening the quit question; nothing run or drawn while the
//    page is hidden; a second tab told that the game is open elsewhere;
//  - progress: a reload that keeps gold, kills and the terms answer; the progress downloaded as a
//    file, changed, and uploaded back (its values then in the store); a damaged file refused with
//    the message and nothing lost; a hold on an upgrade buying it again and again; the browser
//    killed outright 1 s after an upgrade was bought and started again, with the upgrade kept;
//  - every menu entry opening a screen of its own; a touch on the coupon field bringing up the
//    phone's keyboard, a syllable composed into it (outside the page's own fonts: the fonts with
//    every character are fetched for it then), letters, Backspace and Enter; the page offline,
//    served by its service worker alone, starting and playing.
//   node browser.cjs PAGE_FOLDER [SCREENSHOT_FOLDER]
"use strict";
const { spawn } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { chromium } = require("playwright-core");
const { launchChromium } = require("./page-driver.cjs");

const page_folder = path.resolve(process.argv[2] || "build-web/page");
const shots = process.argv[3] ? path.resolve(process.argv[3]) : fs.mkdtempSync(path.join(os.tmpdir(), "bombard-shots-"));
fs.mkdirSync(shots, { recursive: true });
const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bombard-browser-"));
const browserPath = process.env.BOMBARD_CHROMIUM || "/usr/bin/chromium";
const kFirstLoadBudget = 5 * 1000 * 1000;  // bytes, as sent (compressed)
let passed = 0, failed = 0;
const children = new Set();  // the server and browsers started here, ended at the end whatever happened
function own(child) {
  children.add(child);
  child.on("exit", () => children.delete(child));
  return child;
}

function check(what, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail !== undefined ? ` (${detail})` : ""}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The page's server: our own, on any free port, telling each request it answers.
function serve() {
  return new Promise((resolve, reject) => {
    const server = own(spawn(process.execPath, [path.join(__dirname, "..", "..", "tools", "web", "serve.mjs"), page_folder, "0", "--log"],
                             { stdio: ["ignore", "pipe", "inherit"] }));
    const requests = [];  // { path, status, encoding, bytes }
    let text = "", url = null;
    server.stdout.on("data", (d) => {
      text += d;
      let nl;
      while ((nl = text.indexOf("\n")) >= 0) {
        const line = text.slice(0, nl);
        text = text.slice(nl + 1);
        const m = line.match(/http:\/\/127\.0\.0\.1:\d+\//);
        if (m && !url) resolve({ server, url: (url = m[0]), requests });
        const r = line.match(/^(\S+) (\S+) (\d+) (\S+) (\d+)$/);
        if (r) requests.push({ path: r[2], status: Number(r[3]), encoding: r[4], bytes: Number(r[5]) });
      }
    });
    server.on("exit", () => reject(new Error("the server stopped")));
  });
}

// Chromium started as a user would, on the profile kept between starts, so that it can be killed.
// Sound follows a phone's rule, which headless Chromium does not apply by itself: a page's sound
// starts only after the player touched it.
async function startBrowser() {
  const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`, "--remote-debugging-port=0",
                "--autoplay-policy=document-user-activation-required", "about:blank"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const { child, devtools } = launchChromium(browserPath, args);
  own(child);
  const ws = await devtools;
  const browser = await chromium.connectOverCDP(ws);
  const context = browser.contexts()[0];
  const b = { child, browser, context, dialogs: [], console: [] };
  await openTab(b);
  return b;
}

// A tab as a phone shows it. The page's calls to the browser's persistent-storage request are
// counted on their way through (the browser decides the answer itself).
async function openTab(b) {
  const page = await b.context.newPage();
  const cdp = await b.context.newCDPSession(page);
  await cdp.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  await page.addInitScript(() => {
    window.persistAsked = 0;
    if (navigator.storage && navigator.storage.persist) {
      const ask = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.persistAsked++; return ask(); };
    }
  });
  page.on("pageerror", (e) => console.log("page error:", String(e).slice(0, 300)));
  page.on("console", (m) => b.console.push(m.text()));
  page.on("dialog", (d) => {
    b.dialogs.push({ type: d.type(), message: d.message() });
    d.accept().catch(() => {});
  });
  b.page = page;
  b.cdp = cdp;
  return b;
}

async function killBrowser(b) {
  b.child.kill("SIGKILL");
  if (b.child.exitCode === null && b.child.signalCode === null) await new Promise((r) => b.child.on("exit", r));
}

// Reads the page without touching it: playwright's own evaluate counts as a user's gesture, which
// would start the sound.
async function read(b, expression) {
  const r = await b.cdp.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}
const probe = (b, what) => read(b, `window.Module && Module.calledRun
  ? Module.ccall("bombard_probe", "string", ["string"], [${JSON.stringify(what)}]) : ""`);
async function until(what, fn, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) return null;
    await sleep(100);
  }
}
async function control(b, op, seconds = 5) {
  const at = await until(op, () => probe(b, `control ${op}`), seconds);
  return at ? at.split(" ").map(Number) : null;
}
async function touch(cdp, x, y, holdMs) {
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await sleep(holdMs);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}
async function tapControl(b, op, holdMs = 60) {
  const at = await control(b, op);
  if (!at) return false;
  await touch(b.cdp, at[0], at[1], holdMs);
  return true;
}
// A tap on one of the page's own elements (its ⋯ menu).
async function tapElement(b, selector) {
  const box = await b.page.locator(selector).boundingBox();
  if (!box) return false;
  await touch(b.cdp, box.x + box.width / 2, box.y + box.height / 2, 60);
  return true;
}
async function shot(page, name) {
  const file = path.join(shots, `${name}.png`);
  const png = await page.screenshot({ path: file });
  return png.length;  // a drawn screen of the game is far larger than a blank one
}
// A stored number, or the game's default for it while the key is not stored.
const defaults = { Gold: 0, Hunt: 0, DamageLevel: 1, PlayTime: 0 };
const number = async (b, key) => {
  const text = await probe(b, `number ${key}`);
  return text === "absent" ? defaults[key] : Number(text);
};
const frames = async (b) => (await probe(b, "frames")).split(" ").map(Number);
const scene = (b, name, seconds) => until(name, async () => (await probe(b, "scene")) === name, seconds);

async function toField(b) {
  await tapControl(b, "PlayGameScene");
  const ok = await scene(b, "SampleScene", 30);
  if (await control(b, "Help 1", 2)) await tapControl(b, "Help 1");  // a first start's help over the field
  return ok;
}
async function attackUntilPaid(b) {
  const before = await number(b, "Gold");
  for (let i = 0; i < 30 && (await number(b, "Gold")) <= before; i++) await tapControl(b, "launch_bomb", 1000);
  return [before, await number(b, "Gold")];
}

// The progress file's text with `changes` (key -> number text) and its checksum made anew, as
// the game writes it: FNV-1a 64 of every byte before the checksum line.
function progressWith(text, changes) {
  const lines = text.split("\n").filter((l) => l && !l.startsWith("checksum "));
  const out = lines.map((l) => {
    const [type, key] = l.split(" ");
    return key in changes ? `${type} ${key} ${changes[key]}` : l;
  }).join("\n") + "\n";
  let h = 0xcbf29ce484222325n;
  for (const byte of Buffer.from(out, "utf8")) h = ((h ^ BigInt(byte)) * 0x100000001b3n) & 0xffffffffffffffffn;
  return out + `checksum ${h.toString(16).padStart(16, "0")}\n`;
}
// Uploads `text` through the page's ⋯ menu and its file control. A whole file: the page asks
// first (accepted) and starts again, true once it did. A damaged one: refused with an alert, the
// game going on, true once the alert came.
async function upload(b, text, { damaged = false } = {}) {
  await tapElement(b, "#menu-button");
  const chooser = b.page.waitForEvent("filechooser", { timeout: 10000 });
  await tapElement(b, "#import");
  const done = damaged ? b.page.waitForEvent("dialog", { timeout: 10000 }) : b.page.waitForEvent("load", { timeout: 20000 });
  await (await chooser).setFiles({ name: "bombard-progress.txt", mimeType: "text/plain", buffer: Buffer.from(text) });
  await done;
  return damaged ? true : scene(b, "Intro", 20);
}

async function main() {
  let { server, url, requests } = await serve();
  let b = await startBrowser();

  // The first load.
  const t0 = Date.now();
  await b.page.goto(url);
  check("the page is cross-origin isolated (threads)", await read(b, "crossOriginIsolated"));
  check("the terms are shown", await control(b, "agree", 20) !== null);
  console.log(`     intro after ${Date.now() - t0} ms`);
  const first = requests.slice();
  const sent = first.reduce((n, r) => n + r.bytes, 0);
  const big = first.filter((r) => /\.(wasm|data|js)$/.test(r.path) && r.bytes > 10000);
  console.log(`     first load ${sent} bytes sent in ${first.length} requests: ` +
              first.filter((r) => r.bytes > 0).map((r) => `${r.path} ${r.bytes} ${r.encoding}`).join(", ") +
              `; ${first.filter((r) => r.status === 304).length} answered "not modified"`);
  check("the first load is sent compressed, within 5 MB", sent <= kFirstLoadBudget && big.length >= 3 &&
        big.every((r) => r.encoding !== "identity"), `${(sent / 1e6).toFixed(2)} MB`);
  check("persistent storage is asked for", await read(b, "window.persistAsked") >= 1);
  const sound = () => read(b, `Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : ""`);
  const before_touch = await until("sound", sound, 10);
  check("the sound waits for the first touch", before_touch && before_touch !== "running", before_touch);
  check("the terms screen is drawn", (await shot(b.page, "terms")) > 30000);
  check("agreeing to the terms", await tapControl(b, "agree"));
  check("the first touch starts the sound", await until("running", async () => (await sound()) === "running", 5));
  check("the loading bar leads to the field", await toField(b));
  check("the field is drawn", (await shot(b.page, "field")) > 30000);
  check("the screen is kept awake while playing",
        await until("wake lock", () => read(b, "typeof wakeLock !== 'undefined' && wakeLock !== null && !wakeLock.released"), 5));

  // The attack control held until a kill pays gold.
  const [gold0, gold] = await attackUntilPaid(b);
  check("the attack control attacks and a kill pays gold", gold > gold0, `${gold0} -> ${gold}`);

  // The browser's back is the game's back key: on the field, the quit question.
  const { currentIndex, entries } = await b.cdp.send("Page.getNavigationHistory");
  await b.cdp.send("Page.navigateToHistoryEntry", { entryId: entries[currentIndex - 1].id });
  check("the back key asks whether to quit", await control(b, "NOquit") !== null);
  await tapControl(b, "NOquit");
  check("the quit question answered no, the game goes on",
        await until("no question", async () => (await probe(b, "control NOquit")) === "", 5) &&
        (await probe(b, "scene")) === "SampleScene");

  // Hidden, nothing runs and nothing is drawn; shown again, the game goes on. Headless Chromium
  // keeps every tab visible, so the page is told as a phone's browser tells it: its document
  // turns hidden and the visibilitychange event is sent.
  const visibility = (state) => b.page.evaluate((s) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => s });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => s === "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  }, state);
  await visibility("hidden");
  await sleep(200);
  const hidden0 = { frames: await frames(b), time: await number(b, "PlayTime") };
  await sleep(2500);
  const hidden1 = { frames: await frames(b), time: await number(b, "PlayTime") };
  check("hidden, no frame is run or drawn and no play time passes",
        hidden1.frames[0] === hidden0.frames[0] && hidden1.frames[1] === hidden0.frames[1] && hidden1.time === hidden0.time,
        `frames ${hidden0.frames} -> ${hidden1.frames}, play time ${hidden0.time} -> ${hidden1.time}`);
  await visibility("visible");
  await sleep(2500);
  const shown = { frames: await frames(b), time: await number(b, "PlayTime") };
  check("shown again, the game runs", shown.frames[0] > hidden1.frames[0] && shown.time > hidden1.time,
        `frames ${hidden1.frames} -> ${shown.frames}, play time ${hidden1.time} -> ${shown.time}`);
  await b.page.evaluate(() => { delete document.visibilityState; delete document.hidden; });

  // A second tab: the game is open in the first.
  {
    const main_tab = { page: b.page, cdp: b.cdp };
    await openTab(b);
    await b.page.goto(url);
    const said = await until("notice", () => b.page.evaluate(() => {
      const n = document.getElementById("notice");
      return n && getComputedStyle(n).display !== "none" ? n.textContent : "";
    }), 10);
    check("a second tab says the game is open elsewhere", said && said.includes("게임이 다른 탭에서 열려 있습니다."), said);
    check("the second tab does not start the game", !(await b.page.evaluate(() => !!(window.Module && Module.calledRun))));
    await b.page.close();
    Object.assign(b, main_tab);
  }

  // A reload keeps gold, kills and the terms answer.
  await sleep(1500);
  const kept = { gold: await number(b, "Gold"), kills: await number(b, "Hunt") };
  await b.page.reload();
  await until("game", async () => (await probe(b, "scene")) !== "", 20);
  await sleep(1000);
  check("after a reload the terms are not asked again", (await probe(b, "control agree")) === "");
  check("after a reload the gold is kept", (await number(b, "Gold")) === kept.gold, `${kept.gold}`);
  check("after a reload the kills are kept", kept.kills > 0 && (await number(b, "Hunt")) === kept.kills, `${kept.kills}`);

  // The progress as a file: downloaded, given gold, uploaded back.
  await tapElement(b, "#menu-button");
  const download = b.page.waitForEvent("download", { timeout: 10000 });
  await tapElement(b, "#export");
  const file = await (await download).path();
  const text = file ? fs.readFileSync(file, "utf8") : "";
  check("the progress downloads as the checked text file",
        text.startsWith("bombard-progress 1\n") && text.includes(`number Gold ${kept.gold}\n`) && /\nchecksum [0-9a-f]{16}\n$/.test(text),
        text.split("\n").length + " lines");
  const rich = progressWith(text, { Gold: "1099511627776" });
  check("an uploaded progress file is started from", await upload(b, rich));
  check("its values are in the store", (await number(b, "Gold")) === 2 ** 40 && (await number(b, "Hunt")) === kept.kills,
        `gold ${await number(b, "Gold")}, kills ${await number(b, "Hunt")}`);
  b.dialogs.length = 0;
  b.console.length = 0;
  const started_at = await read(b, "performance.timeOrigin");
  const damaged = rich.replace("number Gold 1099511627776", "number Gold 1099511627777");
  await upload(b, damaged, { damaged: true });
  await sleep(500);
  const refusal = b.dialogs.find((d) => d.type === "alert");
  check("a damaged file is refused with the message, nothing asked first",
        refusal && refusal.message.includes("진행 상황을 가져오지 못했습니다. 바뀐 것은 없습니다.") &&
        !b.dialogs.some((d) => d.type === "confirm") && b.console.some((t) => t.includes("checksum does not match")),
        refusal && refusal.message.replace(/\n/g, " / "));
  check("and nothing is lost: the game goes on with the same progress",
        (await read(b, "performance.timeOrigin")) === started_at && (await probe(b, "scene")) === "Intro" &&
        (await number(b, "Gold")) === 2 ** 40 && (await number(b, "Hunt")) === kept.kills);

  // A hold on an upgrade buys it again and again; a tap buys it once.
  await toField(b);
  await tapControl(b, "MainMenuOpen 0");
  const level0 = await number(b, "DamageLevel");
  await tapControl(b, "Buy 0", 60);
  await sleep(300);
  const level1 = await number(b, "DamageLevel");
  await tapControl(b, "Buy 0", 2000);
  await sleep(300);
  const level2 = await number(b, "DamageLevel");
  check("a tap on the damage upgrade buys one level", level1 === level0 + 1, `${level0} -> ${level1}`);
  check("a hold on it buys level after level", level2 >= level1 + 5, `${level1} -> ${level2}`);

  // The browser killed outright 1 s after an upgrade was bought: the upgrade is there after a new
  // start.
  await tapControl(b, "Buy 0", 60);
  const bought = await until("bought", async () => ((await number(b, "DamageLevel")) > level2 ? number(b, "DamageLevel") : 0), 3);
  await sleep(1000);
  await killBrowser(b);
  b = await startBrowser();
  await b.page.goto(url);
  await until("game", async () => (await probe(b, "scene")) !== "", 20);
  const after = await number(b, "DamageLevel");
  check("an upgrade bought 1 s before the browser was killed is kept", bought > level2 && after === bought,
        `bought ${bought}, after the restart ${after}`);

  // Every menu entry opens its screen.
  await toField(b);
  const sizes = new Set();
  for (let entry = 0; entry <= 7; entry++) {
    const opened = await tapControl(b, `MainMenuOpen ${entry}`);
    await sleep(400);
    const size = opened ? await shot(b.page, `menu-${entry}`) : 0;
    check(`menu entry ${entry} opens its screen`, opened && size > 30000 && !sizes.has(size), size);
    sizes.add(size);
    await tapControl(b, "MainMenuClose");
  }

  // Typing on a phone: a touch on the coupon field gives the page's own text field the focus (a
  // phone shows its keyboard for it), and the input method's composition reaches the game's field
  // as it does on the desktop: composed, committed, erased by Backspace, and Enter ends the edit.
  // The syllable is outside the page's own fonts: it brings the fonts with every character, and
  // the field is drawn with them.
  {
    const fetched = () => requests.filter((r) => r.path.startsWith("/fonts/") && r.status === 200).length;
    const keyboard = () => read(b, `document.activeElement !== null && document.activeElement.id === "text-input"`);
    const fonts_before = await probe(b, "fonts");
    const fetched_before = fetched();
    await tapControl(b, "MainMenuOpen 7");
    const field = await until("field", () => probe(b, "at Input"), 5);
    if (field) {
      const [x, y] = field.split(" ").map(Number);
      await touch(b.cdp, x, y, 60);
    }
    check("a touch on the coupon field brings up the phone's keyboard", await until("focus", keyboard, 3));
    for (const step of ["ㅂ", "부", "뷀", "뷁"]) {
      await b.cdp.send("Input.imeSetComposition", { text: step, selectionStart: step.length, selectionEnd: step.length });
    }
    await sleep(200);
    const while_composing = await probe(b, "input");
    await b.cdp.send("Input.insertText", { text: "뷁" });
    const typed = await until("typed", async () => (await probe(b, "input")) === "뷁", 5);
    check("a composed syllable goes into the field once committed", while_composing === "" && typed,
          `"${while_composing}" while composing, then "${await probe(b, "input")}"`);
    const whole = await until("whole fonts", async () => (await probe(b, "fonts")) === "whole", 10);
    check("the page's own fonts are enough until a text needs more", fonts_before === "first" && fetched_before === 0,
          `${fonts_before}, ${fetched_before} fetched`);
    check("a syllable outside them brings the whole fonts", whole && fetched() === 2,
          `fonts ${await probe(b, "fonts")}, ${fetched()} fetched`);
    check("the field is drawn with them", (await shot(b.page, "coupon-typed")) > 30000);
    const key = (name, code) => ["keyDown", "keyUp"].reduce((p, type) => p.then(() =>
      b.cdp.send("Input.dispatchKeyEvent", { type, key: name, code: name, windowsVirtualKeyCode: code })), Promise.resolve());
    await b.cdp.send("Input.insertText", { text: "A1" });
    await key("Backspace", 8);
    check("typed letters and Backspace edit the field", await until("edited", async () => (await probe(b, "input")) === "뷁A", 5),
          `"${await probe(b, "input")}"`);
    await key("Enter", 13);
    check("Enter ends the edit and the keyboard goes", await until("ended", async () => !(await keyboard()), 5) &&
          (await probe(b, "input")) === "");
    await tapControl(b, "MainMenuClose");
  }

  // Offline: the server is gone, the service worker serves the page, and the game plays.
  await sleep(1500);  // the worker has kept every file
  server.kill();
  await b.page.reload();
  check("offline, the page starts from the service worker's copy", await scene(b, "Intro", 20));
  check("offline, the game plays", await toField(b));
  check("offline, the field is drawn", (await shot(b.page, "offline-field")) > 30000);

  await b.browser.close().catch(() => {});
  await killBrowser(b);
  console.log(`screenshots in ${shots}`);
}

main().catch((e) => { failed++; console.log("FAIL", e.stack || e); }).finally(async () => {
  for (const child of children) child.kill("SIGKILL");
  await sleep(300);  // the browser lets go of its profile
  for (const dir of [profile]) {
    try { fs.rmSync(dir, { recursive: true, force: true }); } catch (e) { /* a browser still closing */ }
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
});
