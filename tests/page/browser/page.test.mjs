// The built page (out/) in Debian's chromium, against a scripted command bridge.
import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import path from "node:path";
import { after, before, beforeEach, describe, test } from "node:test";
import { fakeBridgeScript, launchBrowser, makeItems, repoRoot, startServer } from "./harness.mjs";

const SHOTS = path.join(repoRoot, "artifacts", "page-screenshots");
let server;
let browser;
let page;
let problems;
let logs;

before(async () => {
  mkdirSync(SHOTS, { recursive: true });
  server = await startServer();
  browser = await launchBrowser();
  await browser.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: server.url.slice(0, -1) });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

beforeEach(async () => {
  await page?.close();
  page = undefined;
});

/** Opens the page with the given bridge state and waits for the first view to settle. */
async function open(seed = {}, { waitFor = "[data-slot=history-view]", colorScheme = "light", now } = {}) {
  page = await browser.context.newPage();
  problems = [];
  logs = [];
  page.on("pageerror", (e) => problems.push(`pageerror: ${e.message}`));
  page.on("console", (m) => {
    logs.push(`${m.type()}: ${m.text()}`);
    if (m.type() === "error" && !/^Failed to /.test(m.text())) problems.push(`console: ${m.text()}`);
  });
  await page.emulateMedia({ colorScheme });
  // A fixed clock for the page's dates; timers keep running.
  if (now) await page.clock.setFixedTime(now);
  await page.addInitScript(fakeBridgeScript(seed));
  await page.goto(server.url);
  if (waitFor) await page.waitForSelector(waitFor);
  return page;
}

const calls = (command) => page.evaluate((c) => window.__fake.calls.filter((x) => x.command === c), command);
const badge = () => page.locator("[data-slot=badge]").innerText();
const cards = () => page.locator("[data-slot=clipboard-item]");
const toast = (text) => page.locator("[data-sonner-toast]", { hasText: text });
const shot = (name) => page.screenshot({ path: path.join(SHOTS, `${name}.png`) });

/** Rows of [selector, CSS property, expected computed value]; returns the rows that differ. */
const mismatches = (rows) =>
  page.evaluate((rows) => {
    const wrong = [];
    for (const [selector, property, expected] of rows) {
      const el = document.querySelector(selector);
      const actual = el ? getComputedStyle(el).getPropertyValue(property) : "(absent)";
      if (actual !== expected) wrong.push([selector, property, expected, actual]);
    }
    return wrong;
  }, rows);

/** Waits until the console has a line, e.g. "error: Failed to ...". */
async function consoleLine(line) {
  if (logs.includes(line)) return;
  await page
    .waitForEvent("console", { predicate: (m) => `${m.type()}: ${m.text()}` === line, timeout: 5000 })
    .catch(() => assert.fail(`console line ${JSON.stringify(line)} in ${JSON.stringify(logs)}`));
}

/** Waits until every finite transition and animation in the page has run to its end. */
const animationsDone = () =>
  page.evaluate(async () => {
    for (;;) {
      const running = document
        .getAnimations()
        .filter((a) => a.playState === "running" && a.effect?.getComputedTiming().iterations !== Infinity);
      if (running.length === 0) return;
      await Promise.allSettled(running.map((a) => a.finished));
    }
  });

describe("first view", () => {
  test("is in index.html: document, theme script, sidebar, header and spinner", async () => {
    const html = await (await fetch(server.url)).text();
    assert.match(html, /<html lang="en">/);
    assert.match(html, /<title>Tessel - Clipboard Manager<\/title>/);
    assert.match(html, /<link rel="icon" href="\/favicon.ico" type="image\/x-icon" sizes="16x16"/);
    assert.match(html, /<meta name="viewport" content="width=device-width, initial-scale=1"/);
    const body = html.slice(html.indexOf("<body"));
    assert.match(body, /^<body class="[^"]*antialiased[^"]*">\s*<script>/, "the theme script opens the body");
    assert.ok(body.indexOf("prefers-color-scheme") < body.indexOf('id="root"'));
    const inline = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
    const theme = inline.filter((code) => /localStorage|prefers-color-scheme/.test(code));
    assert.equal(theme.length, 1, "one theme start-up script");
    assert.equal([...html.matchAll(/<script\b/g)].length, inline.length, "no other script in the document");
    assert.match(html, /data-state="expanded"/);
    assert.match(html, /data-active="true"[^>]*>.*?History/);
    assert.match(html, /<h1[^>]*>Clipboard History<\/h1>/);
    assert.match(html, /data-slot="history-loading"/);
    assert.match(html, />essel</);
  });

  test("paints without any script file, in the OS colour scheme", async () => {
    page = await browser.context.newPage();
    await page.route("**/*.js", (route) => route.abort());
    await page.emulateMedia({ colorScheme: "dark" });
    await page.goto(server.url);
    assert.equal(await page.locator("h1").innerText(), "Clipboard History");
    assert.ok(await page.locator("[data-slot=history-loading] svg").isVisible());
    assert.deepEqual(
      await mismatches([
        ["[data-slot=history-loading]", "height", "256px"],
        ["[data-slot=history-loading] svg", "width", "24px"],
        ["[data-slot=history-loading] svg", "color", "oklch(0.708 0 0)"],
        ["[data-slot=history-loading] svg", "animation-duration", "1s"],
      ]),
      [],
    );
    assert.ok(await page.getByRole("button", { name: "History" }).isVisible());
    assert.equal(await page.evaluate(() => document.documentElement.className), "dark");
    // The body carries the two font variables and grey-scale smoothing.
    const body = await page.evaluate(() => {
      const style = getComputedStyle(document.body);
      return {
        classes: [...document.body.classList],
        sans: style.getPropertyValue("--font-sans-family"),
        anton: style.getPropertyValue("--font-anton-family"),
        family: style.fontFamily,
        smoothing: style.getPropertyValue("-webkit-font-smoothing"),
      };
    });
    assert.deepEqual(body.classes, ["font-sans-variable", "font-anton-variable", "antialiased"]);
    assert.match(body.sans, /^ui-sans-serif, system-ui, sans-serif/);
    assert.match(body.anton, /^"Anton", ui-sans-serif/);
    assert.match(body.family, /^ui-sans-serif, system-ui, sans-serif/);
    assert.equal(body.smoothing, "antialiased");
    assert.equal(await page.evaluate(() => document.documentElement.style.colorScheme), "dark");
  });

  test("shows once the display font and the logo, both inside the page's files, are ready", async () => {
    page = await browser.context.newPage();
    await page.route("**/*.js", (route) => route.abort());
    await page.addInitScript(() => {
      // What the page holds at the moment it stops hiding the first view.
      new MutationObserver(() => {
        const root = document.documentElement;
        if (root.classList.contains("first-view-pending")) window.__pending = true;
        else if (window.__pending && !window.__shown) {
          const logo = document.querySelector("#root img");
          window.__shown = {
            font: document.fonts.check("400 1em Anton", "Tessel Clipboard History"),
            logo: Boolean(logo?.complete && logo.naturalWidth === 512),
          };
        }
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ["class"] });
    });
    const before = server.served.length;
    await page.emulateMedia({ colorScheme: "dark" });
    await page.goto(server.url);
    await page.waitForFunction(() => window.__shown);
    assert.deepEqual(await page.evaluate(() => window.__shown), { font: true, logo: true });
    assert.equal(await page.evaluate(() => getComputedStyle(document.body).opacity), "1");
    const fetched = server.served.slice(before).map((file) => path.basename(file));
    assert.deepEqual(fetched.filter((name) => /\.(png|woff2)$/.test(name)), [], "the logo and the Latin face come inside the page");
    await shot("first-view-dark");
  });

  test("runs its script only once the first view shows, from the one fetch the document started", async () => {
    page = await browser.context.newPage();
    await page.addInitScript(fakeBridgeScript({ items: makeItems(3) }));
    await page.addInitScript(() => {
      // Whether the first view had been hidden and shown again when the page's script was added.
      let hidden = false;
      new MutationObserver((records) => {
        const root = document.documentElement;
        if (root?.classList.contains("first-view-pending")) hidden = true;
        for (const record of records) {
          for (const node of record.addedNodes) {
            if (node.nodeName === "SCRIPT" && node.type === "module") {
              window.__scriptAdded = { afterHidden: hidden, hiddenNow: root.classList.contains("first-view-pending") };
            }
          }
        }
      }).observe(document, { attributes: true, attributeFilter: ["class"], childList: true, subtree: true });
    });
    const before = server.served.length;
    await page.goto(server.url);
    await page.waitForSelector("[data-slot=history-view]");
    assert.deepEqual(await page.evaluate(() => window.__scriptAdded), { afterHidden: true, hiddenNow: false });
    const entry = await page.evaluate(() => new URL(document.querySelector("link[data-page-script]").href).pathname);
    const fetched = server.served.slice(before).filter((file) => file.endsWith(entry));
    assert.equal(fetched.length, 1, "the script is fetched once");
  });

  test("attaches without errors and asks for the history once with the default range", async () => {
    await open({ items: makeItems(3) });
    assert.deepEqual(problems, []);
    const history = await calls("get_clipboard_history");
    assert.equal(history.length, 1);
    assert.equal(history[0].attached, false, "the history is asked for before the first view is attached");
    const { start_date, end_date, ...rest } = history[0].args.filter;
    assert.deepEqual(rest, {});
    const start = new Date(start_date);
    const end = new Date(end_date);
    assert.match(start_date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);
    // The end is the last millisecond of the local day three days ahead.
    assert.deepEqual([end.getHours(), end.getMinutes(), end.getSeconds(), end.getMilliseconds()], [23, 59, 59, 999]);
    assert.equal(Math.round((end.setHours(0, 0, 0, 0) - new Date(start).setHours(0, 0, 0, 0)) / 86400000), 6);
    assert.equal(await page.title(), "Tessel - Clipboard Manager");
  });
});

