// Serves a folder on 127.0.0.1 with the headers the game's page needs: cross-origin isolation
// (threads share memory only in an isolated page), files compressed as the browser accepts them,
// and validation by ETag instead of caching (the page's service worker keeps its own copy; an
// unchanged file costs a 304). Prints the address, then serves until stopped.
//   node tools/web/serve.mjs FOLDER [PORT] [--log]     (PORT 0: any free one)
// A file with a compressed copy beside it (NAME.br, NAME.gz, as the build makes them, no older
// than NAME) is sent as that copy; any other text-like file is gzipped here, once per version.
// --log prints one line a request: method, path, status, encoding and the bytes sent.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";

const args = process.argv.slice(2);
const log = args.includes("--log");
const [folder, portText] = args.filter((a) => a !== "--log");
const root = resolve(folder || ".");
const port = Number(portText ?? process.env.PORT ?? 8080);
const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".webmanifest": "application/manifest+json", ".png": "image/png", ".ttf": "font/ttf", ".txt": "text/plain; charset=utf-8",
};
const compressible = new Set([".html", ".js", ".mjs", ".wasm", ".data", ".json", ".webmanifest", ".ttf", ".txt"]);
const zipped = new Map();  // file -> { tag, body }: what this server gzipped itself

// The encodings the request accepts (q=0 refuses one).
function accepted(req) {
  const out = new Set();
  for (const part of String(req.headers["accept-encoding"] || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";");
    if (name && !params.some((p) => /^\s*q=0(\.0*)?\s*$/.test(p))) out.add(name);
  }
  return out;
}

// The copy kept beside `file` with `suffix`, when it is as new as the file.
async function beside(file, suffix, info) {
  try {
    const kept = await stat(file + suffix);
    return kept.isFile() && kept.mtimeMs >= info.mtimeMs ? file + suffix : null;
  } catch {
    return null;
  }
}

// What to send for `file`: { body, encoding, tag }.
async function content(file, info, encodings) {
  const version = `${info.size.toString(36)}-${Math.floor(info.mtimeMs).toString(36)}`;
  for (const [encoding, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
    if (!encodings.has(encoding)) continue;
    const copy = await beside(file, suffix, info);
    if (copy) return { body: await readFile(copy), encoding, tag: `"${version}-${encoding}"` };
  }
  if (encodings.has("gzip") && compressible.has(extname(file)) && info.size > 1024) {
    let z = zipped.get(file);
    if (!z || z.version !== version) {
      z = { version, body: gzipSync(await readFile(file), { level: 6 }) };
      zipped.set(file, z);
    }
    return { body: z.body, encoding: "gzip", tag: `"${version}-gzip"` };
  }
  return { body: await readFile(file), encoding: null, tag: `"${version}"` };
}

const server = createServer(async (req, res) => {
  const headers = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
    "Cache-Control": "no-cache",
  };
  const path = (() => { try { return decodeURIComponent(new URL(req.url, "http://x").pathname); } catch { return null; } })();
  let status = 200, encoding = null, sent = 0;
  try {
    if (path === null) throw Object.assign(new Error("bad address"), { code: "ENOENT" });
    let file = normalize(join(root, path));
    if (file !== root && !file.startsWith(root + sep)) throw Object.assign(new Error("outside"), { code: "ENOENT" });
    let info = await stat(file);
    if (info.isDirectory()) {
      file = join(file, "index.html");
      info = await stat(file);
    }
    const c = await content(file, info, accepted(req));
    encoding = c.encoding;
    const head = { ...headers, "Content-Type": types[extname(file)] || "application/octet-stream", ETag: c.tag,
                   Vary: "Accept-Encoding", ...(encoding ? { "Content-Encoding": encoding } : {}) };
    if (String(req.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, "")).includes(c.tag)) {
      status = 304;
      res.writeHead(304, head);
      res.end();
    } else {
      sent = c.body.length;
      res.writeHead(200, { ...head, "Content-Length": c.body.length });
      res.end(req.method === "HEAD" ? undefined : c.body);
    }
  } catch (e) {
    status = e.code === "ENOENT" || e.code === "ENOTDIR" ? 404 : 500;
    res.writeHead(status, { ...headers, "Content-Type": "text/plain" });
    res.end(status === 404 ? "not found\n" : "error\n");
  }
  if (log) console.log(`${req.method} ${path} ${status} ${encoding || "identity"} ${sent}`);
});
server.on("error", (e) => {
  console.error(`cannot serve on 127.0.0.1:${port}: ${e.message}`);
  process.exit(1);
});
server.listen(port, "127.0.0.1", () => {
  console.log(`Bombard is served at http://127.0.0.1:${server.address().port}/  (from ${root}; Ctrl+C stops)`);
});
