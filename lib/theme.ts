// The colour theme: the one stored under "theme", else the OS scheme. The page only reads it.
// index.html's first-paint script applies the same rule before any module loads.

export const THEME_KEY = "theme";
export const DARK_SCHEME_QUERY = "(prefers-color-scheme: dark)";

/** The stored theme; absent, empty or unreadable storage means "system". */
export function readStoredTheme(storage: () => Storage = () => window.localStorage): string {
  try {
    return storage().getItem(THEME_KEY) || "system";
  } catch {
    return "system";
  }
}

/** The class the root element takes: the stored theme, or for "system" the OS scheme. */
export function resolveTheme(stored: string, osDark: boolean): string {
  if (stored !== "system") return stored;
  return osDark ? "dark" : "light";
}
