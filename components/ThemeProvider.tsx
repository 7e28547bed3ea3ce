import { useEffect } from "react";
import type * as React from "react";
import { DARK_SCHEME_QUERY, readStoredTheme, resolveTheme, THEME_KEY } from "@/lib/theme";

const NO_TRANSITIONS = "*,*::before,*::after{transition:none!important}";

/**
 * Keeps the root element's theme class and colour scheme up after start (index.html sets them
 * before the first paint): follows the OS scheme while the theme is "system", and the stored
 * theme as other pages change it. Colours swap at once, with every transition off for the switch.
 */
export function ThemeProvider({ children }: { children: React.ReactNode }) {
  useEffect(() => {
    const root = document.documentElement;
    const scheme = window.matchMedia(DARK_SCHEME_QUERY);
    let shown: string | undefined;

    const show = (theme: string) => {
      const still = document.createElement("style");
      still.textContent = NO_TRANSITIONS;
      document.head.appendChild(still);
      root.classList.remove("light", "dark", ...(shown ? [shown] : []));
      root.classList.add(theme);
      root.style.colorScheme = theme;
      shown = theme;
      // Restyle now, under the rule, so that nothing starts a transition towards the new colours.
      window.getComputedStyle(document.body);
      setTimeout(() => still.remove(), 1);
    };

    const sync = () => {
      const theme = resolveTheme(readStoredTheme(), scheme.matches);
      if (theme === shown) return;
      // The first-paint script has already shown it.
      if (shown === undefined && root.classList.contains(theme)) shown = theme;
      else show(theme);
    };

    // A null key is a cleared storage.
    const onStorage = (event: StorageEvent) => {
      if (event.key === THEME_KEY || event.key === null) sync();
    };

    sync();
    scheme.addEventListener("change", sync);
    window.addEventListener("storage", onStorage);
    return () => {
      scheme.removeEventListener("change", sync);
      window.removeEventListener("storage", onStorage);
    };
  }, []);
  return <>{children}</>;
}
