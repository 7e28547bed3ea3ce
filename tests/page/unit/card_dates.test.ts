import { expect, test } from "vitest";
import { cardDateParts } from "@/lib/card_dates";

test.each([
  ["afternoon", "2025-06-13 15:45:12", { date: "June 13, 2025", time: "03:45 PM" }],
  ["just after midnight", "2025-01-01 00:05:00", { date: "January 1, 2025", time: "12:05 AM" }],
  ["noon", "2024-02-29 12:00:59", { date: "February 29, 2024", time: "12:00 PM" }],
  ["one-digit fields", "2025-6-3 5:04:00", { date: "June 3, 2025", time: "05:04 AM" }],
  ["trailing blanks", "2025-06-13 15:45:12  ", { date: "June 13, 2025", time: "03:45 PM" }],
  ["not a timestamp", "yesterday", { date: "yesterday", time: "" }],
  ["no such day", "2025-02-29 10:00:00", { date: "2025-02-29 10:00:00", time: "" }],
  ["no such month", "2025-13-01 10:00:00", { date: "2025-13-01 10:00:00", time: "" }],
  ["hour 24", "2025-01-01 24:00:00", { date: "2025-01-01 24:00:00", time: "" }],
  ["year 0", "0000-01-01 00:00:00", { date: "0000-01-01 00:00:00", time: "" }],
  ["ISO form", "2025-06-13T15:45:12", { date: "2025-06-13T15:45:12", time: "" }],
  ["more after the seconds", "2025-06-13 15:45:12.5", { date: "2025-06-13 15:45:12.5", time: "" }],
])("%s", (_name, createdAt, parts) => {
  expect(cardDateParts(createdAt)).toEqual(parts);
});
