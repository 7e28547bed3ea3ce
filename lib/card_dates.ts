import { format, isValid, parse } from "date-fns";
import { enUS } from "date-fns/locale";

/** Reads a stored "YYYY-MM-DD HH:MM:SS" text as a local date-time. */
export function parseLocalTimestamp(text: string): Date | undefined {
  const date = parse(text, "yyyy-MM-dd HH:mm:ss", new Date());
  return isValid(date) ? date : undefined;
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
