import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import tailwindcss from "@tailwindcss/vite";
import { defineConfig, type Plugin } from "vite";

// Static files of the page build live in one fixed two-level folder: scripts in chunks/,
// the style sheet in css/, images and fonts in media/.
const STATIC_DIR = "_app/static";

// What the first view paints comes inside the page's own files, so that its first frame is
// already the finished one: the logo inside the HTML, the Latin subset of the display font
// inside the style sheet. Every other asset is a file of its own.
const FIRST_VIEW_ASSETS = ["public/icon.png", "anton-latin-400-normal.woff2"];
const inlinedInFirstView = (file: string) => FIRST_VIEW_ASSETS.some((name) => file.endsWith(name));

// The logo also stays a file in media/, beside its copy at /icon.png.
function logoInMedia(): Plugin {
  return {
    name: "tessel-logo-in-media",
    apply: "build",
    generateBundle() {
      this.emitFile({ type: "asset", name: "icon.png", source: readFileSync("public/icon.png") });
    },
  };
}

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
  plugins: [tailwindcss(), notFoundTwin(), ...(isSsrBuild ? [] : [logoInMedia()])],
  resolve: {
    alias: { "@": fileURLToPath(new URL(".", import.meta.url)) },
  },
  esbuild: { jsx: "automatic" },
  build: {
    outDir: "out",
    emptyOutDir: true,
    assetsDir: STATIC_DIR,
    assetsInlineLimit: (file: string) => inlinedInFirstView(file),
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
