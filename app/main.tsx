import { hydrateRoot } from "react-dom/client";
import { App } from "./root";

// The first view is already in the document; attach to it.
hydrateRoot(document.getElementById("root") as HTMLElement, <App />);
