import { expect, test } from "vitest";
import { cardDateParts } from "@/lib/card_dates";

test.each([
  ["afternoon", "2025-06-13 15:45:12", { date: "June 13, 2025", time: "03:45 PM" }],
  ["just after midnight", "2025-01-01 00:05:00", { date: "January 1, 2025", time: "12:05 AM" }],
  ["noon", "2024-02-29 12:00:59", { date: "February 29, 2024", time: "12:00 PM" }],
  ["not a timestamp", "yesterday", { date: "yesterday", time: "" }],
])("%s", (_name, createdAt, parts) => {
  expect(cardDateParts(createdAt)).toEqual(parts);
});
