import { defineConfig } from "vite";

// Static files of the page build live in one fixed two-level folder: scripts in chunks/,
// the style sheet in css/, images and fonts in media/.
const STATIC_DIR = "_app/static";

export default defineConfig({
  publicDir: "public",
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
