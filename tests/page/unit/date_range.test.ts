import { describe, expect, test } from "vitest";
import { formatRangeLabel, initialRange, nextRange, rangeLabel } from "@/lib/date_range";
import type { DateRange } from "@/lib/types";

const day = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min);

describe("range label", () => {
  test.each([
    ["same day", day(2025, 6, 10), day(2025, 6, 10, 18), day(2025, 6, 12), "Tue, Jun 10"],
    ["same month", day(2025, 6, 10), day(2025, 6, 16), day(2025, 6, 12), "Jun 10 - 16"],
    ["two months", day(2025, 6, 28), day(2025, 7, 4), day(2025, 6, 12), "Jun 28 - Jul 4"],
    ["same month, last year", day(2024, 6, 10), day(2024, 6, 16), day(2025, 6, 12), "Jun 10 - 16, 2024"],
    ["two months, last year", day(2024, 6, 28), day(2024, 7, 4), day(2025, 1, 2), "Jun 28 - Jul 4, 2024"],
    ["one day, last year", day(2024, 3, 5), day(2024, 3, 5), day(2025, 1, 2), "Tue, Mar 5, 2024"],
    ["two years", day(2024, 12, 30), day(2025, 1, 2), day(2025, 1, 1), "Dec 30 '24 - Jan 2 '25"],
  ])("%s", (_name, from, to, today, label) => {
    expect(formatRangeLabel(from, to, today)).toBe(label);
  });

  test.each([
    ["10 June", day(2025, 6, 10, 14, 5), "Jun 7 - 13"],
    ["30 June", day(2025, 6, 30, 9, 0), "Jun 27 - Jul 3"],
    ["30 December", day(2025, 12, 30, 23, 59), "Dec 27 '25 - Jan 2 '26"],
    ["1 January", day(2026, 1, 1, 0, 30), "Dec 29 '25 - Jan 4 '26"],
  ])("starting range viewed on %s", (_name, now, label) => {
    const range = initialRange(now);
    expect(rangeLabel(range, now)).toBe(label);
    // Both ends keep the time of day the view was created at.
    expect(range.from?.getHours()).toBe(now.getHours());
    expect(range.to?.getMinutes()).toBe(now.getMinutes());
  });

  test("starting range across the spring clock change keeps the time of day", () => {
    const now = day(2025, 3, 10, 12, 0);
    const range = initialRange(now);
    expect(range.from).toEqual(day(2025, 3, 7, 12, 0));
    expect(range.to).toEqual(day(2025, 3, 13, 12, 0));
  });

  test.each<[string, DateRange | undefined]>([
    ["absent", undefined],
    ["one end only", { from: day(2025, 6, 7) }],
  ])("%s range reads Select date", (_name, range) => {
    expect(rangeLabel(range, day(2025, 6, 10))).toBe("Select date");
  });
});

describe("selection", () => {
  const jun = (d: number, h = 0) => day(2025, 6, d, h);
  // The starting range keeps the time of day; the clicked day is local midnight.
  const week: DateRange = { from: jun(7, 14), to: jun(13, 14) };
  const oneDay: DateRange = { from: jun(9), to: jun(9) };

  test.each<[string, DateRange | undefined, Date, DateRange | undefined]>([
    ["nothing selected", undefined, jun(5), { from: jun(5), to: jun(5) }],
    ["one end only counts as nothing", { from: jun(7) }, jun(5), { from: jun(5), to: jun(5) }],
    ["the day of a one-day range clears it", oneDay, jun(9), undefined],
    ["the first day", week, jun(7), { from: jun(7, 14), to: jun(7) }],
    ["the last day", week, jun(13), { from: jun(13), to: jun(13) }],
    ["before the range", week, jun(1), { from: jun(1), to: jun(13, 14) }],
    ["inside the range", week, jun(9), { from: jun(7, 14), to: jun(9) }],
    ["after the range", week, jun(20), { from: jun(7, 14), to: jun(20) }],
    ["after a one-day range", oneDay, jun(11), { from: jun(9), to: jun(11) }],
    ["before a one-day range", oneDay, jun(2), { from: jun(2), to: jun(9) }],
  ])("%s", (_name, before, clicked, after) => {
    expect(nextRange(before, clicked)).toEqual(after);
  });

  test("the examples of a week's range read as expected", () => {
    const today = jun(10);
    expect(rangeLabel(nextRange(week, jun(20)), today)).toBe("Jun 7 - 20");
    expect(rangeLabel(nextRange(week, jun(9)), today)).toBe("Jun 7 - 9");
    expect(rangeLabel(nextRange(week, jun(1)), today)).toBe("Jun 1 - 13");
  });
});
