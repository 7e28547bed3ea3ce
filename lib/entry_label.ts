// Accessible names for a card's buttons: the action and the start of the entry's text.

const PREVIEW_LENGTH = 40;

/** The entry's text on one line, cut to its first 40 characters. */
export function entryPreview(content: string): string {
  const line = content.replace(/\s+/g, " ").trim();
  const chars = [...line];
  return chars.length > PREVIEW_LENGTH ? `${chars.slice(0, PREVIEW_LENGTH).join("").trimEnd()}…` : line;
}

/** For example: Copy "Clip number 2". */
export function entryActionLabel(action: string, content: string): string {
  const preview = entryPreview(content);
  return preview ? `${action} "${preview}"` : `${action} blank entry`;
}
