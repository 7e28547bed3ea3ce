import { type ReactElement, useMemo } from "react";
import type { DateRangePickerProps } from "@/components/DateRangePicker";
import { Calendar } from "@/components/ui/calendar";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { nextRange } from "@/lib/date_range";

/** The picker's calendar in a popover under its button, open from the start. */
export default function DateRangePopover({
  trigger,
  range,
  setRange,
}: DateRangePickerProps & { trigger: ReactElement }) {
  const today = new Date();
  // The calendar spans the last hundred years up to the end of this one.
  const { startMonth, endMonth } = useMemo(() => {
    const year = new Date().getFullYear();
    return { startMonth: new Date(year - 100, 0, 1), endMonth: new Date(year, 11, 31) };
  }, []);

  return (
    <Popover defaultOpen>
      <PopoverTrigger asChild>{trigger}</PopoverTrigger>
      <PopoverContent className="w-auto overflow-hidden p-0" align="start">
        <Calendar
          mode="range"
          selected={range}
          defaultMonth={today}
          startMonth={startMonth}
          endMonth={endMonth}
          onSelect={(_selected, day) => setRange(nextRange(range, day))}
        />
      </PopoverContent>
    </Popover>
  );
}
