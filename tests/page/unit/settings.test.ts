import { describe, expect, test } from "vitest";
import {
  initialSettingValue,
  isInvalidValue,
  parseNumberInput,
  SETTINGS,
  type SettingConfig,
  triggerLimitBounds,
  withStoredLimit,
} from "@/lib/settings";

describe("number input", () => {
  // The whole number at the start of the text: an optional sign, then digits up to the first
  // other character; 0 when the text starts with none.
  test.each([
    // plain and empty
    ["250", 250],
    ["007", 7],
    ["", 0],
    ["abc", 0],
    // a leading sign
    ["-5", -5],
    ["+5", 5],
    ["+7", 7],
    ["-0", 0],
    ["+0", 0],
    // a lone or doubled sign, or a sign apart from its digits: no number
    ["-", 0],
    ["+", 0],
    ["--5", 0],
    ["+-5", 0],
    ["-+5", 0],
    ["- 5", 0],
    // a trailing sign or other characters end the number
    ["5-", 5],
    ["5+", 5],
    ["5--", 5],
    ["-5-", -5],
    ["5 -", 5],
    ["42abc", 42],
    // exponents and fractions end it too
    ["5e1", 5],
    ["1e3", 1],
    ["5e", 5],
    ["5e-1", 5],
    ["12.7", 12],
    ["1.5", 1],
    ["-1.5", -1],
    [".5", 0],
    ["-.5", 0],
    // blanks before the number are passed over, after it they end it
    [" 5", 5],
    ["\t-5", -5],
    ["5 ", 5],
    ["5 6", 5],
    [" ", 0],
  ])("%j reads as %i", (text, value) => {
    expect(parseNumberInput(text)).toBe(value);
  });
});

describe("validation", () => {
  const limit = SETTINGS[0];
  const withBounds = (validation: SettingConfig["validation"]): SettingConfig => ({ ...limit, validation });
  const text = (validation: SettingConfig["validation"]): SettingConfig => ({
    ...limit,
    inputType: "text",
    validation,
  });

  test.each<[string, SettingConfig, number | string, boolean]>([
    ["0 is below the limit's range", limit, 0, true],
    ["1 is the lowest", limit, 1, false],
    ["1000 is the highest", limit, 1000, false],
    ["1001 is above", limit, 1001, true],
    ["a negative number", limit, -5, true],
    ["no max always fails", withBounds({ min: 1 }), 5, true],
    ["a min of 0 always fails", withBounds({ min: 0, max: 10 }), 5, true],
    ["no validation never fails", withBounds(undefined), -5, false],
    ["text within its lengths", text({ minLength: 2, maxLength: 4 }), "abc", false],
    ["text too short", text({ minLength: 2, maxLength: 4 }), "a", true],
    ["text too long", text({ minLength: 2, maxLength: 4 }), "abcde", true],
    ["text without a max length", text({ minLength: 2 }), "abc", true],
  ])("%s", (_name, config, value, invalid) => {
    expect(isInvalidValue(config, value)).toBe(invalid);
  });
});

describe("loaded settings", () => {
  test.each<[string, unknown, number]>([
    ["a stored limit is shown", 250, 250],
    ["0 keeps the default", 0, 100],
    ["an empty reply keeps the default", "", 100],
    ["a failed load keeps the default", undefined, 100],
  ])("%s", (_name, stored, shown) => {
    const [limit] = withStoredLimit(SETTINGS, stored);
    expect(initialSettingValue(limit)).toBe(shown);
  });

  test("the table itself is not changed by a load", () => {
    withStoredLimit(SETTINGS, 250);
    expect(SETTINGS[0].value).toBeUndefined();
  });

  test("limit bounds come from the loaded entry, else 1 and 1000", () => {
    expect(triggerLimitBounds(SETTINGS)).toEqual({ min: 1, max: 1000 });
    expect(triggerLimitBounds([{ ...SETTINGS[0], validation: { min: 5, max: 50 } }])).toEqual({ min: 5, max: 50 });
    expect(triggerLimitBounds([])).toEqual({ min: 1, max: 1000 });
  });
});
