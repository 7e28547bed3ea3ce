import { renderToString } from "react-dom/server";
import { App } from "./root";

/** The first view as HTML, written into index.html at build time. */
export function render(): string {
  return renderToString(<App />);
}
