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
async function open(seed = {}, { waitFor = "[data-slot=history-view]", colorScheme = "light" } = {}) {
  page = await browser.context.newPage();
  problems = [];
  page.on("pageerror", (e) => problems.push(`pageerror: ${e.message}`));
  page.on("console", (m) => {
    if (m.type() === "error" && !/^Failed to /.test(m.text())) problems.push(`console: ${m.text()}`);
  });
  await page.emulateMedia({ colorScheme });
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
    assert.ok(await page.getByRole("button", { name: "History" }).isVisible());
    assert.equal(await page.evaluate(() => document.documentElement.className), "dark");
    assert.equal(await page.evaluate(() => document.documentElement.style.colorScheme), "dark");
  });

  test("attaches without errors and asks for the history once with the default range", async () => {
    await open({ items: makeItems(3) });
    assert.deepEqual(problems, []);
    const history = await calls("get_clipboard_history");
    assert.equal(history.length, 1);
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
    await page.close();
    await open({ items: makeItems(2), failNext: { get_clipboard_history: "Database not initialized" } });
    assert.ok(await page.getByText("No clipboard history available").isVisible());
    await toast("Failed to fetch clipboard history").waitFor();
    await page.getByRole("button", { name: "Refresh" }).click();
    await page.waitForFunction(() => document.querySelectorAll("[data-slot=clipboard-item]").length === 2);
  });

  test("a ten-line text shows three lines", async () => {
    const lines = Array.from({ length: 10 }, (_, i) => `line ${i + 1}`).join("\n");
    await open({ items: makeItems(1, { content: () => lines }) });
    const text = cards().first().locator("p");
    const { height, lineHeight } = await text.evaluate((el) => ({
      height: el.scrollHeight > el.clientHeight,
      lineHeight: getComputedStyle(el).webkitLineClamp,
    }));
    assert.equal(lineHeight, "3");
    assert.ok(height, "the rest of the text is cut");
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
    await page.waitForTimeout(250);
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
    await page.waitForTimeout(300);
    assert.equal(await page.locator("[data-sonner-toast]").count(), 0);
    assert.equal((await calls("update_trigger_limit")).length, 0);

    await page.evaluate(() => (window.__fake.delay.update_trigger_limit = 600));
    await input.fill("250");
    await save.click();
    const busy = page.locator("[data-setting=trigger_limit] button");
    assert.ok(await busy.isDisabled());
    assert.equal(await busy.locator("[data-slot=spinner]").count(), 1);
    await toast("Trigger limit updated successfully").waitFor();
    assert.equal(await input.getAttribute("aria-invalid"), null);
    assert.deepEqual((await calls("update_trigger_limit")).map((c) => c.args), [{ newLimit: 250 }]);
    await shot("settings");

    await save.click();
    await toast("No changes made").waitFor();
    assert.equal((await calls("update_trigger_limit")).length, 1);
  });

  test("a rejected update shows its toast and keeps the typed value", async () => {
    const input = await openSettings({
      failNext: { update_trigger_limit: "error with configuration: Trigger limit must be between 1 and 1000" },
    });
    await input.fill("50");
    await page.getByRole("button", { name: "Save" }).click();
    await toast("Failed to update trigger limit").waitFor();
    assert.equal(await input.inputValue(), "50");
    assert.ok(await page.getByRole("button", { name: "Save" }).isEnabled());
  });

  test("a failed load shows the default; coming back loads the stored value", async () => {
    const input = await openSettings({ limit: 321, failNext: { get_trigger_limit_from_store: "Database not initialized" } });
    assert.equal(await input.inputValue(), "100");
    await page.getByRole("button", { name: "History" }).click();
    await page.getByRole("button", { name: "Settings" }).click();
    assert.equal(await page.locator("input#trigger_limit").inputValue(), "321");
  });
});

describe("shell", () => {
  test("Ctrl+B and the trigger collapse and restore the sidebar", async () => {
    await open({ items: makeItems(1) });
    const sidebar = page.locator("[data-slot=sidebar]");
    await page.keyboard.press("Control+b");
    assert.equal(await sidebar.getAttribute("data-state"), "collapsed");
    assert.equal(await page.locator("[data-slot=word-mark]").count(), 0);
    await page.waitForTimeout(300);
    const width = await page.locator("[data-slot=sidebar-container]").evaluate((el) => el.getBoundingClientRect().width);
    assert.equal(width, 48);
    assert.match(await page.evaluate(() => document.cookie), /sidebar_state=false/);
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

  test("leaving History and coming back resets search, range and page", async () => {
    await open({ items: makeItems(30) });
    const label = await page.locator("#dates").innerText();
    await page.getByRole("button", { name: "3", exact: true }).click();
    await page.getByPlaceholder("Search clipboard content...").fill("Clip");
    await page.getByRole("button", { name: "3", exact: true }).click();
    await page.locator("#dates").click();
    await page.locator("[data-range-start=true]").first().click();
    await page.keyboard.press("Escape");
    assert.notEqual(await page.locator("#dates").innerText(), label);

    await page.getByRole("button", { name: "Settings" }).click();
    await page.locator("[data-slot=settings-view]").waitFor();
    await page.getByRole("button", { name: "History" }).click();
    await page.locator("[data-slot=history-view]").waitFor();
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
  });
});
