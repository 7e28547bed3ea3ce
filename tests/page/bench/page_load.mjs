#!/usr/bin/env node
// Prints what loading the built page costs: the bytes it requests (raw, gzip, Brotli as
// the program embeds them) and the time from the request of index.html to the first paint
// and to the first history reply on screen, in Debian's chromium.
import { readdirSync, readFileSync, statSync } from "node:fs";
import path from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { fakeBridgeScript, launchBrowser, makeItems, outDir, startServer } from "../browser/harness.mjs";

const RUNS = Number(process.env.PAGE_BENCH_RUNS ?? 15);

const brotli = (data) =>
  brotliCompressSync(data, { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }).length;

function sizes(files) {
  let raw = 0;
  let gz = 0;
  let br = 0;
  for (const file of files) {
    const data = readFileSync(file);
    raw += data.length;
    gz += gzipSync(data, { level: 9 }).length;
    br += brotli(data);
  }
  return { raw, gz, br };
}

function allFiles(dir) {
  return readdirSync(dir).flatMap((name) => {
    const file = path.join(dir, name);
    return statSync(file).isDirectory() ? allFiles(file) : [file];
  });
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const kib = (n) => `${(n / 1024).toFixed(1)} KiB`;

// Records when the first card appears, measured from the navigation's start.
const markFirstCard = `
  new MutationObserver((_, observer) => {
    if (document.querySelector("[data-slot=clipboard-item]")) {
      window.__firstCard = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
`;

const server = await startServer();
const browser = await launchBrowser();
try {
  const paint = [];
  const firstCard = [];
  let loaded = [];
  for (let run = 0; run < RUNS; run++) {
    const page = await browser.context.newPage();
    await page.addInitScript(fakeBridgeScript({ items: makeItems(24) }));
    await page.addInitScript(markFirstCard);
    server.served.length = 0;
    await page.goto(server.url, { waitUntil: "load" });
    await page.waitForFunction(() => window.__firstCard !== undefined);
    const t = await page.evaluate(() => ({
      paint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime ?? NaN,
      card: window.__firstCard,
    }));
    paint.push(t.paint);
    firstCard.push(t.card);
    loaded = [...new Set(server.served)];
    await page.close();
  }

  const page = sizes(loaded);
  const everything = sizes(allFiles(outDir));
  console.log(`page files requested: ${loaded.length}`);
  for (const file of loaded) console.log(`  ${path.relative(outDir, file)}`);
  console.log(`bytes loaded: raw ${kib(page.raw)}, gzip ${kib(page.gz)}, brotli ${kib(page.br)}`);
  console.log(`whole out/ (${allFiles(outDir).length} files): raw ${kib(everything.raw)}, brotli ${kib(everything.br)}`);
  console.log(`first paint (${RUNS} loads): median ${median(paint).toFixed(1)} ms, min ${Math.min(...paint).toFixed(1)} ms, max ${Math.max(...paint).toFixed(1)} ms`);
  console.log(`first history reply on screen: median ${median(firstCard).toFixed(1)} ms, min ${Math.min(...firstCard).toFixed(1)} ms, max ${Math.max(...firstCard).toFixed(1)} ms`);
} finally {
  await browser.close();
  await server.close();
}