describe("history view", () => {
  test("13 items make two pages; page 2 shows one card", async () => {
    await open({ items: makeItems(13) });
    assert.equal(await badge(), "13 total items");
    assert.equal(await cards().count(), 12);
    assert.ok(await page.getByRole("button", { name: "Previous" }).isDisabled());
    await shot("history-light");
    await page.locator("nav[aria-label=Pages]").scrollIntoViewIfNeeded();
    await shot("history-pager");
    await page.getByRole("button", { name: "2", exact: true }).click();
    assert.equal(await cards().count(), 1);
    assert.match(await cards().first().innerText(), /Clip number 1\b/);
    assert.ok(await page.getByRole("button", { name: "Next" }).isDisabled());
    await page.getByRole("button", { name: "Previous" }).click();
    assert.equal(await cards().count(), 12);
  });

  test("seven pages show 1 2 3 ... 5 6 7", async () => {
    await open({ items: makeItems(80) });
    const labels = await page.locator("nav[aria-label=Pages] > div").innerText();
    assert.deepEqual(labels.split(/\s+/), ["1", "2", "3", "...", "5", "6", "7"]);
    assert.equal(await page.locator("nav[aria-label=Pages] > div > span").evaluate((el) => el.tagName), "SPAN");
    // Page 4 has no button: Next reaches it and no page button is marked current.
    await page.getByRole("button", { name: "3", exact: true }).click();
    await page.getByRole("button", { name: "Next" }).click();
    assert.equal(await page.locator("[aria-current=page]").count(), 0);
    assert.match(await cards().first().innerText(), /Clip number 44\b/);
    await page.getByRole("button", { name: "Next" }).click();
    assert.equal(await page.locator("[aria-current=page]").innerText(), "5");
  });

  test("every keystroke fetches, narrows case-blind and returns to page 1; Enter fetches again", async () => {
    await open({ items: makeItems(30, { content: (i) => (i % 3 ? `note ${i}` : `Apple pie ${i}`) }) });
    await page.getByRole("button", { name: "3", exact: true }).click();
    const search = page.getByPlaceholder("Search clipboard content...");
    await search.pressSequentially("APP");
    await page.waitForFunction(() => window.__fake.calls.length === 4);
    const history = await calls("get_clipboard_history");
    assert.deepEqual(history.map((c) => c.args.filter.search_query), [undefined, "A", "AP", "APP"]);
    assert.equal(await badge(), "10 filtered items");
    assert.equal(await page.locator("[aria-current=page]").count(), 0, "one page: no pager");
    await search.press("Enter");
    await page.waitForFunction(() => window.__fake.calls.length === 5);
    assert.equal((await calls("get_clipboard_history"))[4].args.filter.search_query, "APP");
    await search.fill("zzz");
    await page.getByText("No clipboard entries match your search").waitFor();
    assert.ok(await page.getByText("Try a different search term").isVisible());
  });

  test("a later fetch keeps the view and turns the Refresh icon", async () => {
    await open({ items: makeItems(3) });
    await page.evaluate(() => (window.__fake.delay.get_clipboard_history = 800));
    await page.getByRole("button", { name: "Refresh" }).click();
    assert.ok(await page.getByPlaceholder("Search clipboard content...").isVisible());
    assert.match(await page.locator("button:has-text('Refresh') svg").getAttribute("class"), /animate-spin/);
    assert.equal(await cards().count(), 3);
    await page.waitForFunction(
      () => !document.querySelector("[aria-busy=true]"),
      undefined,
      { timeout: 3000 },
    );
    assert.equal((await calls("get_clipboard_history")).length, 2);
  });

  test("an empty history and a failed first fetch show the empty state", async () => {
    await open({ items: [] });
    assert.ok(await page.getByText("No clipboard history available").isVisible());
    assert.ok(await page.getByText("Copy something to get started!").isVisible());
    assert.equal(await badge(), "0 total items");
    assert.equal(await cards().count(), 0);
    assert.equal(await page.locator("[data-slot=history-view] .grid").count(), 0);
    assert.equal(await page.locator("nav[aria-label=Pages]").count(), 0);
    const gap = await page.evaluate(() => {
      const [toolbar, empty] = document.querySelector("[data-slot=history-view]").children;
      return empty.getBoundingClientRect().top - toolbar.getBoundingClientRect().bottom;
    });
    assert.equal(gap, 48, "the empty state stands 3rem below the toolbar");
    await page.close();
    await open({ items: makeItems(2), failNext: { get_clipboard_history: "Database not initialized" } });
    assert.ok(await page.getByText("No clipboard history available").isVisible());
    await toast("Failed to fetch clipboard history").waitFor();
    await consoleLine("error: Failed to fetch clipboard history: Database not initialized");
    assert.equal(await page.getByText("Database not initialized").count(), 0, "the error text is not shown");
    await page.getByRole("button", { name: "Refresh" }).click();
    await page.waitForFunction(() => document.querySelectorAll("[data-slot=clipboard-item]").length === 2);
  });

  test("a ten-line text shows three lines", async () => {
    const lines = Array.from({ length: 10 }, (_, i) => `line ${i + 1}`).join("\n");
    await open({ items: makeItems(1, { content: () => lines }) });
    const text = cards().first().locator("p");
    const { cut, clamp } = await text.evaluate((el) => ({
      cut: el.scrollHeight > el.clientHeight,
      clamp: getComputedStyle(el).webkitLineClamp,
    }));
    assert.equal(clamp, "3");
    assert.ok(cut, "the rest of the text is cut");
    // Three 1.25rem lines between 1.5rem of space above and below.
    assert.equal(await text.evaluate((el) => el.clientHeight), 3 * 20);
    assert.equal(await cards().first().locator("[data-slot=clipboard-text]").evaluate((el) => el.clientHeight), 3 * 20 + 2 * 24);
  });

  test("a clamped text paints nothing below its third line, in both themes", async () => {
    const texts = {
      "ten lines": Array.from({ length: 10 }, (_, i) => `line ${i + 1}`).join("\n"),
      "a long sentence": "The quick brown fox jumps over the lazy dog and keeps running far beyond the edge of the card. ".repeat(3),
      "5000 characters with blanks": "lorem ipsum ".repeat(417).slice(0, 5000),
      "5000 characters without blanks": "x".repeat(5000),
    };
    const names = Object.keys(texts);
    // Four cards in one row pair, so each one is stretched to the tallest card's height as well.
    const items = names.map((name, i) => ({ ...makeItems(1)[0], id: i + 1, content: texts[name] }));
    for (const colorScheme of ["light", "dark"]) {
      await page?.close();
      await open({ items }, { colorScheme });
      const found = await page.evaluate(() =>
        [...document.querySelectorAll("[data-slot=clipboard-item] p")].map((p) => {
          const style = getComputedStyle(p);
          const firstLineTop = p.getBoundingClientRect().top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop);
          const thirdLineBottom = firstLineTop + 3 * parseFloat(style.lineHeight);
          // The lowest point at which anything of the text can still be painted: the tightest
          // clip of the text or its ancestors.
          let paintBottom = Infinity;
          for (let el = p; el; el = el.parentElement) {
            if (getComputedStyle(el).overflowY === "visible") continue;
            const box = el.getBoundingClientRect();
            paintBottom = Math.min(paintBottom, box.bottom - parseFloat(getComputedStyle(el).borderBottomWidth));
          }
          return { content: p.textContent.slice(0, 20), thirdLineBottom, paintBottom, ellipsis: p.scrollHeight > p.clientHeight };
        }),
      );
      for (const [i, { thirdLineBottom, paintBottom, ellipsis }] of found.entries()) {
        const what = `${names[i]}, ${colorScheme}`;
        assert.ok(ellipsis, `${what}: the text is cut`);
        assert.ok(Math.abs(paintBottom - thirdLineBottom) < 0.5, `${what}: painted to ${paintBottom}, third line ends at ${thirdLineBottom}`);
      }
      await shot(`clamped-cards-${colorScheme}`);
    }
  });

  test("the card shows its first-seen date and time", async () => {
    const item = { id: 9, content: "x", content_type: "text", created_at: "2025-06-13 15:45:12", updated_at: "2025-06-14 08:00:00" };
    await open({ items: [item] });
    assert.match(await cards().first().innerText(), /June 13, 2025\s+03:45 PM/);
  });

  test("copy writes the text to the clipboard and changes nothing", async () => {
    await open({ items: makeItems(2) });
    await cards().first().getByRole("button", { name: "Copy" }).click();
    await toast("Copied to clipboard!").waitFor();
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "Clip number 2");
    assert.equal((await calls("get_clipboard_history")).length, 1);
    assert.equal(await cards().count(), 2);
  });

  test("a refused clipboard write shows its error and changes nothing", async () => {
    await open({ items: makeItems(2) });
    await page.evaluate(() => {
      navigator.clipboard.writeText = () => Promise.reject("NotAllowedError: write refused");
    });
    await cards().first().getByRole("button", { name: "Copy" }).click();
    await toast("Failed to copy to clipboard").waitFor();
    await consoleLine("error: Failed to copy to clipboard: NotAllowedError: write refused");
    assert.equal(await cards().count(), 2);
    assert.equal((await calls("get_clipboard_history")).length, 1);
  });

  test("toasts: bottom right, three at a time, Alt+T reaches them", async () => {
    await open({ items: makeItems(4) });
    const region = page.locator('section[aria-label="Notifications alt+T"]');
    assert.equal(await region.count(), 1);
    for (let i = 0; i < 4; i++) await cards().nth(i).getByRole("button", { name: "Copy" }).click();
    await page.waitForFunction(() => document.querySelectorAll("[data-sonner-toast]").length === 4);
    assert.equal(await page.locator("[data-sonner-toast][data-visible=true]").count(), 3);
    const list = region.locator("ol");
    assert.deepEqual(
      [await list.getAttribute("data-y-position"), await list.getAttribute("data-x-position")],
      ["bottom", "right"],
    );
    assert.equal(await list.evaluate((el) => el.style.getPropertyValue("--gap")), "14px");
    assert.deepEqual(await mismatches([["[data-sonner-toast]", "background-color", "oklch(1 0 0)"]]), []);
    await page.keyboard.press("Alt+t");
    assert.ok(await list.evaluate((el) => el === document.activeElement));
  });

  test("toasts leave on time after Alt+T and a click elsewhere", async () => {
    await open({ items: makeItems(2) });
    await cards().first().getByRole("button", { name: "Copy" }).click();
    await toast("Copied to clipboard!").waitFor();
    await page.keyboard.press("Alt+t");
    await page.locator("h1").click();
    // Four seconds, with room for a slow machine: the toast must go, not stay.
    await toast("Copied to clipboard!").waitFor({ state: "detached", timeout: 15000 });

    // The same after pressing a toast and letting go elsewhere.
    await cards().nth(1).getByRole("button", { name: "Copy" }).click();
    const shown = toast("Copied to clipboard!");
    await shown.waitFor();
    await shown.hover();
    await page.mouse.down();
    await page.locator("h1").hover();
    await page.mouse.up();
    await shown.waitFor({ state: "detached", timeout: 15000 });
  });
});

