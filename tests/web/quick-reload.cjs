// Progress made just before the page goes away is kept: the terms agreed and, on the field, gold
// paid by a kill, each followed at once (100 ms, well inside the page's 1 s copy to the browser's
// storage) by a navigation to the page again, then by the tab closed and a new one opened.
//   node quick-reload.cjs PAGE_FOLDER
"use strict";
const path = require("node:path");
const driver = require("./page-driver.cjs");

let passed = 0, failed = 0;
function check(what, ok, detail) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail !== undefined ? ` (${detail})` : ""}`);
}
const gold = async (page) => Number(await driver.probe(page, "number Gold")) || 0;  // "absent": none yet
const started = (page) => driver.until(async () => (await driver.probe(page, "scene")) !== "", 30);

async function main() {
  const { server, url } = await driver.serve(path.resolve(process.argv[2] || "build-web/page"));
  const phone = await driver.startPhone();
  try {
    let { page } = phone;
    await page.goto(url);
    check("the terms are shown", await driver.control(page, "agree", 30) !== null);
    // The page is the service worker's once it is active (it claims the pages open then).
    check("the service worker holds the page",
          await driver.until(() => page.evaluate(() => !!(navigator.serviceWorker && navigator.serviceWorker.controller)), 20));
    await driver.tapControl(phone, "agree");
    await driver.sleep(100);
    await page.goto(url);
    await started(page);
    check("terms agreed 100 ms before a reload stay agreed", (await driver.probe(page, "number agree")) === "1" &&
          (await driver.probe(page, "control agree")) === "");
    if (await driver.tapControl(phone, "agree", 60, 1)) await driver.sleep(1500);  // lost: agreed again for what follows

    await driver.tapControl(phone, "PlayGameScene");
    await driver.sceneIs(page, "SampleScene", 30);
    await driver.tapControl(phone, "Help 1");
    const before = await gold(page);
    for (let i = 0; i < 30 && (await gold(page)) <= before; i++) if (!(await driver.tapControl(phone, "launch_bomb", 1000))) break;
    const paid = await gold(page);
    await driver.sleep(100);
    await page.goto(url);
    await started(page);
    check("gold paid 100 ms before a reload is kept", paid > before && (await gold(page)) === paid, `${before} -> ${paid}, after ${await gold(page)}`);

    // The tab closed right after a change, a new tab opened.
    await driver.tapControl(phone, "PlayGameScene");
    await driver.sceneIs(page, "SampleScene", 30);
    const again = await gold(page);
    for (let i = 0; i < 30 && (await gold(page)) <= again; i++) if (!(await driver.tapControl(phone, "launch_bomb", 1000))) break;
    const last = await gold(page);
    await driver.sleep(100);
    await page.close({ runBeforeUnload: false });
    page = phone.page = await phone.browser.contexts()[0].newPage();
    phone.cdp = await phone.browser.contexts()[0].newCDPSession(page);
    await page.goto(url);
    await started(page);
    check("gold paid 100 ms before the tab was closed is kept", last > again && (await gold(page)) === last,
          `${again} -> ${last}, in the new tab ${await gold(page)}`);
  } finally {
    await phone.close();
    server.kill();
  }
}

main().catch((e) => { failed++; console.log("FAIL", e.stack || e); }).finally(() => {
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
});
