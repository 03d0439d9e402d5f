// The browser build's figures, measured in Debian's Chromium (headless, as a 390 x 844 phone at 3
// device pixels each, touch), each printed beside the desktop build's figure for the same thing
// from the same run and beside its goal:
//   - navigation to the intro's first frame, with a warm cache (the page's service worker holds
//     every file); and from the loading bar's last frame to the game's first;
//   - while attacking for 60 s (ten taps a second): the page's main thread busy (the browser's own
//     count, Performance.getMetrics TaskDuration), the frame times (animation frames; max, 99th
//     percentile, how many over 33 ms), and every Chromium process's CPU;
//   - the program's memory (the wasm heap) once every screen has been opened;
//   - the whole scenario suite under node against the native runner, both on the same two cores.
//   node bench/web/figures.cjs PAGE_FOLDER NATIVE_BUILD WEB_BUILD [DESKTOP_JSON]
// DESKTOP_JSON: the native benchmarks' JSON output of the same run (./dev bench writes one); the
// desktop figures missing from it are measured here. BOMBARD_WEB_ATTACK_SECONDS shortens the attack.
"use strict";
const { spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const driver = require("../../tests/web/page-driver.cjs");

const [pageFolder, nativeBuild, webBuild, desktopJson] = process.argv.slice(2).map((p) => p && path.resolve(p));
const root = path.resolve(__dirname, "..", "..");
const ATTACK_SECONDS = Number(process.env.BOMBARD_WEB_ATTACK_SECONDS || 60);
const LOADS = 3;  // warm navigations measured
const rows = [];  // [figure, web, desktop, goal, met]

const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const ms = (v) => (v === undefined || v === null || Number.isNaN(v) ? "-" : `${v.toFixed(0)} ms`);
function row(figure, web, desktop, goal, met) {
  rows.push([figure, web, desktop, goal, met === undefined ? "" : met ? "met" : "MISSED"]);
}

// --- the desktop's figures: the native benchmarks of the same run, or measured now -------------
function desktopFigures() {
  const wanted = ["BM_StartToIntroFirstFrame", "BM_LoadingBarToGameFirstFrame", "BM_PeakMemory", "BM_WindowPower"];
  const found = {};
  const take = (file) => {
    try {
      for (const b of JSON.parse(fs.readFileSync(file, "utf8")).benchmarks || [])
        if (wanted.includes(b.name.split("/")[0]) && !b.error_occurred) found[b.name.split("/")[0]] = b;
    } catch (e) { /* none there */ }
  };
  if (desktopJson) take(desktopJson);
  const missing = wanted.filter((w) => !found[w]);
  const bench = path.join(nativeBuild, "bombard_bench");
  if (missing.length && !fs.existsSync(bench)) console.log(`(no desktop figures for ${missing.join(", ")}: ${bench} is not built; ./dev bench builds it)`);
  if (missing.length && fs.existsSync(bench)) {
    const out = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "bombard-webbench-")), "desktop.json");
    console.log(`(the desktop's ${missing.join(", ")}: measuring)`);
    spawnSync(bench, [`--benchmark_filter=^(${missing.join("|")})(/|$)`, `--benchmark_out=${out}`, "--benchmark_out_format=json"],
              { stdio: ["ignore", "ignore", "inherit"], env: { ...process.env, BOMBARD_POWER_SECONDS: process.env.BOMBARD_POWER_SECONDS || "10" } });
    take(out);
    fs.rmSync(path.dirname(out), { recursive: true, force: true });
  }
  return found;
}

// --- the page -------------------------------------------------------------------------------
// The scenes drawn since the last navigation: [{ name, first, last }] (ms since navigation).
async function drawn(page) {
  const text = await driver.probe(page, "drawn");
  return text ? text.split(";").map((s) => {
    const [name, first, last] = s.split(" ");
    return { name, first: Number(first), last: Number(last) };
  }) : [];
}
const sceneDrawn = async (page, name) => (await drawn(page)).find((d) => d.name === name);