describe("delete", () => {
  test("Cancel deletes nothing; Delete removes the card after the fetch", async () => {
    await open({ items: makeItems(3) });
    await cards().first().getByRole("button", { name: "Delete" }).click();
    const dialog = page.getByRole("alertdialog");
    await dialog.waitFor();
    assert.ok(await dialog.getByText("Delete clipboard item?").isVisible());
    assert.ok(
      await dialog
        .getByText("This action cannot be undone. This will permanently delete this clipboard item from your history.")
        .isVisible(),
    );
    await animationsDone();
    await shot("delete-dialog");
    await dialog.getByRole("button", { name: "Cancel" }).click();
    await dialog.waitFor({ state: "detached" });
    assert.equal((await calls("delete_clipboard_item")).length, 0);

    await page.evaluate(() => (window.__fake.delay.delete_clipboard_item = 600));
    await cards().first().getByRole("button", { name: "Delete" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
    const button = cards().first().getByRole("button", { name: "Delete" });
    assert.ok(await button.isDisabled(), "disabled while the command runs");
    assert.equal(await button.locator("[data-slot=spinner]").count(), 1);
    await toast("Clipboard content deleted!").waitFor();
    assert.deepEqual((await calls("delete_clipboard_item")).map((c) => c.args), [{ id: 3 }]);
    await page.waitForFunction(() => document.querySelectorAll("[data-slot=clipboard-item]").length === 2);
    assert.equal((await calls("get_clipboard_history")).length, 2);
  });

  test("a failed delete keeps the card and shows the error toast", async () => {
    await open({ items: makeItems(2), failNext: { delete_clipboard_item: "Database not initialized" } });
    await cards().first().getByRole("button", { name: "Delete" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
    await toast("Failed to delete clipboard content").waitFor();
    await consoleLine("error: Failed to delete clipboard content: Database not initialized");
    assert.equal(await cards().count(), 2);
    const button = cards().first().getByRole("button", { name: "Delete" });
    assert.ok(await button.isEnabled());
    assert.equal(await button.locator("[data-slot=spinner]").count(), 0);
    assert.equal((await calls("get_clipboard_history")).length, 1, "no fetch after a failure");
  });

  test("deleting the only card of the last page shows the new last page", async () => {
    await open({ items: makeItems(13) });
    await page.getByRole("button", { name: "2", exact: true }).click();
    await cards().first().getByRole("button", { name: "Delete" }).click();
    await page.getByRole("alertdialog").getByRole("button", { name: "Delete" }).click();
    await page.waitForFunction(() => document.querySelectorAll("[data-slot=clipboard-item]").length === 12);
    assert.equal(await badge(), "12 total items");
    assert.equal(await page.locator("nav[aria-label=Pages]").count(), 0);
  });
});

describe("date-range picker", () => {
  test("clearing the range sends no dates and lists everything", async () => {
    await open({ items: makeItems(2) });
    const trigger = page.locator("#dates");
    await trigger.click();
    const today = new Date();
    const from = new Date(today.getFullYear(), today.getMonth(), today.getDate() - 3);
    // Clicking the start day makes a one-day range; clicking it again clears it.
    const startDay = page.locator(`[data-day="${from.toLocaleDateString("en-US")}"]`).first();
    if (from.getMonth() !== today.getMonth()) await page.getByRole("button", { name: /previous/i }).click();
    await startDay.click();
    const sameDay = from.toLocaleDateString("en-US", { weekday: "short", month: "short", day: "numeric" });
    assert.equal((await trigger.innerText()).trim(), sameDay);
    await startDay.click();
    assert.equal((await trigger.innerText()).trim(), "Select date");
    await page.waitForFunction(() => window.__fake.calls.length === 3);
    const history = await calls("get_clipboard_history");
    assert.deepEqual(history[2].args.filter, {});
    await shot("date-picker");
  });
});

describe("popover and dialog from the keyboard", () => {
  // Both load their code on the first press; the keyboard must reach them the same way.
  const cases = [
    { name: "date-range picker", trigger: () => page.locator("#dates"), opened: () => page.locator("[data-slot=popover-content]") },
    {
      name: "delete confirmation",
      // While the dialog is open the page behind it is hidden from the accessibility tree.
      trigger: () => cards().first().locator("button[aria-label^=Delete]"),
      opened: () => page.getByRole("alertdialog"),
    },
  ];
  for (const { name, trigger, opened } of cases) {
    test(`${name}: Enter opens it with the focus inside, Escape closes it and gives the focus back`, async () => {
      await open({ items: makeItems(2) });
      await trigger().focus();
      await page.keyboard.press("Enter");
      await opened().waitFor();
      assert.equal(await trigger().getAttribute("aria-expanded"), "true");
      assert.ok(await opened().evaluate((element) => element.contains(document.activeElement)));
      await page.keyboard.press("Escape");
      await opened().waitFor({ state: "detached" });
      assert.ok(await trigger().evaluate((element) => element === document.activeElement));
      assert.equal(await trigger().getAttribute("aria-expanded"), "false");
    });
  }
});

describe("date-range picker on 30 December 2025", () => {
  const now = new Date(2025, 11, 30, 12, 0);
  const muted = "oklch(0.556 0 0)";

  /** The weeks of a month as the calendar should show them: Sunday to Saturday, from the week of
   *  the 1st to the week of the last day, as [month number, day] pairs. */
  function expectedWeeks(year, month) {
    const first = new Date(year, month, 1);
    const last = new Date(year, month + 1, 0);
    const weeks = [];
    for (let d = new Date(year, month, 1 - first.getDay()); d <= last; ) {
      const week = [];
      for (let i = 0; i < 7; i++, d = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1)) {
        week.push(`${d.getMonth() + 1}/${d.getDate()}`);
      }
      weeks.push(week);
    }
    return weeks;
  }

  test("every month of this year and the last fills its first and last weeks with muted neighbouring days", async () => {
    await open({ items: makeItems(1) }, { now });
    const trigger = page.locator("#dates");
    assert.equal((await trigger.innerText()).trim(), "Dec 27 '25 - Jan 2 '26");
    await trigger.click();
    const previous = page.getByRole("button", { name: /previous/i });
    const wrong = [];
    for (let k = 0; k < 24; k++) {
      const year = 2025 - Math.floor(k / 12);
      const month = 11 - (k % 12);
      const caption = new Date(year, month, 1).toLocaleString("en-US", { month: "long", year: "numeric" });
      await page.locator(`[role=grid][aria-label="${caption}"]`).waitFor();
      const shown = await page.evaluate(() =>
        [...document.querySelectorAll("[role=grid] .rdp-week")].map((week) =>
          [...week.querySelectorAll("td")].map((td) => {
            const button = td.querySelector("button");
            const style = button && getComputedStyle(button);
            return {
              day: button ? button.dataset.day.replace(/\/\d+$/, "") : "",
              text: td.innerText.trim(),
              visible: Boolean(button) && style.visibility === "visible" && button.getBoundingClientRect().width > 0,
              outside: td.hasAttribute("data-outside"),
              end: button?.dataset.rangeStart === "true" || button?.dataset.rangeEnd === "true",
              color: style?.color,
            };
          }),
        ),
      );
      const weeks = expectedWeeks(year, month);
      if (JSON.stringify(shown.map((w) => w.map((c) => c.day))) !== JSON.stringify(weeks)) {
        wrong.push([caption, "days", shown.map((w) => w.map((c) => c.day).join(" "))]);
      }
      for (const cell of shown.flat()) {
        if (!cell.visible || cell.text !== cell.day.split("/")[1]) wrong.push([caption, cell.day, "not shown", cell.text]);
        if (cell.outside && !cell.end && cell.color !== muted) wrong.push([caption, cell.day, cell.color]);
      }
      if (k === 0) await shot("date-picker-last-month");
      await previous.click();
    }
    assert.deepEqual(wrong, []);
  });

  test("a neighbouring day beyond the last month is picked like any other", async () => {
    await open({ items: makeItems(1) }, { now });
    const trigger = page.locator("#dates");
    await trigger.click();
    // Jan 1 '26 lies inside the starting range; clicking it ends the range there.
    const jan1 = page.locator('[data-day="1/1/2026"]');
    assert.equal(await jan1.getAttribute("data-range-middle"), "true");
    assert.match(await jan1.getAttribute("aria-label"), /January 1st, 2026/);
    await jan1.click();
    assert.equal((await trigger.innerText()).trim(), "Dec 27 '25 - Jan 1 '26");
  });
});

describe("date-range picker on 10 June 2025", () => {
  const now = new Date(2025, 5, 10, 12, 0);
  const dayCell = (d) => page.locator(`[data-day="${d.toLocaleDateString("en-US")}"]`).first();
  const jun = (d) => new Date(2025, 5, d);

  test("starts on Jun 7 - 13; the ends are rounded outward, the days between not at all", async () => {
    await open({ items: makeItems(1) }, { now });
    const trigger = page.locator("#dates");
    assert.equal((await trigger.innerText()).trim(), "Jun 7 - 13");
    await trigger.click();
    const years = await page.getByLabel("Choose the Year").evaluate((s) => [...s.options].map((o) => o.text));
    assert.deepEqual([years[0], years.at(-1), years.length], ["1925", "2025", 101]);
    const cell = (d, property) => [`[data-day="${jun(d).toLocaleDateString("en-US")}"]`, property];
    const primary = "oklch(0.5126 0.293064 288.336)";
    const accent = "oklch(0.97 0 0)";
    // Jun 7 is a Saturday and Jun 8 a Sunday: the ends of their week rows.
    assert.deepEqual(
      await mismatches([
        [...cell(7, "border-radius"), "8px 0px 0px 8px"],
        [...cell(7, "background-color"), primary],
        [...cell(7, "color"), "oklch(0.985 0 0)"],
        [...cell(8, "border-radius"), "0px"],
        [...cell(8, "background-color"), accent],
        [...cell(12, "border-radius"), "0px"],
        [...cell(13, "border-radius"), "0px 8px 8px 0px"],
        [...cell(13, "background-color"), primary],
        [...cell(20, "background-color"), "rgba(0, 0, 0, 0)"],
        [".rdp-weekday", "font-size", "12.8px"],
        [".rdp-weekday", "color", "oklch(0.556 0 0)"],
        [cell(7, "width")[0], "height", "32px"],
        [".rdp-outside button", "color", "oklch(0.556 0 0)"],
        [".rdp-button_previous", "width", "32px"],
      ]),
      [],
    );

    await dayCell(jun(20)).click();
    assert.equal((await trigger.innerText()).trim(), "Jun 7 - 20");
    await dayCell(jun(1)).click();
    assert.equal((await trigger.innerText()).trim(), "Jun 1 - 20");
    assert.ok(await page.locator("[data-slot=popover-content]").isVisible(), "picking days keeps it open");
    await page.waitForFunction(() => window.__fake.calls.length === 3);
    assert.deepEqual((await calls("get_clipboard_history")).at(-1).args.filter, {
      start_date: jun(1).toISOString(),
      end_date: new Date(2025, 5, 20, 23, 59, 59, 999).toISOString(),
    });
  });

  test("an entry last seen four days ago shows once the range takes in that day, or is cleared", async () => {
    const entry = (id, content, stamp) => ({ id, content, content_type: "text", created_at: stamp, updated_at: stamp });
    const items = [entry(2, "seen today", "2025-06-10 09:00:00"), entry(1, "seen four days ago", "2025-06-06 10:00:00")];
    await open({ items, filterDates: true }, { now });
    const texts = () => cards().locator("p").allInnerTexts();
    assert.deepEqual(await texts(), ["seen today"]);
    const trigger = page.locator("#dates");
    await trigger.click();
    await dayCell(jun(6)).click();
    assert.equal((await trigger.innerText()).trim(), "Jun 6 - 13");
    await page.waitForFunction(() => document.querySelectorAll("[data-slot=clipboard-item]").length === 2);
    await dayCell(jun(6)).click();
    assert.equal((await trigger.innerText()).trim(), "Fri, Jun 6");
    await page.waitForFunction(() => document.querySelectorAll("[data-slot=clipboard-item]").length === 1);
    assert.deepEqual(await texts(), ["seen four days ago"]);
    await dayCell(jun(6)).click();
    assert.equal((await trigger.innerText()).trim(), "Select date");
    await page.waitForFunction(() => document.querySelectorAll("[data-slot=clipboard-item]").length === 2);
    assert.deepEqual((await calls("get_clipboard_history")).at(-1).args.filter, {});
  });

  /** The day button with the keyboard focus and the month the calendar shows, or what has the
   *  focus instead. */
  const focused = () =>
    page.evaluate(() => {
      const el = document.activeElement;
      if (!el?.dataset?.day) return el === document.body ? "the body" : el?.outerHTML.slice(0, 80);
      return `${el.dataset.day} in ${el.closest("[role=grid]")?.getAttribute("aria-label")}`;
    });
  const dayIn = (day) => {
    const [m, d, y] = day.split("/").map(Number);
    return `${day} in ${new Date(y, m - 1, d).toLocaleString("en-US", { month: "long", year: "numeric" })}`;
  };

  /** Opens the picker with Enter and tabs into its days. */
  async function openByKeyboard() {
    await open({ items: makeItems(1) }, { now });
    await page.locator("#dates").focus();
    await page.keyboard.press("Enter");
    await page.locator("[data-slot=popover-content]").waitFor();
    for (let i = 0; i < 8 && !(await focused()).includes(" in "); i++) await page.keyboard.press("Tab");
  }

  /** Presses each key and records where the focus is once it has settled on the expected day. */
  async function pressAll(steps) {
    const seen = [];
    for (const [key, day] of steps) {
      await page.keyboard.press(key);
      await page
        .waitForFunction((d) => document.activeElement?.dataset?.day === d, day, { timeout: 2000 })
        .catch(() => {});
      seen.push([key, await focused()]);
    }
    return seen;
  }

  test("the keyboard moves through days, weeks, months and years, and stays within the calendar's span", async () => {
    await openByKeyboard();
    assert.equal(await focused(), dayIn("6/7/2025"), "Tab reaches the range's first day");
    // Jun 7 2025 is a Saturday.
    const steps = [
      ["ArrowRight", "6/8/2025"],
      ["ArrowDown", "6/15/2025"],
      ["ArrowLeft", "6/14/2025"],
      ["ArrowUp", "6/7/2025"],
      ["Home", "6/1/2025"],
      ["End", "6/7/2025"],
      ["Home", "6/1/2025"],
      ["ArrowLeft", "5/31/2025"],
      ["PageDown", "6/30/2025"],
      ["ArrowRight", "7/1/2025"],
      ["PageUp", "6/1/2025"],
      ["Shift+PageUp", "6/1/2024"],
      ["Shift+PageDown", "6/1/2025"],
      ["Shift+ArrowLeft", "5/1/2025"],
      ["Shift+ArrowRight", "6/1/2025"],
      ["Shift+ArrowUp", "6/1/2024"],
      ["Shift+ArrowDown", "6/1/2025"],
      // The calendar ends with this year: a step past it stops on its last day.
      ["Shift+PageDown", "12/31/2025"],
      ["PageDown", "12/31/2025"],
      ["ArrowRight", "12/31/2025"],
      ["ArrowLeft", "12/30/2025"],
    ];
    assert.deepEqual(await pressAll(steps), steps.map(([key, day]) => [key, dayIn(day)]));
    assert.ok(await page.locator("[data-slot=popover-content]").isVisible());
    assert.equal((await page.locator("#dates").innerText()).trim(), "Jun 7 - 13", "moving picks nothing");
  });

  test("Enter and Space pick a range across a year and a month by keyboard alone", async () => {
    await openByKeyboard();
    const trigger = page.locator("#dates");
    // [key, the day focused after it, the button's label after it]
    const steps = [
      ["Enter", "6/7/2025", "Sat, Jun 7"],
      ["Shift+PageUp", "6/7/2024", "Sat, Jun 7"],
      ["Space", "6/7/2024", "Jun 7 '24 - Jun 7 '25"],
      ["PageDown", "7/7/2024", "Jun 7 '24 - Jun 7 '25"],
      ["Enter", "7/7/2024", "Jun 7 - Jul 7, 2024"],
    ];
    const seen = [];
    for (const [key, day] of steps) {
      const [[, at]] = await pressAll([[key, day]]);
      seen.push([key, at, (await trigger.innerText()).trim()]);
    }
    assert.deepEqual(seen, steps.map(([key, day, label]) => [key, dayIn(day), label]));
    const marks = (d) =>
      page.locator(`[data-day="${d}"]`).evaluate((b) => [b.dataset.rangeStart, b.dataset.rangeMiddle, b.dataset.rangeEnd]);
    assert.deepEqual(await marks("7/7/2024"), ["false", "false", "true"]);
    assert.deepEqual(await marks("7/1/2024"), ["false", "true", "false"]);
    await pressAll([["PageUp", "6/7/2024"]]);
    assert.deepEqual(await marks("6/7/2024"), ["true", "false", "false"]);
    assert.deepEqual(await marks("6/30/2024"), ["false", "true", "false"]);
    assert.ok(await page.locator("[data-slot=popover-content]").isVisible(), "picking keeps it open");
    await page.waitForFunction(() => window.__fake.calls.length === 4);
    assert.deepEqual((await calls("get_clipboard_history")).at(-1).args.filter, {
      start_date: new Date(2024, 5, 7).toISOString(),
      end_date: new Date(2024, 6, 7, 23, 59, 59, 999).toISOString(),
    });
  });
});

describe("settings", () => {
  async function openSettings(seed) {
    await open(seed);
    await page.getByRole("button", { name: "Settings" }).click();
    await page.locator("[data-slot=settings-view]").waitFor();
    return page.locator("input#trigger_limit");
  }

  test("0 and 1001 are refused without a call or a toast; 250 is saved", async () => {
    const input = await openSettings({ items: [] });
    assert.equal(await page.locator("h1").innerText(), "Settings");
    assert.equal(await input.inputValue(), "100");
    const save = page.getByRole("button", { name: "Save" });

    await input.fill("");
    assert.equal(await input.inputValue(), "0");
    await save.click();
    assert.equal(await input.getAttribute("aria-invalid"), "true");
    assert.ok(await page.getByText("Please enter a number between 1 and 1000").isVisible());
    await input.fill("1001");
    await save.click();
    assert.equal(await input.getAttribute("aria-invalid"), "true");

    await page.evaluate(() => (window.__fake.delay.update_trigger_limit = 600));
    await input.fill("250");
    await save.click();
    const busy = page.locator("[data-setting=trigger_limit] button");
    assert.ok(await busy.isDisabled());
    assert.equal(await busy.locator("[data-slot=spinner]").count(), 1);
    await toast("Trigger limit updated successfully").waitFor();
    assert.equal(await input.getAttribute("aria-invalid"), null);
    // The save of 250 came after the refused ones: its call and its toast are the only ones.
    assert.deepEqual((await calls("update_trigger_limit")).map((c) => c.args), [{ newLimit: 250 }]);
    assert.equal(await page.locator("[data-sonner-toast]").count(), 1);
    await shot("settings");

    await save.click();
    await toast("No changes made").waitFor();
    assert.equal((await calls("update_trigger_limit")).length, 1);
  });

  test("after an invalid 0, 50 saves at once; 1000 and 1 are accepted; coming back shows the last save", async () => {
    const input = await openSettings({});
    const save = page.getByRole("button", { name: "Save" });
    const saved = (n) => page.waitForFunction((n) => window.__fake.calls.filter((c) => c.command === "update_trigger_limit").length === n, n);

    await input.fill("");
    await save.click();
    assert.equal(await input.getAttribute("aria-invalid"), "true");
    await save.click();
    await toast("No changes made").waitFor();

    await input.fill("50");
    await save.click();
    await toast("Trigger limit updated successfully").waitFor();
    assert.equal(await input.getAttribute("aria-invalid"), null);
    for (const value of ["1000", "1"]) {
      await input.fill(value);
      await save.click();
    }
    await saved(3);
    assert.deepEqual((await calls("update_trigger_limit")).map((c) => c.args.newLimit), [50, 1000, 1]);
    assert.equal(await page.locator("[aria-invalid=true]").count(), 0);

    await page.getByRole("button", { name: "History" }).click();
    await page.getByRole("button", { name: "Settings" }).click();
    assert.equal(await page.locator("input#trigger_limit").inputValue(), "1");
  });

  test("typed text reads as the whole number it starts with", async () => {
    const input = await openSettings({});
    await input.fill("");
    await input.pressSequentially("12.7");
    assert.equal(await input.inputValue(), "12");
    await input.fill("-5");
    assert.equal(await input.inputValue(), "-5");
  });

  test("typed key by key, a sign stays in the field and a negative is refused", async () => {
    const input = await openSettings({});
    const save = page.getByRole("button", { name: "Save" });
    // Each row: the keys typed over the selected value, then the field after each key.
    const rows = [
      ["-5", ["-", "-5"]],
      ["-50", ["-", "-5", "-50"]],
      ["+7", ["+", "7"]],
    ];
    for (const [keys, shown] of rows) {
      await input.selectText();
      const seen = [];
      for (const key of keys) {
        await page.keyboard.press(key);
        // The text the field shows, sign included (a number field reports a lone sign as "").
        seen.push(await input.evaluate((el) => (el.validity.badInput ? "(unfinished)" : el.value)));
      }
      const expected = shown.map((text) => (text === "-" || text === "+" ? "(unfinished)" : text));
      assert.deepEqual(seen, expected, `typing ${keys}`);
      if (keys !== "+7") {
        await save.click();
        assert.equal(await input.getAttribute("aria-invalid"), "true", `${keys} is refused`);
        assert.equal(await input.inputValue(), keys);
      }
    }
    assert.equal((await calls("update_trigger_limit")).length, 0);
    assert.equal(await page.locator("[data-sonner-toast]").count(), 0);

    // A lone sign is 0 until a digit follows: Save refuses it too.
    await input.selectText();
    await page.keyboard.press("-");
    await save.click();
    assert.equal(await input.getAttribute("aria-invalid"), "true");

    await input.selectText();
    await page.keyboard.press("Backspace");
    assert.equal(await input.inputValue(), "0", "an emptied field shows 0");
    await input.selectText();
    for (const key of "250") await page.keyboard.press(key);
    assert.equal(await input.inputValue(), "250");
    await save.click();
    await toast("Trigger limit updated successfully").waitFor();
    assert.deepEqual((await calls("update_trigger_limit")).map((c) => c.args), [{ newLimit: 250 }]);
  });

  test("every sign case, typed: the field shows what it reads, or keeps text the engine hides; Save sends the reading or refuses it", async () => {
    // [keys typed over the stored 100, the field's text after them, the limit saved or "refused"]
    const rows = [
      ["-5", "-5", "refused"],
      ["+5", "+5", 5],
      ["--5", "--5", "refused"],
      ["+-5", "+-5", "refused"],
      ["-", "-", "refused"],
      ["+", "+", "refused"],
      ["-0", "-0", "refused"],
      // The engine hides these texts (an empty value, validity.badInput): the page reads 0 where
      // the whole number they start with is 5, and refuses them, but leaves them in the field.
      ["5-", "5-", "refused"],
      ["5+", "5+", "refused"],
      ["5--", "5--", "refused"],
      ["5e", "5e", "refused"],
      // Numbers the engine reads are cut to the whole number they start with.
      ["5e1", "5", 5],
      ["1.5", "1", 1],
      ["12.7", "12", 12],
      [".5", "0", "refused"],
      // The engine takes no blank: the emptied field shows 0, then the digits follow it.
      [" 7", "07", 7],
      ["7 ", "7", 7],
      ["250", "250", 250],
    ];
    await openSettings({});
    const seen = [];
    for (const [keys] of rows) {
      // A fresh card each time, starting from the stored 100.
      await page.evaluate(() => (window.__fake.limit = 100));
      await page.getByRole("button", { name: "History" }).click();
      await page.getByRole("button", { name: "Settings" }).click();
      const input = page.locator("input#trigger_limit");
      await input.waitFor();
      await input.selectText();
      for (const key of keys) await page.keyboard.press(key === " " ? "Space" : key);
      // The text the field shows, which the page cannot read while the engine hides it.
      await page.evaluate(() => navigator.clipboard.writeText("(nothing copied)"));
      await page.keyboard.press("Control+a");
      await page.keyboard.press("Control+c");
      const shown = await page.evaluate(() => navigator.clipboard.readText());
      const before = (await calls("update_trigger_limit")).length;
      await page.getByRole("button", { name: "Save" }).click();
      let outcome;
      if ((await input.getAttribute("aria-invalid")) === "true") outcome = "refused";
      else {
        await page.waitForFunction((n) => window.__fake.calls.filter((c) => c.command === "update_trigger_limit").length > n, before);
        outcome = (await calls("update_trigger_limit")).at(-1).args.newLimit;
      }
      seen.push([keys, shown, outcome]);
    }
    assert.deepEqual(seen, rows);
  });

  test("a pasted negative is refused", async () => {
    const input = await openSettings({});
    await input.selectText();
    await page.evaluate(() => navigator.clipboard.writeText("-5"));
    await page.keyboard.press("Control+v");
    assert.equal(await input.inputValue(), "-5");
    await page.getByRole("button", { name: "Save" }).click();
    assert.equal(await input.getAttribute("aria-invalid"), "true");
    assert.equal((await calls("update_trigger_limit")).length, 0);
  });

  test("shows nothing until the stored limit arrives", async () => {
    await open({ limit: 42, delay: { get_trigger_limit_from_store: 600 } });
    await page.getByRole("button", { name: "Settings" }).click();
    assert.equal(await page.locator("main > div").innerHTML(), "");
    await page.locator("[data-slot=settings-view]").waitFor();
    assert.equal(await page.locator("input#trigger_limit").inputValue(), "42");
    assert.deepEqual((await calls("get_trigger_limit_from_store")).map((c) => c.args), [{}]);
  });

  test("a rejected update shows its toast and keeps the typed value", async () => {
    const input = await openSettings({
      failNext: { update_trigger_limit: "error with configuration: Trigger limit must be between 1 and 1000" },
    });
    await input.fill("50");
    await page.getByRole("button", { name: "Save" }).click();
    await toast("Failed to update trigger limit").waitFor();
    await consoleLine("error: error with configuration: Trigger limit must be between 1 and 1000");
    assert.equal(await page.getByText("error with configuration", { exact: false }).count(), 0);
    assert.equal(await input.inputValue(), "50");
    assert.ok(await page.getByRole("button", { name: "Save" }).isEnabled());
  });

  test("a failed load shows the default; coming back loads the stored value", async () => {
    const input = await openSettings({ limit: 321, failNext: { get_trigger_limit_from_store: "Database not initialized" } });
    assert.equal(await input.inputValue(), "100");
    await consoleLine("warning: Failed to load settings from store, using default values: Database not initialized");
    assert.equal(await page.locator("[data-sonner-toast]").count(), 0, "a failed load shows no toast");
    await page.getByRole("button", { name: "History" }).click();
    await page.getByRole("button", { name: "Settings" }).click();
    assert.equal(await page.locator("input#trigger_limit").inputValue(), "321");
  });
});

describe("look", () => {
  const foreground = "oklch(0.145 0 0)";

  /** Each element's box as [x, y, width, height] in whole pixels, or "(absent)". */
  const boxes = (selectors) =>
    page.evaluate(
      (selectors) =>
        selectors.map((selector) => {
          const r = document.querySelector(selector)?.getBoundingClientRect();
          return r ? [r.x, r.y, r.width, r.height].map(Math.round) : "(absent)";
        }),
      selectors,
    );

  /** The box of an element's text itself (not of the element), as [x, width]. */
  const textSpan = (selector) =>
    page.evaluate((selector) => {
      const range = document.createRange();
      range.selectNodeContents(document.querySelector(selector));
      const r = range.getBoundingClientRect();
      return [r.x, r.width];
    }, selector);

  /** What sticks out of the window at either side, what holds content wider than itself (text
   *  that runs out of its card instead of wrapping), how much wider than the window the page is,
   *  and how far it lets itself be scrolled sideways. */
  const overflow = () =>
    page.evaluate(() => {
      const all = [...document.querySelectorAll("body *")];
      const name = (el) => `${el.tagName.toLowerCase()} ${el.dataset.slot ?? el.className}`;
      const out = all
        .filter((el) => {
          const r = el.getBoundingClientRect();
          return r.width > 0 && r.height > 0 && (r.left < -0.5 || r.right > innerWidth + 0.5);
        })
        .map((el) => {
          const r = el.getBoundingClientRect();
          return `${name(el)} from ${Math.round(r.left)} to ${Math.round(r.right)}`;
        });
      // Visually hidden labels are 1 pixel wide by design.
      const cut = all
        .filter((el) => el.clientWidth > 1 && el.scrollWidth > el.clientWidth + 1)
        .map((el) => `${name(el)}: ${el.scrollWidth} in ${el.clientWidth}`);
      const y = scrollY;
      scrollTo(innerWidth, y);
      const scrolled = scrollX;
      scrollTo(0, y);
      return { out, cut, wider: document.documentElement.scrollWidth - innerWidth, scrolled };
    });
  const fits = { out: [], cut: [], wider: 0, scrolled: 0 };

  test("the 800 × 600 window: sidebar, header and content, two columns of cards, nothing wider than the window", async () => {
    // Texts without blanks must not widen their cards.
    const long = { 13: "x".repeat(5000), 12: `https://example.com/${"segment/".repeat(200)}` };
    await open({ items: makeItems(13, { content: (i) => long[i] ?? `Clip number ${i}` }) });
    const card = "[data-slot=clipboard-item]";
    assert.deepEqual(
      await boxes([
        "[data-slot=sidebar-container]",
        "img[alt=Tessel]",
        "header",
        "[data-slot=sidebar-trigger]",
        "input[placeholder='Search clipboard content...']",
        ".lucide-search",
        "#dates",
        `${card}:nth-child(1)`,
        `${card}:nth-child(2)`,
      ]),
      [
        [0, 0, 256, 600],
        [12, 12, 24, 24],
        [256, 0, 544, 64],
        [268, 18, 28, 28],
        [272, 80, 320, 36],
        [284, 90, 16, 16],
        [272, 132, 224, 36],
        [272, 244, 248, 220],
        [536, 244, 248, 220],
      ],
      "sidebar and logo, header and its trigger, the search box with its magnifier inside, the date button, the first row of two cards",
    );
    // The content column below the header, with 1rem around the view.
    const [content, view] = await boxes(["main > div", "[data-slot=history-view]"]);
    assert.deepEqual([content.slice(0, 3), view.slice(0, 3)], [[256, 64, 544], [272, 80, 512]]);
    const [third] = await boxes([`${card}:nth-child(3)`]);
    assert.deepEqual(third.slice(0, 2), [272, 244 + 220 + 16], "the third card starts the second row");
    const [grid, pager] = await boxes(["[data-slot=history-view] .grid", "nav[aria-label=Pages]"]);
    assert.equal(pager[1] - (grid[1] + grid[3]), 24, "the pager stands 1.5rem below the grid");
    assert.deepEqual(await overflow(), fits);

    // Scrolled to the end, the sidebar stays where it is; the header goes with the content.
    await page.evaluate(() => scrollTo(0, document.documentElement.scrollHeight));
    const [sidebar, header] = await boxes(["[data-slot=sidebar-container]", "header"]);
    assert.deepEqual(sidebar, [0, 0, 256, 600]);
    assert.ok(header[1] < -64, "the header scrolled away");
    await page.evaluate(() => scrollTo(0, 0));

    // Collapsed to the icon rail, the content takes the freed width.
    await page.keyboard.press("Control+b");
    await animationsDone();
    assert.deepEqual(await boxes(["[data-slot=sidebar-container]", "header"]), [
      [0, 0, 48, 600],
      [48, 0, 752, 64],
    ]);
    // The menu buttons, 2rem squares now, show their icons and cut their titles.
    const collapsed = await overflow();
    assert.deepEqual(collapsed.cut.map((line) => line.replace(/:.*/, "")), Array(2).fill("button sidebar-menu-button"));
    assert.deepEqual({ ...collapsed, cut: [] }, fits);
    await page.keyboard.press("Control+b");
    await animationsDone();

    await page.locator(card).first().hover();
    await animationsDone();
    assert.deepEqual(await mismatches([[`${card} p`, "color", foreground]]), [], "the hovered card's text darkens");
    await page.locator(`${card} button[aria-label^=Copy]`).first().hover();
    assert.deepEqual(await mismatches([[`${card} button[aria-label^=Copy] svg`, "color", foreground]]), []);
  });

  test("the open date picker and the Settings card stay inside the window", async () => {
    await open({ items: makeItems(3) });
    await page.locator("#dates").click();
    await page.locator("[data-slot=popover-content]").waitFor();
    await animationsDone();
    const [trigger, popover] = await boxes(["#dates", "[data-slot=popover-content]"]);
    assert.deepEqual(popover.slice(0, 2), [trigger[0], trigger[1] + trigger[3] + 4], "4 pixels below the button, at its left edge");
    assert.deepEqual(await overflow(), fits);
    await page.keyboard.press("Escape");

    await page.getByRole("button", { name: "Settings" }).click();
    await page.locator("[data-slot=settings-view]").waitFor();
    const card = "[data-setting=trigger_limit]";
    const [view, box, input, hint, save] = await boxes([
      "[data-slot=settings-view]",
      card,
      `${card} input`,
      `${card} > div:last-child > span`,
      `${card} button`,
    ]);
    assert.deepEqual(view.slice(0, 3), [272, 80, 512], "the view fills the content column");
    assert.deepEqual(box.slice(0, 3), view.slice(0, 3), "the card fills the view");
    assert.deepEqual([input[0], input[2]], [box[0] + 17, box[2] - 34], "the field spans the card inside its 1rem padding");
    assert.equal(hint[0], box[0] + 17, "the hint at the footer's left");
    assert.equal(save[0] + save[2], box[0] + box[2] - 17, "Save at the footer's right");
    assert.equal(save[2], 64);
    assert.deepEqual(await overflow(), fits);
    assert.equal(await page.locator(`${card} input`).getAttribute("placeholder"), "100");
    assert.equal(await page.locator(`${card} input`).getAttribute("type"), "number");
    assert.equal(
      await page.locator(`${card} > div:first-child > p`).innerText(),
      "Set the maximum number of clipboard items to store before old items are automatically deleted.",
    );
    assert.equal(await page.locator(`${card} h2`).innerText(), "Clipboard History Limit");
  });

  test("the confirmation dialog: centred, in a row at 800 pixels and stacked below 640", async () => {
    await open({ items: makeItems(1) });
    await cards().first().getByRole("button", { name: "Delete" }).click();
    await page.getByRole("alertdialog").waitFor();
    await animationsDone();
    const content = "[data-slot=alert-dialog-content]";
    const parts = [content, `${content} > div:last-child > button:first-child`, `${content} > div:last-child > button:last-child`];
    const [cancelText, deleteText] = await page.locator(`${content} > div:last-child > button`).allInnerTexts();
    assert.deepEqual([cancelText, deleteText], ["Cancel", "Delete"]);

    // 32rem wide, centred in the window; the buttons in a row at the bottom right; the title at
    // the left.
    let [panel, cancel, del] = await boxes(parts);
    assert.deepEqual([panel[0], panel[2], panel[1] + panel[3] / 2], [144, 512, 300]);
    assert.equal(cancel[1], del[1], "Cancel and Delete in one row");
    assert.ok(cancel[0] + cancel[2] < del[0], "Cancel before Delete");
    assert.equal(del[0] + del[2], panel[0] + panel[2] - 25);
    assert.equal((await textSpan(`${content} h2`))[0], panel[0] + 25, "the title starts at the left");
    assert.deepEqual(await overflow(), fits);

    // Narrower than 640 pixels: the window less 2rem, the buttons stacked full width with Delete
    // on top, the title centred.
    await page.setViewportSize({ width: 600, height: 600 });
    await animationsDone();
    [panel, cancel, del] = await boxes(parts);
    assert.deepEqual([panel[0], panel[2], panel[1] + panel[3] / 2], [16, 568, 300]);
    assert.ok(del[1] + del[3] <= cancel[1], "Delete above Cancel");
    assert.deepEqual([cancel[0], cancel[2], del[0], del[2]], [41, 518, 41, 518]);
    const [x, width] = await textSpan(`${content} h2`);
    assert.ok(Math.abs(x + width / 2 - 300) < 1, "the title centred");
    assert.deepEqual(await overflow(), fits);
  });
});

describe("shell", () => {
  test("Ctrl+B and the trigger collapse and restore the sidebar", async () => {
    await open({ items: makeItems(1) });
    const sidebar = page.locator("[data-slot=sidebar]");
    await page.keyboard.press("Control+b");
    assert.equal(await sidebar.getAttribute("data-state"), "collapsed");
    assert.equal(await page.locator("[data-slot=word-mark]").count(), 0);
    await animationsDone();
    const width = await page.locator("[data-slot=sidebar-container]").evaluate((el) => el.getBoundingClientRect().width);
    assert.equal(width, 48);
    assert.match(await page.evaluate(() => document.cookie), /sidebar_state=false/);
    const buttonBox = await page.getByRole("button", { name: "Settings" }).boundingBox();
    assert.deepEqual([buttonBox.width, buttonBox.height], [32, 32], "collapsed, a menu button is a 2rem square");
    const [cookie] = (await browser.context.cookies(server.url)).filter((c) => c.name === "sidebar_state");
    assert.equal(cookie.path, "/");
    assert.ok(Math.abs(cookie.expires - (Date.now() / 1000 + 604800)) < 60, "kept for seven days");
    await page.keyboard.press("Meta+b");
    assert.equal(await sidebar.getAttribute("data-state"), "expanded");
    assert.ok(await page.locator("[data-slot=word-mark]").isVisible());
    await page.getByRole("button", { name: "Toggle Sidebar" }).click();
    assert.equal(await sidebar.getAttribute("data-state"), "collapsed");
    await page.reload();
    await page.locator("[data-slot=history-view]").waitFor();
    assert.equal(await sidebar.getAttribute("data-state"), "expanded", "every load starts expanded");
  });

  test("the colour scheme follows the OS live", async () => {
    await open({ items: makeItems(5) });
    const colours = () =>
      page.evaluate(() => ({
        cls: document.documentElement.className,
        bg: getComputedStyle(document.body).backgroundColor,
      }));
    assert.deepEqual(await colours(), { cls: "light", bg: "oklch(1 0 0)" });
    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForFunction(() => document.documentElement.classList.contains("dark"));
    assert.deepEqual(await colours(), { cls: "dark", bg: "oklch(0.145 0 0)" });
    assert.deepEqual(
      await mismatches([
        ["[data-slot=clipboard-item]", "background-color", "oklch(0.205 0 0)"],
        ["[data-slot=clipboard-item] button[aria-label^=Delete]", "background-color", "oklab(0.637 0.214213 0.1014 / 0.6)"],
        ["[data-slot=clipboard-item] button[aria-label^=Copy]", "background-color", "oklab(1 0 0 / 0.045)"],
        ["[data-slot=clipboard-item] button[aria-label^=Copy]", "border-top-color", "oklch(1 0 0 / 0.15)"],
        ["[data-slot=clipboard-item] p", "color", "oklch(0.708 0 0)"],
        ["[data-sidebar=sidebar]", "background-color", "oklch(0.205 0 0)"],
        ["[data-slot=sidebar-container]", "border-right-color", "oklch(1 0 0 / 0.1)"],
      ]),
      [],
    );
    await shot("history-dark");
    await page.emulateMedia({ colorScheme: "light" });
    await page.waitForFunction(() => document.documentElement.classList.contains("light"));
  });

  test("a stored theme wins over the OS scheme; an unreadable one means system", async () => {
    page = await browser.context.newPage();
    await page.addInitScript(() => localStorage.setItem("theme", "dark"));
    await page.addInitScript(fakeBridgeScript({}));
    await page.emulateMedia({ colorScheme: "light" });
    await page.goto(server.url);
    await page.locator("[data-slot=history-view]").waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.className), "dark");
    assert.equal(await page.evaluate(() => localStorage.getItem("theme")), "dark", "never written");
    // The profile is shared by every test: leave no theme behind.
    await page.evaluate(() => localStorage.removeItem("theme"));
    await page.close();

    page = await browser.context.newPage();
    await page.addInitScript(() => {
      Object.defineProperty(window, "localStorage", { get: () => { throw new Error("denied"); } });
    });
    await page.addInitScript(fakeBridgeScript({}));
    await page.emulateMedia({ colorScheme: "dark" });
    await page.goto(server.url);
    await page.locator("[data-slot=history-view]").waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.className), "dark");
  });

  test("after start the theme follows the OS scheme and other pages' stored theme, each switch without transitions", async () => {
    await open({ items: makeItems(1) });
    // Every switch of the root's theme class, seen as it happens, before any timer runs.
    await page.evaluate(() => {
      window.__switches = [];
      const root = document.documentElement;
      const container = document.querySelector("[data-slot=sidebar-container]");
      new MutationObserver(() => {
        const last = window.__switches.at(-1);
        if (last && last.cls === root.className) return;
        window.__switches.push({
          cls: root.className,
          colorScheme: root.style.colorScheme,
          transitions: getComputedStyle(container).transitionDuration,
        });
      }).observe(root, { attributes: true, attributeFilter: ["class", "style"] });
    });
    const switches = () => page.evaluate(() => window.__switches);
    const theme = (cls) => page.waitForFunction((c) => document.documentElement.className === c, cls);
    const transitionsBack = () =>
      page.waitForFunction(
        () => getComputedStyle(document.querySelector("[data-slot=sidebar-container]")).transitionDuration === "0.2s",
      );
    // Resolves once the page has seen the OS scheme change; the theme's own listener, older, has run.
    const osScheme = async (colorScheme) => {
      const seen = page.evaluate(
        () => new Promise((done) => matchMedia("(prefers-color-scheme: dark)").addEventListener("change", done, { once: true })),
      );
      await page.emulateMedia({ colorScheme });
      await seen;
    };
    const other = await browser.context.newPage();
    try {
      await other.goto(`${server.url}404.html`);

      await osScheme("dark");
      await theme("dark");
      await transitionsBack();
      await other.evaluate(() => localStorage.setItem("theme", "light"));
      await theme("light");
      await transitionsBack();
      // A stored theme holds while the OS scheme changes.
      await osScheme("light");
      await osScheme("dark");
      await other.evaluate(() => localStorage.clear());
      await theme("dark");
      await transitionsBack();
    } finally {
      await other.evaluate(() => localStorage.clear());
      await other.close();
    }
    const off = (cls) => ({ cls, colorScheme: cls, transitions: "0s" });
    assert.deepEqual(await switches(), [off("dark"), off("light"), off("dark")]);
    const still = await page.evaluate(() => [...document.querySelectorAll("style")].filter((s) => /^\*[^{]*\{transition:none/.test(s.textContent)).length);
    assert.equal(still, 0, "the style that stops transitions is gone");
  });

  test("leaving History and coming back resets search, range and page", async () => {
    await open({ items: makeItems(30) });
    const label = await page.locator("#dates").innerText();
    await page.getByRole("button", { name: "3", exact: true }).click();
    await page.getByPlaceholder("Search clipboard content...").fill("Clip");
    assert.equal(await page.locator("[aria-current=page]").innerText(), "1", "a new search text starts on page 1");
    await page.getByRole("button", { name: "3", exact: true }).click();
    await page.locator("#dates").click();
    await page.locator("[data-range-start=true]").first().click();
    await page.keyboard.press("Escape");
    assert.notEqual(await page.locator("#dates").innerText(), label);
    assert.equal(await page.locator("[aria-current=page]").innerText(), "3", "a new range keeps the page");

    await page.getByRole("button", { name: "Settings" }).click();
    await page.locator("[data-slot=settings-view]").waitFor();
    assert.equal(await page.locator("h1").innerText(), "Settings");
    await page.getByRole("button", { name: "History" }).click();
    await page.locator("[data-slot=history-view]").waitFor();
    assert.equal(await page.locator("h1").innerText(), "Clipboard History");
    assert.equal(await page.getByPlaceholder("Search clipboard content...").inputValue(), "");
    assert.equal(await page.locator("#dates").innerText(), label);
    assert.equal(await page.locator("[aria-current=page]").innerText(), "1");
    const last = (await calls("get_clipboard_history")).at(-1).args.filter;
    assert.equal(last.search_query, undefined);
    assert.ok(last.start_date && last.end_date);
  });

  test("a narrow window shows the sidebar as a sheet", async () => {
    await open({ items: makeItems(1) });
    await page.setViewportSize({ width: 600, height: 600 });
    await page.getByRole("button", { name: "Toggle Sidebar" }).click();
    const sheet = page.getByRole("dialog");
    await sheet.waitFor();
    assert.ok(await sheet.getByText("Sidebar", { exact: true }).count());
    assert.equal(await sheet.evaluate((el) => el.getBoundingClientRect().width), 288);
    await page.keyboard.press("Control+b");
    await sheet.waitFor({ state: "detached" });
    await page.keyboard.press("Control+b");
    await sheet.waitFor();
    assert.deepEqual(await mismatches([["[data-slot=sheet-overlay]", "background-color", "oklab(0 0 0 / 0.5)"]]), []);
    assert.deepEqual(await sheet.getByRole("button").allInnerTexts(), ["History", "Settings"], "no close button");
    await page.mouse.click(500, 300);
    await sheet.waitFor({ state: "detached" });
  });
});

describe("accessible names", () => {
  test("the logo and word mark, the search box, the cards' buttons and the limit field", async () => {
    await open({ items: makeItems(2, { content: (i) => (i === 2 ? `Clip number 2\n${"long text ".repeat(20)}` : `Clip number ${i}`) }) });
    assert.equal(
      await page.locator("[data-slot=sidebar-header]").ariaSnapshot(),
      '- img "Tessel"',
      "the logo and the word mark read Tessel once",
    );
    assert.equal(await page.getByRole("textbox", { name: "Search clipboard content", exact: true }).count(), 1);
    const names = await page.getByRole("button", { name: /^(Copy|Delete) / }).evaluateAll((buttons) =>
      buttons.map((b) => b.getAttribute("aria-label")),
    );
    assert.deepEqual(names, [
      'Delete "Clip number 2 long text long text long t…"',
      'Copy "Clip number 2 long text long text long t…"',
      'Delete "Clip number 1"',
      'Copy "Clip number 1"',
    ]);
    // The name the accessibility tree gives, not only the attribute.
    assert.equal(await page.getByRole("button", { name: 'Copy "Clip number 1"', exact: true }).count(), 1);

    await page.getByRole("button", { name: "Settings" }).click();
    const field = page.getByRole("spinbutton", { name: "Clipboard History Limit", exact: true });
    await field.waitFor();
    assert.equal(
      await field.evaluate((el) => el.ariaDescribedByElements?.map((e) => e.textContent).join(" ") ??
        document.getElementById(el.getAttribute("aria-describedby")).textContent),
      "Please enter a number between 1 and 1000",
    );
    assert.match(await page.locator("[data-slot=settings-view]").ariaSnapshot(), /- spinbutton "Clipboard History Limit"/);
  });
});
