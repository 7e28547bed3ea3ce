import { describe, expect, test } from "vitest";
import {
  clampPage,
  countLabel,
  narrowBySearch,
  pageButtons,
  pageCount,
  visibleItems,
} from "@/lib/paging";
import type { ClipboardItem } from "@/lib/types";

const item = (id: number, content: string): ClipboardItem => ({
  id,
  content,
  content_type: "text",
  created_at: "2025-06-13 15:45:12",
  updated_at: "2025-06-13 15:45:12",
});

describe("page buttons", () => {
  test.each([
    [0, []],
    [1, [1]],
    [2, [1, 2]],
    [3, [1, 2, 3]],
    [4, [1, 2, 3, 4]],
    [5, [1, 2, 3, 4, 5]],
    [6, [1, 2, 3, 4, 5, 6]],
    [7, [1, 2, 3, "ellipsis", 5, 6, 7]],
    [8, [1, 2, 3, "ellipsis", 6, 7, 8]],
    [9, [1, 2, 3, "ellipsis", 7, 8, 9]],
    [10, [1, 2, 3, "ellipsis", 8, 9, 10]],
  ])("%i pages", (pages, buttons) => {
    expect(pageButtons(pages)).toEqual(buttons);
  });
});

describe("page count and clamping", () => {
  test.each([
    [0, 0],
    [1, 1],
    [12, 1],
    [13, 2],
    [24, 2],
    [25, 3],
    [1000, 84],
  ])("%i items make %i pages", (items, pages) => {
    expect(pageCount(items)).toBe(pages);
  });

  test.each([
    ["inside", 2, 3, 2],
    ["past the last page", 3, 2, 2],
    ["no pages at all", 3, 0, 1],
    ["first page, no pages", 1, 0, 1],
    ["below one", 0, 4, 1],
  ])("%s", (_name, page, pages, expected) => {
    expect(clampPage(page, pages)).toBe(expected);
  });

  test("13 items: page 2 shows the thirteenth alone", () => {
    const items = Array.from({ length: 13 }, (_, i) => i + 1);
    expect(visibleItems(items, 1)).toEqual(items.slice(0, 12));
    expect(visibleItems(items, 2)).toEqual([13]);
  });
});

describe("search narrowing and count", () => {
  const items = [item(1, "Hello World"), item(2, "hello again"), item(3, "ÉCOLE"), item(4, "nothing")];

  test.each([
    ["empty search keeps all", "", [1, 2, 3, 4]],
    ["capitals match lower case", "HELLO", [1, 2]],
    ["lower case matches capitals", "world", [1]],
    ["beyond ASCII", "école", [3]],
    ["blanks count", "o a", [2]],
    ["no match", "zzz", []],
  ])("%s", (_name, search, ids) => {
    expect(narrowBySearch(items, search).map((i) => i.id)).toEqual(ids);
  });

  test.each([
    [12, "", "12 total items"],
    [1, "x", "1 filtered items"],
    [0, "", "0 total items"],
  ])("%i shown with search %j", (shown, search, label) => {
    expect(countLabel(shown, search)).toBe(label);
  });
});