// CPU seconds of `pid` and every process below it (Chromium's renderer, GPU and other processes).
function treeCpuSeconds(pid) {
  const parents = new Map(), cpu = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(entry), Number(fields[1]));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / 100);  // USER_HZ is 100 on Linux
    } catch (e) { /* ended meanwhile */ }
  }
  let sum = 0;
  for (const [p, seconds] of cpu) {
    for (let q = p; q > 1; q = parents.get(q) || 0) if (q === pid) { sum += seconds; break; }
  }
  return sum;
}

async function loads(phone, url) {
  const { page } = phone;
  // A first visit: the service worker keeps every file, the terms are agreed.
  await page.goto(url);
  if (!(await driver.until(() => sceneDrawn(page, "Intro"), 60))) throw new Error("the intro was never drawn");
  const cold = (await sceneDrawn(page, "Intro")).first;
  if (!(await driver.tapControl(phone, "agree", 60, 20))) throw new Error("the terms were not shown");
  await driver.sleep(1500);  // the answer is written to the browser's storage within a second
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const cache = await caches.open("bombard");
    for (let i = 0; i < 100 && (await cache.keys()).length < 10; i++) await new Promise((r) => setTimeout(r, 100));
  });
  const intro = [], beyond = [], bar = [];
  for (let i = 0; i < LOADS; i++) {
    await page.goto(url);
    if (!(await driver.until(() => sceneDrawn(page, "Intro"), 30))) throw new Error("the intro was never drawn");
    intro.push((await sceneDrawn(page, "Intro")).first);
    const tapped = await page.evaluate(() => performance.now());
    if (!(await driver.tapControl(phone, "PlayGameScene", 60, 10))) throw new Error("no start control on the intro");
    const game = await driver.until(() => sceneDrawn(page, "SampleScene"), 30);
    if (!game) {
      throw new Error(`the game was never drawn (drawn: ${await driver.probe(page, "drawn")}, scene ${await driver.probe(page, "scene")}, ` +
                      `start control ${await driver.probe(page, "control PlayGameScene")}, terms ${await driver.probe(page, "control agree")}, notice "${await page.evaluate(() => document.getElementById("notice").textContent)}")`);
    }
    const last = (await drawn(page)).filter((d) => d.name === "Intro").pop();
    beyond.push(game.first - last.last);
    bar.push(last.last - tapped);
  }
  return { cold, intro, beyond, bar };
}

async function attack(phone) {
  const { page, cdp } = phone;
  await driver.tapControl(phone, "Help 1");
  const at = await driver.control(page, "launch_bomb", 10);
  if (!at) throw new Error("no attack control on the field");
  await driver.sleep(1000);
  await cdp.send("Performance.enable", { timeDomain: "timeTicks" });
  const metric = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  // Animation frames, counted by the page itself from here on.
  await page.evaluate(() => {
    window.bombardFrames = [];
    const note = (t) => { window.bombardFrames.push(t); requestAnimationFrame(note); };
    requestAnimationFrame(note);
  });
  const gold = async () => Number(await driver.probe(page, "number Gold")) || 0;  // "absent": none yet
  await driver.probe(page, "turns");  // from here on
  const m0 = await metric(), cpu0 = treeCpuSeconds(phone.child.pid), gold0 = await gold();
  const end = Date.now() + ATTACK_SECONDS * 1000;
  let taps = 0;
  while (Date.now() < end) {  // ten taps a second, as the desktop's figure taps its attack key
    await driver.touch(cdp, at[0], at[1], 50);
    await driver.sleep(50);
    taps++;
  }
  const m1 = await metric(), cpu1 = treeCpuSeconds(phone.child.pid);
  const gold1 = await gold();
  const turns = (await driver.probe(page, "turns")).split(" ").map(Number).sort((a, b) => a - b);
  const times = await page.evaluate(() => window.bombardFrames);
  const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
  const p99 = (v) => v[Math.min(v.length - 1, Math.floor(v.length * 0.99))];
  const wall = m1.Timestamp - m0.Timestamp;
  return {
    busy: (100 * (m1.TaskDuration - m0.TaskDuration)) / wall,
    script: (100 * (m1.ScriptDuration - m0.ScriptDuration)) / wall,
    processes: (100 * (cpu1 - cpu0)) / wall,
    frames: gaps.length,
    hz: gaps.length / (times[times.length - 1] - times[0]) * 1000,
    max: gaps[gaps.length - 1],
    p99: p99(gaps),
    turnMax: turns[turns.length - 1],
    turnP99: p99(turns),
    seconds: wall,
    over33: gaps.filter((g) => g > 33).length,
    taps,
    gold: gold1 - gold0,
  };
}

