import { ChevronDownIcon } from "lucide-react";
import { useMemo } from "react";
import { Button } from "@/components/ui/button";
import { Calendar } from "@/components/ui/calendar";
import { Popover, PopoverContent, PopoverTrigger } from "@/components/ui/popover";
import { nextRange, rangeLabel } from "@/lib/date_range";
import type { DateRange } from "@/lib/types";

export interface DateRangePickerProps {
  range: DateRange | undefined;
  setRange: (range: DateRange | undefined) => void;
}

export function DateRangePicker({ range, setRange }: DateRangePickerProps) {
  const today = new Date();
  // The calendar spans the last hundred years up to the end of this one.
  const { startMonth, endMonth } = useMemo(() => {
    const year = new Date().getFullYear();
    return { startMonth: new Date(year - 100, 0, 1), endMonth: new Date(year, 11, 31) };
  }, []);

  return (
    <Popover>
      <PopoverTrigger asChild>
        <Button variant="outline" id="dates" className="w-56 justify-between font-normal">
          {rangeLabel(range, today)}
          <ChevronDownIcon />
        </Button>
      </PopoverTrigger>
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
