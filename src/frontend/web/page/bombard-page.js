// The page around the game: it mounts the player's storage before the game starts, tells the game
// when the page is hidden or shown, makes every commit durable within a second (and at once when
// the page is hidden or closed: on a reload or a closed tab through the service worker), lets one tab play at a time, turns the browser's back gesture
// into the game's back key, keeps the screen awake while the game asks, starts the sound with the
// first touch, fetches the fonts with every character when the game first needs them, brings up
// the phone's keyboard for the game's fields, and offers the progress as a file to download and
// takes one back.
"use strict";

const DATA = "/data";           // the store's folder in the game's file system
// How often the store's files go to the browser's storage. A commit waits for the next round, then
// for the storage thread's write and the round itself (tens of milliseconds, more on a busy phone):
// a round every 0.4 s keeps the whole way within a second.
const SYNC_PERIOD_MS = 400;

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
function commitAndPersist() {
  if (!started || ended) return Promise.resolve(true);
  Module._bombard_commit();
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
  onRuntimeInitialized: () => {
    started = true;
    // The service worker keeps its copy of the files only now that the page has them: its
    // requests are then answered "not modified", not sent the whole game a second time.
    if ("serviceWorker" in navigator) navigator.serviceWorker.register("sw.js").catch(() => {});
  },
  bombardEnded: (error) => {
    ended = true;
    persist().then(() => say(error ? "게임을 시작할 수 없습니다.\n" + error : "게임이 종료되었습니다."));
  },
  // A field of the game is edited (its box in the page's pixels) or no longer.
  bombardTextInput: (on, x, y, w, h) => textInput(on, x, y, w, h),
  // The game asks for the fonts with every character (answered 1 once they are in its files).
  bombardWholeFonts: () => wholeFonts(),
  // The game asks for the screen to stay on (or lets it sleep again).
  bombardKeepAwake: (on) => keepAwake(on),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
window.Module = Module;

function hidden(yes) {
  if (!started || ended) return;
  Module._bombard_set_hidden(yes ? 1 : 0);  // hidden: paused, the store committed
  if (yes) persist();
  else if (awakeWanted) keepAwake(true);     // the browser drops the wake lock with the page
}
// Going away (a reload, a closed tab): the browser ends the page's own copy to IndexedDB with the
// page, so the store's files, committed just before, go to the service worker, which writes them.
function handOver() {
  const worker = navigator.serviceWorker && navigator.serviceWorker.controller;
  if (!started || !worker) return;
  const entries = {}, buffers = [];
  const walk = (path) => {
    const stat = FS.stat(path);
    if (FS.isDir(stat.mode)) {
      entries[path] = { timestamp: stat.mtime, mode: stat.mode };
      for (const name of FS.readdir(path)) if (name !== "." && name !== "..") walk(path + "/" + name);
    } else if (FS.isFile(stat.mode)) {
      const contents = FS.readFile(path);
      entries[path] = { timestamp: stat.mtime, mode: stat.mode, contents };
      buffers.push(contents.buffer);
    }
  };
  try {
    walk(DATA);
    worker.postMessage({ bombardStore: { database: DATA, version: IDBFS.DB_VERSION, entries } }, buffers);
  } catch (e) {
    console.error("bombard: cannot hand the progress to the service worker:", e);
  }
}
document.addEventListener("visibilitychange", () => hidden(document.visibilityState === "hidden"));
window.addEventListener("pagehide", () => {
  hidden(true);
  handOver();
});
setInterval(() => { if (document.visibilityState !== "hidden") commitAndPersist(); }, SYNC_PERIOD_MS);

// The back gesture or key: the page keeps one entry of its own in the history, and going back
// from it is the game's back key.
history.pushState({ bombard: true }, "");
window.addEventListener("popstate", () => {
  if (started && !ended) Module._bombard_back();
  history.pushState({ bombard: true }, "");
});

// The fonts with every character: the page's own hold only the game's characters, and the rest
// (the Hangul a player may type) comes from the server the first time a text needs it. A failed
// fetch (offline before it was ever kept) is tried again after a while.
const WHOLE_FONTS = ["NanumGothic.ttf", "NanumGothicBold.ttf"];
let wholeFontsState = "wanting";  // "wanting", "fetching", "there"
function wholeFonts() {
  if (wholeFontsState === "wanting") {
    wholeFontsState = "fetching";
    Promise.all(WHOLE_FONTS.map((name) => fetch("fonts/" + name).then((r) => {
      if (!r.ok) throw new Error(`fonts/${name}: ${r.status}`);
      return r.arrayBuffer();
    }))).then((files) => {
      FS.mkdirTree("/fonts/whole");
      files.forEach((data, i) => FS.writeFile("/fonts/whole/" + WHOLE_FONTS[i], new Uint8Array(data)));
      wholeFontsState = "there";
    }).catch((e) => {
      console.warn("bombard: the fonts with every character could not be fetched:", e);
      setTimeout(() => { wholeFontsState = "wanting"; }, 10000);
    });
  }
  return wholeFontsState === "there" ? 1 : 0;
}

// Typing into the game's fields: a phone shows its keyboard (and its input method composes
// Hangul) only for a text field of the page, so the page's own hidden field takes the focus
// while the game edits one, and hands each typed text, composition and editing key to the game.
// The focus is given within the touch on a game's field (a phone shows no keyboard otherwise)
// and follows the game's own focus after.
const typing = document.getElementById("text-input");
let composing = false;
function toGame(kind, text) {
  if (started && !ended) Module.ccall("bombard_text", null, ["number", "string"], [kind, text]);
}
function textInput(on, x, y, w, h) {
  if (on) {
    Object.assign(typing.style, { left: `${x}px`, top: `${y}px`, width: `${Math.max(1, w)}px`, height: `${Math.max(1, h)}px` });
    if (document.activeElement !== typing) typing.focus({ preventScroll: true });
  } else if (document.activeElement === typing) {
    typing.blur();
  }
}
window.addEventListener("touchend", (e) => {
  const t = e.changedTouches[0];
  if (!t || !started || ended) return;
  const box = Module.canvas.getBoundingClientRect();
  if (Module._bombard_field_at(Math.round(t.clientX - box.left), Math.round(t.clientY - box.top))) {
    typing.focus({ preventScroll: true });
  }
}, true);
const EDIT_KEYS = new Set(["Backspace", "Delete", "Enter", "Escape", "ArrowLeft", "ArrowRight", "Home", "End"]);
// The game hears the keys through this field alone (not twice, as SDL's own listeners would).
for (const type of ["keydown", "keypress", "keyup"]) typing.addEventListener(type, (e) => e.stopPropagation());
typing.addEventListener("keydown", (e) => {
  if (e.isComposing || composing || e.keyCode === 229) return;  // the input method's own key
  if (EDIT_KEYS.has(e.key)) {
    e.preventDefault();
    toGame(2, e.key);
  }
});
typing.addEventListener("compositionstart", () => { composing = true; });
typing.addEventListener("compositionupdate", (e) => toGame(1, e.data || ""));
typing.addEventListener("compositionend", (e) => {
  composing = false;
  toGame(1, "");
  if (e.data) toGame(0, e.data);
});
typing.addEventListener("beforeinput", (e) => {
  if (e.isComposing || composing) return;  // the composition events carry it
  if (e.inputType === "deleteContentBackward") toGame(2, "Backspace");
  else if (e.inputType === "deleteContentForward") toGame(2, "Delete");
  else if (e.inputType.startsWith("insert")) {
    const text = e.data ?? (e.dataTransfer ? e.dataTransfer.getData("text/plain") : "");
    if (text) toGame(0, text);
  }
});
// The field itself keeps nothing: the game's field holds the text.
typing.addEventListener("input", () => { if (!composing) typing.value = ""; });
typing.addEventListener("compositionend", () => setTimeout(() => { if (!composing) typing.value = ""; }, 0));

// The screen stays awake while the game asks, where the browser can do it.
let awakeWanted = false, wakeLock = null;
function keepAwake(on) {
  awakeWanted = on;
  if (!("wakeLock" in navigator)) return;
  if (on && !wakeLock && document.visibilityState === "visible") {
    navigator.wakeLock.request("screen").then((lock) => {
      wakeLock = lock;
      lock.addEventListener("release", () => { wakeLock = null; });
    }).catch(() => {});
  } else if (!on && wakeLock) {
    wakeLock.release();
    wakeLock = null;
  }
}

// Browsers start sound only after a touch: the first one starts the game's.
function startSound() {
  const context = Module.SDL2 && Module.SDL2.audioContext;
  if (context && context.state !== "running") context.resume();
  if (context && context.state === "running") {
    ["touchstart", "pointerdown", "keydown"].forEach((t) => window.removeEventListener(t, startSound, true));
  }
}
["touchstart", "pointerdown", "keydown"].forEach((t) => window.addEventListener(t, startSound, true));

// The progress as a file: the same checked text as the desktop's --export and --import.
const menu = document.getElementById("menu");
document.getElementById("menu-button").addEventListener("click", () => {
  menu.style.display = menu.style.display === "flex" ? "none" : "flex";
});
document.getElementById("export").addEventListener("click", () => {
  menu.style.display = "none";
  const path = "/tmp/bombard-progress.txt";
  if (!started || ended || !Module.ccall("bombard_export", "number", ["string"], [path])) {
    say("진행 상황을 내보낼 수 없습니다.");
    return;
  }
  const blob = new Blob([FS.readFile(path)], { type: "text/plain" });
  const a = document.createElement("a");
  a.href = URL.createObjectURL(blob);
  a.download = "bombard-progress.txt";
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(a.href), 10000);
});
const upload = document.getElementById("import-file");
document.getElementById("import").addEventListener("click", () => { menu.style.display = "none"; upload.click(); });
upload.addEventListener("change", async () => {
  const file = upload.files[0];
  upload.value = "";
  if (!file || !started || ended) return;
  const path = "/tmp/bombard-import.txt";
  FS.writeFile(path, new Uint8Array(await file.arrayBuffer()));
  // A file that is not a whole progress file is refused before anything is asked or changed.
  const refused = Module.ccall("bombard_check_progress", "string", ["string"], [path]);
  if (refused) {
    console.warn("bombard: the progress file was refused:", refused);
    alert("진행 상황을 가져오지 못했습니다. 바뀐 것은 없습니다.\n진행 상황 파일이 아니거나, 잘렸거나, 바뀐 파일입니다.");
    return;
  }
  if (!confirm("지금의 진행 상황을 이 파일의 것으로 바꿀까요?\n(지금의 진행 상황은 백업으로 보관됩니다.)")) return;
  const message = Module.ccall("bombard_import", "string", ["string"], [path]);
  ended = true;  // the game closed its store for the import
  await persist();
  if (message) {
    console.warn("bombard: the progress file was not imported:", message);
    alert("진행 상황을 가져오지 못했습니다. 바뀐 것은 없습니다.\n" + message);
  }
  location.reload();
});

if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});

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
