import { ChevronDownIcon } from "lucide-react";
import { lazy } from "react";
import { Button } from "@/components/ui/button";
import { PressToLoad } from "@/components/ui/press_to_load";
import { rangeLabel } from "@/lib/date_range";
import type { DateRange } from "@/lib/types";

// The calendar is most of the page's code and the first view never shows it: it loads on the
// first press of its button.
const DateRangePopover = lazy(() => import("@/components/DateRangePopover"));

export interface DateRangePickerProps {
  range: DateRange | undefined;
  setRange: (range: DateRange | undefined) => void;
}

export function DateRangePicker({ range, setRange }: DateRangePickerProps) {
  const trigger = (
    <Button variant="outline" id="dates" className="w-56 justify-between font-normal">
      {rangeLabel(range, new Date())}
      <ChevronDownIcon />
    </Button>
  );
  return (
    <PressToLoad button={trigger}>
      <DateRangePopover trigger={trigger} range={range} setRange={setRange} />
    </PressToLoad>
  );
}
