import { defineConfig } from "vite";

export default defineConfig({
  publicDir: "public",
  build: {
    outDir: "out",
    emptyOutDir: true,
  },
  test: {
    include: ["tests/page/unit/**/*.test.ts", "tests/page/unit/**/*.test.tsx"],
  },
});
