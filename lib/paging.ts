import type { ClipboardItem } from "./types";

export const PAGE_SIZE = 12;

export type PageButton = number | "ellipsis";

/** Items whose text contains the search text, ignoring case. */
export function narrowBySearch(items: ClipboardItem[], search: string): ClipboardItem[] {
  if (search === "") return items;
  const needle = search.toLowerCase();
  return items.filter((item) => item.content.toLowerCase().includes(needle));
}

export function pageCount(itemCount: number): number {
  return Math.ceil(itemCount / PAGE_SIZE);
}

/** Keeps a page number within 1..pages (1 when there are none). */
export function clampPage(page: number, pages: number): number {
  if (pages < 1) return 1;
  return Math.min(Math.max(page, 1), pages);
}

export function visibleItems<T>(items: T[], page: number): T[] {
  const start = (page - 1) * PAGE_SIZE;
  return items.slice(start, start + PAGE_SIZE);
}

/** Every page up to six pages; beyond that 1, 2, 3, a gap and the last three. */
export function pageButtons(pages: number): PageButton[] {
  if (pages <= 6) return Array.from({ length: Math.max(pages, 0) }, (_, i) => i + 1);
  return [1, 2, 3, "ellipsis", pages - 2, pages - 1, pages];
}

export function countLabel(shown: number, search: string): string {
  return `${shown} ${search === "" ? "total" : "filtered"} items`;
}
