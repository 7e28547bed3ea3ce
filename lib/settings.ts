// The settings the Settings view shows, and the checks a card makes before saving.

export type SettingValue = number | string;

export interface SettingValidation {
  min?: number;
  max?: number;
  minLength?: number;
  maxLength?: number;
  required?: boolean;
  message?: string;
}

export interface SettingConfig {
  id: string;
  name: string;
  description: string;
  inputType: "number" | "text";
  placeholder: string;
  defaultValue: SettingValue;
  isReadOnly: boolean;
  validation?: SettingValidation;
  value?: SettingValue;
}

export const TRIGGER_LIMIT_ID = "trigger_limit";
// The bounds of the entry limit the program accepts.
const TRIGGER_LIMIT_MIN = 1;
const TRIGGER_LIMIT_MAX = 1000;

export const SETTINGS: readonly SettingConfig[] = [
  {
    id: TRIGGER_LIMIT_ID,
    name: "Clipboard History Limit",
    description:
      "Set the maximum number of clipboard items to store before old items are automatically deleted.",
    inputType: "number",
    placeholder: "100",
    defaultValue: 100,
    isReadOnly: false,
    validation: {
      min: TRIGGER_LIMIT_MIN,
      max: TRIGGER_LIMIT_MAX,
      required: true,
      message: `Please enter a number between ${TRIGGER_LIMIT_MIN} and ${TRIGGER_LIMIT_MAX}`,
    },
  },
];

/** The settings table with the stored limit filled in; a reply of 0 or nothing keeps the default. */
export function withStoredLimit(table: readonly SettingConfig[], stored: unknown): SettingConfig[] {
  return table.map((setting) =>
    setting.id === TRIGGER_LIMIT_ID && stored !== 0 && stored !== "" && stored != null
      ? { ...setting, value: stored as SettingValue }
      : { ...setting },
  );
}

/** The whole number at the start of a typed text (optional sign, then digits), else 0. */
export function parseNumberInput(text: string): number {
  const match = /^\s*([+-]?\d+)/.exec(text);
  if (!match) return 0;
  const value = Number.parseInt(match[1], 10);
  return Object.is(value, -0) ? 0 : value;
}

export function initialSettingValue(config: SettingConfig): SettingValue {
  return config.value ?? config.defaultValue ?? "";
}

/** Whether a value fails its setting's check; a bound that is missing or 0 always fails. */
export function isInvalidValue(config: SettingConfig, value: SettingValue): boolean {
  const v = config.validation;
  if (!v) return false;
  if (config.inputType === "number") {
    if (!v.min || !v.max) return true;
    const n = Number(value);
    return n < v.min || n > v.max;
  }
  if (!v.minLength || !v.maxLength) return true;
  const length = String(value).length;
  return length < v.minLength || length > v.maxLength;
}

/** Bounds for the limit: those of the loaded entry, else the program's. */
export function triggerLimitBounds(settings: readonly SettingConfig[]): { min: number; max: number } {
  const entry = settings.find((s) => s.id === TRIGGER_LIMIT_ID);
  return { min: entry?.validation?.min ?? TRIGGER_LIMIT_MIN, max: entry?.validation?.max ?? TRIGGER_LIMIT_MAX };
}
