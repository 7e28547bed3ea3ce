import { describe, expect, test } from "vitest";
import indexHtml from "@/index.html?raw";
import { readStoredTheme, resolveTheme } from "@/lib/theme";

// What is under "theme" (null: absent; "throws": storage that cannot be read), whether the OS
// scheme is dark, and the class the root element takes.
const CASES: [string | null, boolean, string][] = [
  [null, false, "light"],
  [null, true, "dark"],
  ["", true, "dark"],
  ["system", false, "light"],
  ["system", true, "dark"],
  ["dark", false, "dark"],
  ["light", true, "light"],
  ["throws", false, "light"],
  ["throws", true, "dark"],
];

function storageWith(stored: string | null): () => Storage {
  return () => {
    if (stored === "throws") throw new Error("denied");
    return { getItem: (key: string) => (key === "theme" ? stored : null) } as Storage;
  };
}

/** Runs index.html's first-paint script against a bare document; returns what it set. */
function firstPaint(stored: string | null, osDark: boolean) {
  const script = /<body[^>]*>\s*<script>([\s\S]*?)<\/script>/.exec(indexHtml)?.[1];
  if (!script) throw new Error("index.html opens its body with no script");
  const classes = new Set(["light"]);
  const style = { colorScheme: "" };
  // The script's globals; storage is only touched when the script reads it.
  const scope = {
    document: {
      documentElement: {
        classList: {
          add: (...names: string[]) => names.forEach((n) => classes.add(n)),
          remove: (...names: string[]) => names.forEach((n) => classes.delete(n)),
        },
        style,
      },
    },
    matchMedia: (query: string) => ({ matches: query === "(prefers-color-scheme: dark)" && osDark }),
    get localStorage() {
      return storageWith(stored)();
    },
  };
  new Function("scope", `with (scope) {${script}}`)(scope);
  return { classes: [...classes].sort(), colorScheme: style.colorScheme };
}

describe("theme: the stored one, else the OS scheme", () => {
  test.each(CASES)("stored %j, OS dark %s: %s", (stored, osDark, expected) => {
    expect(resolveTheme(readStoredTheme(storageWith(stored)), osDark)).toBe(expected);
  });

  test.each(CASES)("index.html's first paint agrees: stored %j, OS dark %s: %s", (stored, osDark, expected) => {
    expect(firstPaint(stored, osDark)).toEqual({
      classes: [expected, "first-view-pending"].sort(),
      colorScheme: expected,
    });
  });
});
