import { describe, expect, test } from "vitest";
import { entryActionLabel } from "@/lib/entry_label";

describe("entryActionLabel", () => {
  test.each([
    ["a short text", "Clip number 2", 'Copy "Clip number 2"'],
    ["lines and blanks run together", "line 1\n\n  line 2\tend ", 'Copy "line 1 line 2 end"'],
    ["a long text is cut at 40 characters", "x".repeat(5000), `Copy "${"x".repeat(40)}…"`],
    ["a cut does not split a character of two code units", "😀".repeat(50), `Copy "${"😀".repeat(40)}…"`],
    ["only blanks", " \n\t", "Copy blank entry"],
  ])("%s", (_name, content, label) => {
    expect(entryActionLabel("Copy", content)).toBe(label);
  });
});
