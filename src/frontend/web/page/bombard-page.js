// The page around the game: it mounts the player's storage before the game starts, tells the game
// when the page is hidden or shown, makes every commit durable within a second (and at once when
// the page is hidden or closed), and lets one tab play at a time.
"use strict";

const DATA = "/data";           // the store's folder in the game's file system
const SYNC_PERIOD_MS = 1000;    // a commit reaches the browser's storage within this

const notice = document.getElementById("notice");
function say(text) {
  notice.textContent = text;
  notice.style.display = "flex";
}

// Writes the store's folder to the browser's storage (IndexedDB); one write at a time, and a write
// asked for meanwhile follows the one under way.
let syncing = false, syncAgain = false, syncWaiters = [];
function persist() {
  return new Promise((resolve) => {
    syncWaiters.push(resolve);
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    const waiters = syncWaiters; syncWaiters = [];
    FS.syncfs(false, (err) => {
      if (err) console.error("bombard: cannot write the progress to the browser's storage:", err);
      syncing = false;
      waiters.forEach((w) => w(!err));
      if (syncAgain) { syncAgain = false; persist(); }
    });
  });
}

let started = false, ended = false;
function flushAndPersist() {
  if (!started || ended) return Promise.resolve(true);
  Module._bombard_flush();
  return persist();
}

var Module = {
  canvas: document.getElementById("canvas"),
  preRun: [() => {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    Module.addRunDependency("bombard-data");
    FS.syncfs(true, (err) => {
      if (err) {
        say("저장된 진행 상황을 읽을 수 없습니다.\n" + err);
        return;  // the game does not start on an empty store over a progress it could not read
      }
      Module.removeRunDependency("bombard-data");
    });
  }],
  onRuntimeInitialized: () => { started = true; },
  bombardEnded: (error) => {
    ended = true;
    persist().then(() => say(error ? "게임을 시작할 수 없습니다.\n" + error : "게임이 종료되었습니다."));
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
window.Module = Module;

function hidden(yes) {
  if (!started || ended) return;
  Module._bombard_set_hidden(yes ? 1 : 0);  // hidden: paused, the store committed
  if (yes) persist();
}
document.addEventListener("visibilitychange", () => hidden(document.visibilityState === "hidden"));
window.addEventListener("pagehide", () => hidden(true));
setInterval(() => { if (document.visibilityState !== "hidden") flushAndPersist(); }, SYNC_PERIOD_MS);

function start() {
  const script = document.createElement("script");
  script.src = "bombard.js";
  document.body.appendChild(script);
}

// One tab plays: the others say so and wait; the lock passes on when the playing tab closes.
if (navigator.locks) {
  navigator.locks.request("bombard-game", { ifAvailable: true }, (lock) => {
    if (!lock) {
      say("게임이 다른 탭에서 열려 있습니다.\n그 탭을 닫으면 여기서 계속할 수 있습니다.");
      navigator.locks.request("bombard-game", () => { location.reload(); return new Promise(() => {}); });
      return;
    }
    start();
    return new Promise(() => {});  // held for as long as the page lives
  });
} else {
  start();
}