// The baseline of the frame times: a bare WebGL page of the same size in the same browser, which
// each animation frame clears its canvas and copies one full picture of the game canvas's size onto
// it (what the game's page does at the least each frame it draws). What it drops, this browser's
// drawing drops whatever the page does.
async function bareFrames(phone, seconds) {
  const { page } = phone;
  await page.goto("about:blank");
  return page.evaluate(async (seconds) => {
    document.body.style.margin = "0";
    const c = document.createElement("canvas");
    c.style.cssText = "width: 100vw; height: 100vh; display: block";
    document.body.appendChild(c);
    c.width = Math.round(c.clientWidth * devicePixelRatio);
    c.height = Math.round(c.clientHeight * devicePixelRatio);
    const gl = c.getContext("webgl", { antialias: false, depth: false });  // as the game asks for its own
    const shader = (type, text) => {
      const s = gl.createShader(type);
      gl.shaderSource(s, text);
      gl.compileShader(s);
      return s;
    };
    const program = gl.createProgram();
    gl.attachShader(program, shader(gl.VERTEX_SHADER, "attribute vec2 p; varying vec2 t; void main() { t = p * 0.5 + 0.5; gl_Position = vec4(p * vec2(1.0, 0.82), 0, 1); }"));
    gl.attachShader(program, shader(gl.FRAGMENT_SHADER, "precision mediump float; varying vec2 t; uniform sampler2D s; void main() { gl_FragColor = texture2D(s, t); }"));
    gl.linkProgram(program);
    gl.useProgram(program);
    gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
    const w = c.width, h = Math.round(c.width * 16 / 9), pixels = new Uint8Array(w * h * 4);
    for (let i = 0; i < pixels.length; i++) pixels[i] = (i >> 12) & 255;  // bands of colour, as a drawn screen is
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    const times = [];
    await new Promise((done) => {
      const frame = (t) => {
        times.push(t);
        gl.clearColor(0.1, 0.1, 0.15, 1);
        gl.clear(gl.COLOR_BUFFER_BIT);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        if (t - times[0] < seconds * 1000) requestAnimationFrame(frame);
        else done();
      };
      requestAnimationFrame(frame);
    });
    const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    return { max: gaps[gaps.length - 1], p99: gaps[Math.floor(gaps.length * 0.99)], over33: gaps.filter((g) => g > 33).length,
             frames: gaps.length, hz: gaps.length / (times[times.length - 1] - times[0]) * 1000 };
  }, seconds);
}

async function heap(phone) {
  const { page } = phone;
  const steps = [];
  for (let i = 0; i <= 7; i++) steps.push([`MainMenuOpen ${i}`], ["MainMenuClose"]);
  steps.push(["Help 0"], ["Help 1"], ["OpenPanel"], ["ClosePanel"], ["SubMenuopcl"], ["SubMenuopcl"]);
  let opened = 0;
  for (const [op] of steps) {
    if (await driver.tapControl(phone, op, 60, 3)) opened++;
    await driver.sleep(300);
  }
  const memory = await page.evaluate(() => wasmMemory.buffer.byteLength);
  const used = Number(await driver.probe(page, "heap"));
  return { opened, of: steps.length, memory, used };
}

// --- the scenario suite under node and natively ---------------------------------------------
function timed(command, args) {
  const t0 = process.hrtime.bigint();
  const r = spawnSync("taskset", ["-c", "0,1", command, ...args], {
    cwd: root, encoding: "utf8", env: { ...process.env, BOMBARD_TEST_SCENES: "1" }, maxBuffer: 64 << 20 });
  const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
  return { seconds, ok: r.status === 0, tail: `${r.stdout || ""}${r.stderr || ""}`.trim().split("\n").slice(-3).join(" | ") };
}

