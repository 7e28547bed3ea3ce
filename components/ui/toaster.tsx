import { useEffect } from "react";
import type * as React from "react";
import { Toaster as SonnerToaster } from "sonner";

const LIST = "[data-sonner-toaster]";

/** The toast host: at most three toasts at the bottom right, each shown 4 seconds. */
export function Toaster() {
  useReleaseWhenLeft();
  return (
    <SonnerToaster
      theme="system"
      position="bottom-right"
      visibleToasts={3}
      duration={4000}
      gap={14}
      style={
        {
          "--normal-bg": "var(--popover)",
          "--normal-text": "var(--popover-foreground)",
          "--normal-border": "var(--border)",
        } as React.CSSProperties
      }
    />
  );
}

/**
 * The toasts wait while the region is expanded (focused by Alt+T, or under the pointer) or pressed,
 * but the region only collapses when the pointer leaves it and only stops being pressed when the
 * button goes up inside it. Once focus or the press ends elsewhere, with the pointer away, tell the
 * region so, and the toasts leave on time.
 */
function useReleaseWhenLeft() {
  useEffect(() => {
    const listOf = (node: EventTarget | null) => (node instanceof Element ? node.closest(LIST) : null);
    const release = (list: Element) => {
      if (list.matches(":hover")) return;
      list.dispatchEvent(new PointerEvent("pointerup", { bubbles: true }));
      list.dispatchEvent(new MouseEvent("mouseout", { bubbles: true, relatedTarget: document.body }));
    };
    const onFocusOut = (event: FocusEvent) => {
      const list = listOf(event.target);
      if (list && !list.contains(event.relatedTarget as Node | null)) release(list);
    };
    const onPointerUp = (event: PointerEvent) => {
      if (!event.isTrusted || listOf(event.target)) return;
      const list = document.querySelector(LIST);
      if (list) release(list);
    };
    document.addEventListener("focusout", onFocusOut);
    document.addEventListener("pointerup", onPointerUp);
    return () => {
      document.removeEventListener("focusout", onFocusOut);
      document.removeEventListener("pointerup", onPointerUp);
    };
  }, []);
}
