import { cloneElement, type ReactElement, type ReactNode, Suspense, useState } from "react";

/**
 * A button that opens a part of the page loaded only when first needed (a popover, a dialog):
 * until it is pressed it stands alone, then `children` (which should open at once, with this
 * same button as its trigger) takes its place once its code has arrived. It carries the
 * attributes of a closed dialog trigger, so it reads and looks the same either way.
 */
export function PressToLoad({ button, children }: { button: ReactElement<Record<string, unknown>>; children: ReactNode }) {
  const [pressed, setPressed] = useState(false);
  const standIn = cloneElement(button, {
    type: "button",
    "aria-haspopup": "dialog",
    "aria-expanded": false,
    "data-state": "closed",
    onClick: () => setPressed(true),
  });
  if (!pressed) return standIn;
  return <Suspense fallback={standIn}>{children}</Suspense>;
}
