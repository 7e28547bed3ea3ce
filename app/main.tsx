import { createRoot, hydrateRoot } from "react-dom/client";
import { startFirstHistoryFetch } from "@/lib/first_history_fetch";
import { App } from "./root";

// The history is asked for before the first view is attached, which takes a while.
startFirstHistoryFetch();

const container = document.getElementById("root") as HTMLElement;
// The built page already holds the first view: attach to it. The dev server serves the
// bare document, so render there instead.
if (container.firstElementChild) hydrateRoot(container, <App />);
else createRoot(container).render(<App />);
