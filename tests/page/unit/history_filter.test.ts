import { expect, test } from "vitest";
import { buildHistoryFilter } from "@/lib/history_filter";
import type { DateRange } from "@/lib/types";

// Runs in America/New_York (see the test set-up): local ends differ from their UTC texts.
test.each<[string, DateRange | undefined, string, Record<string, string>]>([
  ["nothing", undefined, "", {}],
  ["a range keeps the start's time and ends the last local day",
    { from: new Date(2025, 5, 7, 10, 30), to: new Date(2025, 5, 13, 10, 30) }, "",
    { start_date: "2025-06-07T14:30:00.000Z", end_date: "2025-06-14T03:59:59.999Z" }],
  ["picked days are local midnights",
    { from: new Date(2025, 0, 2), to: new Date(2025, 0, 2) }, "",
    { start_date: "2025-01-02T05:00:00.000Z", end_date: "2025-01-03T04:59:59.999Z" }],
  ["a search is sent as typed", undefined, "  Hello %_ ", { search_query: "  Hello %_ " }],
  ["range and search",
    { from: new Date(2025, 11, 30), to: new Date(2026, 0, 2, 8) }, "abc",
    { start_date: "2025-12-30T05:00:00.000Z", end_date: "2026-01-03T04:59:59.999Z", search_query: "abc" }],
  ["a range with one end sends no dates", { from: new Date(2025, 5, 7) }, "", {}],
])("%s", (_name, range, search, expected) => {
  expect(buildHistoryFilter(range, search)).toStrictEqual(expected);
});

test("the range's end is not changed", () => {
  const to = new Date(2025, 5, 13, 10, 30);
  buildHistoryFilter({ from: new Date(2025, 5, 7), to }, "");
  expect(to).toEqual(new Date(2025, 5, 13, 10, 30));
});
