import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig, type Plugin } from "vite";

// Static files of the page build live in one fixed two-level folder: scripts in chunks/,
// the style sheet in css/, images and fonts in media/.
const STATIC_DIR = "_app/static";

// The not-found page is served both as /404.html and as /404/index.html.
function notFoundTwin(): Plugin {
  return {
    name: "tessel-not-found-twin",
    apply: "build",
    generateBundle() {
      this.emitFile({
        type: "asset",
        fileName: "404/index.html",
        source: readFileSync("public/404.html"),
      });
    },
  };
}

export default defineConfig(({ isSsrBuild }) => ({
  publicDir: "public",
  plugins: [tailwindcss(), notFoundTwin()],
  resolve: {
    alias: { "@": fileURLToPath(new URL(".", import.meta.url)) },
  },
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "out",
    emptyOutDir: true,
    assetsDir: STATIC_DIR,
    // Every asset becomes its own file (the logo must exist in media/ as well as at /icon.png).
    assetsInlineLimit: 0,
    rollupOptions: {
      // Libraries mark their modules "use client"; that marker means nothing in this build.
      onwarn(warning, warn) {
        if (warning.code !== "MODULE_LEVEL_DIRECTIVE") warn(warning);
      },
      output: {
        entryFileNames: isSsrBuild ? "[name].js" : `${STATIC_DIR}/chunks/[name]-[hash].js`,
        chunkFileNames: `${STATIC_DIR}/chunks/[name]-[hash].js`,
        assetFileNames: (asset) =>
          (asset.names ?? []).some((n) => n.endsWith(".css"))
            ? `${STATIC_DIR}/css/[hash][extname]`
            : `${STATIC_DIR}/media/[name].[hash][extname]`,
      },
    },
  },
  // The server build only renders the first view at build time; bundle everything into it.
  ssr: { noExternal: true },
  test: {
    // Local-time logic is checked in a zone with daylight saving and a day boundary
    // that differs from UTC's.
    pool: "forks",
    env: { TZ: "America/New_York" },
    include: ["tests/page/unit/**/*.test.ts", "tests/page/unit/**/*.test.tsx"],
  },
}));
