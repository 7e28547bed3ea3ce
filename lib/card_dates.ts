import { format } from "date-fns";
import { enUS } from "date-fns/locale";

// Year, month, day, hours, minutes and seconds, each of up to as many digits as its field.
const TIMESTAMP = /^(\d{1,4})-(\d{1,2})-(\d{1,2}) (\d{1,2}):(\d{1,2}):(\d{1,2})\s*$/;

function daysInMonth(year: number, month: number): number {
  const date = new Date(0);
  date.setFullYear(year, month, 0);
  return date.getDate();
}

/** Reads a stored "YYYY-MM-DD HH:MM:SS" text as a local date-time. A field out of its range
 *  (year 0, month 13, February 30, hour 24) makes it unreadable. */
export function parseLocalTimestamp(text: string): Date | undefined {
  const fields = TIMESTAMP.exec(text);
  if (!fields) return undefined;
  const [year, month, day, hours, minutes, seconds] = fields.slice(1).map(Number);
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return undefined;
  if (hours > 23 || minutes > 59 || seconds > 59) return undefined;
  const date = new Date(0);
  date.setFullYear(year, month - 1, day);
  date.setHours(hours, minutes, seconds, 0);
  return date;
}

/** The card's date strip: "June 13, 2025" and "03:45 PM". A text that is not a
 *  timestamp is shown as it stands. */
export function cardDateParts(createdAt: string): { date: string; time: string } {
  const date = parseLocalTimestamp(createdAt);
  if (!date) return { date: createdAt, time: "" };
  return {
    date: format(date, "MMMM d, yyyy", { locale: enUS }),
    time: format(date, "hh:mm a", { locale: enUS }),
  };
}
