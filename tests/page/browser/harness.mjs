// Shared set-up for the page's browser tests and benchmark: a static server for out/ on
// the loopback interface, Debian's chromium through playwright-core, and a scripted
// stand-in for the program's command bridge.
import { createReadStream, mkdtempSync, rmSync, statSync } from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const outDir = path.join(repoRoot, "out");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".png": "image/png",
  ".ico": "image/x-icon",
  ".woff2": "font/woff2",
  ".txt": "text/plain",
};

/** Serves out/ like the program does: the path, then with ".html", then "/index.html",
 *  then index.html itself. */
export function resolvePageFile(urlPath) {
  const clean = path.posix.normalize(decodeURIComponent(urlPath.split("?")[0]));
  const candidates = [clean, `${clean}.html`, path.posix.join(clean, "index.html"), "/index.html"];
  for (const candidate of candidates) {
    const file = path.join(outDir, candidate);
    if (!file.startsWith(outDir)) continue;
    try {
      if (statSync(file).isFile()) return file;
    } catch {}
  }
  return path.join(outDir, "index.html");
}

export async function startServer() {
  const served = [];
  const server = http.createServer((req, res) => {
    const file = resolvePageFile(req.url ?? "/");
    served.push(file);
    res.writeHead(200, { "content-type": TYPES[path.extname(file)] ?? "application/octet-stream" });
    createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    served,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(os.tmpdir(), "tessel-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--headless",
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
    viewport: { width: 800, height: 600 },
  });
  return {
    context,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Installed before any page script: answers the page's commands from window.__fake,
 *  which tests change with page.evaluate. Every call is recorded in window.__fake.calls, with
 *  whether the page had attached to its first view when it came. */
export function fakeBridgeScript(seed) {
  const fake = {
    items: [],
    limit: 100,
    calls: [],
    // command -> error text; the next call of that command rejects with it.
    failNext: {},
    // command -> milliseconds the reply waits.
    delay: {},
    // When set, the history reply also keeps only the entries whose last-seen date lies
    // within the filter's dates, compared as calendar dates the way the program does.
    filterDates: false,
    ...seed,
  };
  const install = (initial) => {
    const state = (window.__fake = initial);
    const reply = {
      get_clipboard_history: ({ filter }) => {
        const q = filter?.search_query;
        const day = (text) => text.slice(0, 10);
        return state.items.filter(
          (i) =>
            (!q || i.content.toLowerCase().includes(q.toLowerCase())) &&
            (!state.filterDates ||
              ((!filter?.start_date || day(i.updated_at) >= day(filter.start_date)) &&
                (!filter?.end_date || day(i.updated_at) <= day(filter.end_date)))),
        );
      },
      delete_clipboard_item: ({ id }) => {
        const before = state.items.length;
        state.items = state.items.filter((i) => i.id !== id);
        return before - state.items.length;
      },
      get_trigger_limit_from_store: () => state.limit,
      update_trigger_limit: ({ newLimit }) => {
        state.limit = newLimit;
        return null;
      },
    };
    window.__TESSEL_IPC__ = {
      invoke(command, args = {}) {
        // Whether the page's script had attached to the first view yet (React marks the nodes
        // it has taken over).
        const first = document.querySelector("[data-slot=sidebar-wrapper]");
        const attached = !!first && Object.keys(first).some((key) => key.startsWith("__react"));
        state.calls.push({ command, args: JSON.parse(JSON.stringify(args)), attached });
        return new Promise((resolve, reject) => {
          const finish = () => {
            if (state.failNext[command]) {
              const error = state.failNext[command];
              delete state.failNext[command];
              reject(error);
            } else if (!reply[command]) {
              reject(`Command ${command} not found`);
            } else {
              resolve(JSON.parse(JSON.stringify(reply[command](args))));
            }
          };
          const wait = state.delay[command] ?? 0;
          if (wait > 0) setTimeout(finish, wait);
          else queueMicrotask(finish);
        });
      },
    };
  };
  return `(${install.toString()})(${JSON.stringify(fake)});`;
}

/** History rows as the program replies them, newest first. */
export function makeItems(count, { content = (i) => `Clip number ${i}` } = {}) {
  const pad = (n) => String(n).padStart(2, "0");
  const now = new Date();
  const stamp = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  return Array.from({ length: count }, (_, k) => {
    const i = count - k;
    return {
      id: i,
      content: content(i),
      content_type: "text",
      created_at: `${stamp} ${pad(i % 24)}:${pad(i % 60)}:00`,
      updated_at: `${stamp} ${pad(i % 24)}:${pad(i % 60)}:00`,
    };
  });
}
