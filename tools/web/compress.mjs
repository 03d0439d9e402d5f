// Writes the compressed copies of a file that tools/web/serve.mjs sends in its place: NAME.gz
// (gzip, level 9) and NAME.br (brotli, quality 9: within 12 % of the best at a twentieth of its
// time on the game's program). Each is written beside its final name and then renamed over it.
//   node tools/web/compress.mjs FILE OUTPUT_FOLDER
import { readFileSync, renameSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";

const [file, folder] = process.argv.slice(2);
if (!file || !folder) {
  console.error("usage: node compress.mjs FILE OUTPUT_FOLDER");
  process.exit(2);
}
const body = readFileSync(file);
const copies = {
  ".gz": gzipSync(body, { level: 9 }),
  ".br": brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9,
                                              [constants.BROTLI_PARAM_SIZE_HINT]: body.length } }),
};
for (const [suffix, data] of Object.entries(copies)) {
  const out = join(folder, basename(file) + suffix);
  writeFileSync(out + ".part", data);
  renameSync(out + ".part", out);
}
