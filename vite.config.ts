import { readFileSync } from "node:fs";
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

export default defineConfig({
  publicDir: "public",
  plugins: [notFoundTwin()],
  build: {
    outDir: "out",
    emptyOutDir: true,
    assetsDir: STATIC_DIR,
    rollupOptions: {
      output: {
        entryFileNames: `${STATIC_DIR}/chunks/[name]-[hash].js`,
        chunkFileNames: `${STATIC_DIR}/chunks/[name]-[hash].js`,
        assetFileNames: (asset) =>
          (asset.names ?? []).some((n) => n.endsWith(".css"))
            ? `${STATIC_DIR}/css/[hash][extname]`
            : `${STATIC_DIR}/media/[name].[hash][extname]`,
      },
    },
  },
  test: {
    include: ["tests/page/unit/**/*.test.ts", "tests/page/unit/**/*.test.tsx"],
  },
});
