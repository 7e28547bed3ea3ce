import type { ClipboardFilter, DateRange } from "./types";

/** The filter sent with `get_clipboard_history`: the range's ends as UTC texts, the end
 *  pushed to the last millisecond of its local day, and the search text as typed. */
export function buildHistoryFilter(range: DateRange | undefined, search: string): ClipboardFilter {
  const filter: ClipboardFilter = {};
  if (range?.from && range.to) {
    filter.start_date = range.from.toISOString();
    const end = new Date(range.to);
    end.setHours(23, 59, 59, 999);
    filter.end_date = end.toISOString();
  }
  if (search !== "") filter.search_query = search;
  return filter;
}
