#!/usr/bin/env node
// Writes the first view of the page into out/index.html: renders the app with the
// server build in out-ssr/ and puts the markup in place of the outlet comment, and turns the
// entry script into a fetch the page starts by itself.
import { readFile, rm, writeFile } from "node:fs/promises";
import { fileURLToPath, pathToFileURL } from "node:url";
import path from "node:path";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const serverDir = path.join(root, "out-ssr");
const indexFile = path.join(root, "out", "index.html");
const OUTLET = "<!--app-html-->";

const { render } = await import(pathToFileURL(path.join(serverDir, "server.js")).href);
const html = await readFile(indexFile, "utf8");
if (!html.includes(OUTLET)) throw new Error(`${indexFile} has no ${OUTLET} outlet`);
// The entry script is only fetched with the document; the page starts it once its first view
// shows (see index.html).
const ENTRY = /<script type="module" crossorigin src="([^"]+)"><\/script>/;
if (!ENTRY.test(html)) throw new Error(`${indexFile} has no entry script`);
const page = html
  .replace(ENTRY, (_, src) => `<link rel="preload" as="script" crossorigin href="${src}" data-page-script>`)
  .replace(OUTLET, () => render());
await writeFile(indexFile, page);
await rm(serverDir, { recursive: true, force: true });
console.log("prerender-page: wrote the first view into out/index.html");
