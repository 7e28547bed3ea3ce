import { addDays, format, isAfter, isBefore, isSameDay, isSameMonth, isSameYear } from "date-fns";
import { enUS } from "date-fns/locale";
import type { DateRange } from "./types";

/** The range a fresh History view starts with: three days either side of now. */
export function initialRange(now: Date): DateRange {
  return { from: addDays(now, -3), to: addDays(now, 3) };
}

const fmt = (date: Date, pattern: string) => format(date, pattern, { locale: enUS });

/** The picker's button label for a complete range. */
export function formatRangeLabel(from: Date, to: Date, today: Date): string {
  if (!isSameYear(from, to)) return `${fmt(from, "MMM d ''yy")} - ${fmt(to, "MMM d ''yy")}`;
  let label: string;
  if (isSameDay(from, to)) label = fmt(from, "EEE, MMM d");
  else if (isSameMonth(from, to)) label = `${fmt(from, "MMM d")} - ${fmt(to, "d")}`;
  else label = `${fmt(from, "MMM d")} - ${fmt(to, "MMM d")}`;
  if (!isSameYear(from, today)) label += `, ${fmt(to, "yyyy")}`;
  return label;
}

export function rangeLabel(range: DateRange | undefined, today: Date): string {
  if (!range?.from || !range.to) return "Select date";
  return formatRangeLabel(range.from, range.to, today);
}

/** The range after a click on day `day`; days are compared by calendar day. */
export function nextRange(range: DateRange | undefined, day: Date): DateRange | undefined {
  if (!range?.from || !range.to) return { from: day, to: day };
  const { from, to } = range;
  if (isSameDay(day, from) && isSameDay(day, to)) return undefined;
  if (isSameDay(day, from)) return { from, to: day };
  if (isSameDay(day, to)) return { from: day, to: day };
  if (isBefore(day, from)) return { from: day, to };
  if (isAfter(day, from)) return { from, to: day };
  return { from, to };
}