async function main() {
  const desktop = desktopFigures();
  const counter = (name, key) => desktop[name] && desktop[name][key];

  const { server, url } = await driver.serve(pageFolder);
  const phone = await driver.startPhone({ gpu: true });
  let l, a, h, bare;
  try {
    l = await loads(phone, url);
    a = await attack(phone);
    h = await heap(phone);
    bare = await bareFrames(phone, Math.min(20, ATTACK_SECONDS));
  } finally {
    await phone.close();
    server.kill();
  }
  const intro = median(l.intro), beyond = median(l.beyond);
  row("navigation -> intro's first frame, warm (median of 3)", `${ms(intro)} (max ${ms(Math.max(...l.intro))}; cold ${ms(l.cold)})`,
      `${ms(counter("BM_StartToIntroFirstFrame", "intro_first_frame_ms"))} (start -> first frame)`, "<= 1500 ms", intro <= 1500);
  row("loading bar's last frame -> game's first frame", `${ms(beyond)} (max ${ms(Math.max(...l.beyond))}; bar ${ms(median(l.bar))})`,
      ms(counter("BM_LoadingBarToGameFirstFrame", "bar_end_to_game_frame_ms")), "<= 500 ms", beyond <= 500);
  const power = counter("BM_WindowPower", "playing_cpu_%");
  row(`main thread busy, attacking ${a.seconds.toFixed(0)} s (${(a.taps / a.seconds).toFixed(1)} taps/s, +${a.gold.toFixed(0)} gold)`,
      `${a.busy.toFixed(1)} % (script ${a.script.toFixed(1)} %)`,
      power !== undefined ? `${power.toFixed(1)} % (whole process)` : "- (BM_WindowPower: no Xvfb?)", "<= 10 %", a.busy <= 10);
  row("every Chromium process's CPU, attacking", `${a.processes.toFixed(1)} % of a core`, "", "", undefined);
  const frames = (f) => `max ${ms(f.max)}, 99th ${ms(f.p99)}, ${f.over33} over 33 ms of ${f.frames} (${f.hz.toFixed(1)} Hz)`;
  row("frame times, attacking", frames(a), "", "none over 33 ms", a.over33 === 0);
  row("frame times, a bare WebGL page of the same size", frames(bare), "", "", undefined);
  const ms1 = (v) => `${v.toFixed(1)} ms`;
  row("the game's turn on the main thread, attacking", `max ${ms1(a.turnMax)}, 99th ${ms1(a.turnP99)}`, "", "", undefined);
  const mib = (b) => `${(b / 1048576).toFixed(1)} MiB`;
  row(`wasm heap, every screen opened (${h.opened} of ${h.of} taps)`, `${mib(h.memory)} (allocated ${mib(h.used)})`,
      counter("BM_PeakMemory", "peak_MiB") !== undefined ? `${counter("BM_PeakMemory", "peak_MiB").toFixed(1)} MiB (peak resident)` : "-",
      "<= 96 MiB", h.memory <= 96 * 1048576);

  const native = timed(path.join(nativeBuild, "bombard-headless"), ["scenario", "tests/scenarios"]);
  const node = timed(process.execPath, ["--no-experimental-fetch", path.join(webBuild, "bombard-headless.js"), "scenario", "tests/scenarios"]);
  const ratio = node.seconds / native.seconds;
  row("scenario suite, two cores", `${node.seconds.toFixed(1)} s under node${node.ok ? "" : " (FAILED: " + node.tail + ")"}`,
      `${native.seconds.toFixed(1)} s native${native.ok ? "" : " (FAILED: " + native.tail + ")"}`, "<= 4x native",
      node.ok && native.ok && ratio <= 4);
  rows[rows.length - 1][1] += ` = ${ratio.toFixed(2)}x`;

  const head = ["figure", "web (Chromium, 390x844 DPR 3)", "desktop, same run", "goal", ""];
  const widths = head.map((h, i) => Math.max(h.length, ...rows.map((r) => String(r[i]).length)));
  const line = (r) => r.map((c, i) => String(c).padEnd(widths[i])).join("  ").trimEnd();
  console.log(line(head));
  console.log(widths.map((w) => "-".repeat(w)).join("  "));
  rows.forEach((r) => console.log(line(r)));
}

main().catch((e) => {
  console.log("the web figures could not be measured:", e.stack || e);
  process.exit(1);
});
