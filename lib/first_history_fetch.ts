import { initialRange } from "./date_range";
import { buildHistoryFilter } from "./history_filter";
import { invoke } from "./ipc_bridge";
import type { ClipboardItem, DateRange } from "./types";

/** The History view's first fetch: its start range and the reply to the filter built from it. */
export interface FirstHistoryFetch {
  range: DateRange;
  reply: Promise<ClipboardItem[]>;
}

let started: FirstHistoryFetch | undefined;

/** Sends the first view's fetch as soon as the page's script runs, so that its reply is on its
 *  way while the first view is being attached; the History view then takes it as its own. */
export function startFirstHistoryFetch(): void {
  const range = initialRange(new Date());
  const reply = invoke<ClipboardItem[]>("get_clipboard_history", { filter: buildHistoryFilter(range, "") });
  // A failure is the view's to report once it takes the reply.
  reply.catch(() => {});
  started = { range, reply };
}

/** The started fetch, once: a view made later fetches for itself. */
export function takeFirstHistoryFetch(): FirstHistoryFetch | undefined {
  const taken = started;
  started = undefined;
  return taken;
}
